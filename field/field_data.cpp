/*
 * Turns CSV text into box and addon tables and answers lookups on them. A level's table goes from
 * BoxTablePath through LoadLevelBoxTable and ParseBoxTable to ParseBoxRow, which checks each cell
 * and resolves the content key. Bad input throws an error naming the source and line instead of
 * being skipped, and the stored lists are replaced only after a whole table has parsed.
 */
#include "field/field_data.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/helpers.h"
#include "engine/content.h"
#include "engine/csv.h"
#include "engine/error.h"
#include "engine/log.h"
#include "field/field_data_assets.h"

namespace Field {

namespace {

// Returns a view into the caller's text, so that text must outlive the result.
std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A whole number in [lo, hi], surrounding spaces allowed; nullopt otherwise.
std::optional<long long> ParseWhole(std::string_view cell, long long lo, long long hi) {
  std::string_view s = TrimSpaces(cell);
  // from_chars accepts a minus sign but not a plus, so the plus is removed by hand.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  long long v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end check refuses trailing text: " 40 " gives 40, while "12a" stops at the letter and
  // gives nullopt. A number too large for long long is caught through ec.
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi)
    return std::nullopt;
  return v;
}

std::vector<std::string> CleanCells(const std::vector<std::string>& fields) {
  std::vector<std::string> cells;
  for (const auto& f : fields) cells.push_back(Tillwright::Core::Helper::CleanString(f));
  return cells;
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

// Pads to two digits and leaves out the extension: level 3 gives "BoxData/BoxData_Level_03" and
// level 123 gives "BoxData/BoxData_Level_123".
std::string BoxTablePath(int levelID) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", levelID);
  return std::string("BoxData/BoxData_Level_") + digits;
}

BoxData ParseBoxRow(const engine::CsvRecord& row, int index, const std::string& source, const BoxContentLookup& lookup) {
  // Throws, so the lines after each check can use the parsed value without testing it again.
  auto fail = [&](const std::string& reason) { throw engine::CsvError(source, row.line, reason); };
  engine::Log::Debug("Loading Box " + std::to_string(index));
  const auto cells = CleanCells(row.fields);
  // Blank lines are kept by the parser and arrive as a single empty cell; this gives them a
  // clearer message than the cell count would. Cells after the fourth are ignored.
  if (cells.size() == 1 && cells[0].empty()) fail("empty line");
  if (cells.size() < 4) fail("4 cells expected (ID, cost, type, content), found " + std::to_string(cells.size()));
  engine::Log::Debug(cells[1]);

  auto id = ParseWhole(cells[0], std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
  if (!id) fail("box ID " + Quoted(cells[0]) + " is not a whole number from -32768 to 32767");
  auto cost = ParseWhole(cells[1], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  if (!cost) fail("cost " + Quoted(cells[1]) + " is not a whole number");
  auto type = Tillwright::Core::EnumFromString<Field::BoxType>(TrimSpaces(cells[2]));
  if (!type) fail(Quoted(cells[2]) + " is not a BoxType (Normal)");
  // A missing lookup function ends in the same error as an unknown key, so a box that is returned
  // has content.
  std::shared_ptr<FieldObjectData> content = lookup ? lookup(cells[3]) : nullptr;
  if (!content) fail("content key " + Quoted(cells[3]) + " is not in the content list");
  return BoxData(static_cast<int>(*id), BankSpace::CurrencyAmount(BankSpace::CurrencyType::Sun, static_cast<int32_t>(*cost)),
                 *type, std::move(content));
}

std::vector<BoxData> ParseBoxTable(std::string_view text, const std::string& source, const BoxContentLookup& lookup) {
  std::vector<BoxData> boxes;
  auto rows = engine::Csv::Parse(text, source, engine::CsvBlankLines::Keep);
  // Starts at 1 to skip the header row, so the index passed on counts data rows from 1. A table
  // with a header alone gives an empty list.
  for (size_t i = 1; i < rows.size(); ++i) boxes.push_back(ParseBoxRow(rows[i], static_cast<int>(i), source, lookup));
  return boxes;
}

std::vector<BoxData> LoadLevelBoxTable(int levelID) {
  std::string relative = BoxTablePath(levelID) + ".csv";
  std::ifstream in(engine::Content::Path(relative), std::ios::binary);
  if (!in) throw engine::CsvError(relative, 0, "the box table cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  // Loaded once for the whole table. The lambda holds it by reference, which works because the
  // lookup is used only while ParseBoxTable runs. For a repeated key the first entry wins.
  auto contents = LoadCSVContentDatas();
  return ParseBoxTable(text.str(), relative, [&contents](const std::string& key) {
    for (const auto& c : contents)
      if (c.Key == key) return c.FieldObjectData;
    return std::shared_ptr<FieldObjectData>();
  });
}

// If loading throws, the assignment does not happen and the old list stays.
void LevelData::LoadExternalData() { BoxDataList = LoadLevelBoxTable(LevelID); }

std::optional<BankSpace::CurrencyAmount> LevelData::GetReward(BankSpace::CurrencyType type) const {
  for (const auto& r : LevelFinishedRewards)
    if (r.CurrencyType == type) return r;
  return std::nullopt;
}

// Parsing does not refuse repeated IDs; the first box in table order is returned, as a copy.
std::optional<BoxData> LevelData::GetBox(int id) const {
  for (const auto& b : BoxDataList)
    if (b.ID == id) return b;
  return std::nullopt;
}

// Each data row is one level, counted from 0: rows "10,50" and "20,80" make level 1 produce 20 and
// cost 80. Both columns are collected in local lists and stored together at the end, so a bad row
// leaves the previous data whole and the two lists keep equal lengths.
void AddonData::LoadCSV() {
  std::vector<int> generate;
  std::vector<int> cost;
  // Errors name the addon's address when no CSV source is given.
  const std::string source = !CSVSource.empty() ? CSVSource : Address;
  auto rows = engine::Csv::Parse(CSV, source, engine::CsvBlankLines::Keep);
  for (size_t i = 1; i < rows.size(); ++i) {
    const int lineNumber = rows[i].line;
    const auto cells = CleanCells(rows[i].fields);
    if (cells.size() < 2)
      throw engine::CsvError(source, lineNumber, "2 cells expected (income, level-up cost), found " +
                                                     std::to_string(cells.size()));
    auto g = ParseWhole(cells[0], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (!g) throw engine::CsvError(source, lineNumber, "income " + Quoted(cells[0]) + " is not a whole number");
    auto c = ParseWhole(cells[1], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (!c) throw engine::CsvError(source, lineNumber, "level-up cost " + Quoted(cells[1]) + " is not a whole number");
    generate.push_back(static_cast<int>(*g));
    cost.push_back(static_cast<int>(*c));
  }
  GenerateResourcesAmount = std::move(generate);
  LevelUpCost = std::move(cost);
}

BankSpace::CurrencyAmount AddonData::GetLevelUpCost(int level) const {
  // The range is checked before the cast to size_t, which would turn a negative level into a huge
  // index.
  if (level < 0 || level >= static_cast<int>(LevelUpCost.size()))
    throw engine::Error("Addon " + Address + " has no level " + std::to_string(level));
  return {BankSpace::CurrencyType::Sun, LevelUpCost[static_cast<size_t>(level)]};
}

BankSpace::CurrencyAmount AddonData::GetGenerateResources(int level) const {
  // The limit here is MaxLevel(), so it must not exceed the length of GenerateResourcesAmount.
  if (level < 0 || level >= MaxLevel())
    throw engine::Error("Addon " + Address + " has no level " + std::to_string(level));
  return {BankSpace::CurrencyType::Sun, GenerateResourcesAmount[static_cast<size_t>(level)]};
}

}  // namespace Field
