#include "field/field_data.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>

#include "core/csv_reader.h"
#include "core/helpers.h"
#include "engine/content.h"
#include "engine/csv.h"
#include "engine/error.h"
#include "engine/log.h"
#include "field/field_data_assets.h"

namespace Field {

namespace {

std::string_view TrimSpaces(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A whole number in [lo, hi], surrounding spaces allowed; nullopt otherwise.
std::optional<long long> ParseWhole(std::string_view cell, long long lo, long long hi) {
  std::string_view s = TrimSpaces(cell);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  long long v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi)
    return std::nullopt;
  return v;
}

// Splits at sep; every piece has its carriage returns removed. A final empty line (the text
// ended with a line break) is dropped: authors' editors add one without asking.
std::vector<std::string> SplitTableLines(std::string_view text, char sep) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (;;) {
    size_t at = text.find(sep, from);
    if (at == std::string_view::npos) {
      lines.emplace_back(text.substr(from));
      break;
    }
    lines.emplace_back(text.substr(from, at - from));
    from = at + 1;
  }
  if (lines.size() > 1 && Tillwright::Core::Helper::CleanString(lines.back()).empty()) lines.pop_back();
  return lines;
}

std::vector<std::string> SplitCells(std::string_view line, char sep) {
  std::vector<std::string> cells;
  size_t from = 0;
  for (;;) {
    size_t at = line.find(sep, from);
    if (at == std::string_view::npos) {
      cells.push_back(Tillwright::Core::Helper::CleanString(line.substr(from)));
      return cells;
    }
    cells.push_back(Tillwright::Core::Helper::CleanString(line.substr(from, at - from)));
    from = at + 1;
  }
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

}  // namespace

std::string BoxTablePath(int levelID) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", levelID);
  return std::string("BoxData/BoxData_Level_") + digits;
}

std::vector<BoxData> ParseBoxTable(std::string_view text, const std::string& source,
                                   const BoxContentLookup& lookup, char lineSeparator,
                                   char fieldSeparator) {
  std::vector<BoxData> boxes;
  auto lines = SplitTableLines(text, lineSeparator);
  for (size_t i = 1; i < lines.size(); ++i) {
    const int lineNumber = static_cast<int>(i) + 1;
    auto fail = [&](const std::string& reason) { throw engine::CsvError(source, lineNumber, reason); };
    engine::Log::Debug("Loading Box " + std::to_string(i));
    auto cells = SplitCells(lines[i], fieldSeparator);
    if (cells.size() == 1 && cells[0].empty()) fail("empty line");
    if (cells.size() < 4)
      fail("4 cells expected (ID, cost, type, content), found " + std::to_string(cells.size()));
    engine::Log::Debug(cells[1]);

    auto id = ParseWhole(cells[0], std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::max());
    if (!id) fail("box ID " + Quoted(cells[0]) + " is not a whole number from -32768 to 32767");
    auto cost = ParseWhole(cells[1], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    if (!cost) fail("cost " + Quoted(cells[1]) + " is not a whole number");
    auto type = Tillwright::Core::EnumFromString<Field::BoxType>(TrimSpaces(cells[2]));
    if (!type) fail(Quoted(cells[2]) + " is not a BoxType (Normal)");
    std::shared_ptr<FieldObjectData> content = lookup ? lookup(cells[3]) : nullptr;
    if (!content) fail("content key " + Quoted(cells[3]) + " is not in the content list");
    boxes.emplace_back(static_cast<int>(*id),
                       BankSpace::CurrencyAmount(BankSpace::CurrencyType::Sun, static_cast<int32_t>(*cost)),
                       *type, std::move(content));
  }
  return boxes;
}

std::vector<BoxData> LoadLevelBoxTable(int levelID) {
  std::string relative = BoxTablePath(levelID) + ".csv";
  std::ifstream in(engine::Content::Path(relative), std::ios::binary);
  if (!in) throw engine::CsvError(relative, 0, "the box table cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  auto contents = LoadCSVContentDatas();
  return ParseBoxTable(text.str(), relative, [&contents](const std::string& key) {
    for (const auto& c : contents)
      if (c.Key == key) return c.FieldObjectData;
    return std::shared_ptr<FieldObjectData>();
  });
}

void LevelData::LoadExternalData() {
  if (auto* reader = General::CSVReader::Instance()) {
    if (reader->CSVContentDatas.empty()) reader->CSVContentDatas = LoadCSVContentDatas();
    BoxDataList = reader->LoadLevelBoxData(LevelID);
  } else {
    BoxDataList = LoadLevelBoxTable(LevelID);
  }
}

std::optional<BankSpace::CurrencyAmount> LevelData::GetReward(BankSpace::CurrencyType type) const {
  for (const auto& r : LevelFinishedRewards)
    if (r.CurrencyType == type) return r;
  return std::nullopt;
}

std::optional<BoxData> LevelData::GetBox(int id) const {
  for (const auto& b : BoxDataList)
    if (b.ID == id) return b;
  return std::nullopt;
}

void AddonData::LoadCSV() {
  std::vector<int> generate;
  std::vector<int> cost;
  const std::string source = !CSVSource.empty() ? CSVSource : Address;
  auto lines = SplitTableLines(CSV, '\n');
  for (size_t i = 1; i < lines.size(); ++i) {
    const int lineNumber = static_cast<int>(i) + 1;
    auto cells = SplitCells(lines[i], ',');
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
  if (level < 0 || level >= static_cast<int>(LevelUpCost.size()))
    throw engine::Error("Addon " + Address + " has no level " + std::to_string(level));
  return {BankSpace::CurrencyType::Sun, LevelUpCost[static_cast<size_t>(level)]};
}

BankSpace::CurrencyAmount AddonData::GetGenerateResources(int level) const {
  if (level < 0 || level >= MaxLevel())
    throw engine::Error("Addon " + Address + " has no level " + std::to_string(level));
  return {BankSpace::CurrencyType::Sun, GenerateResourcesAmount[static_cast<size_t>(level)]};
}

}  // namespace Field
