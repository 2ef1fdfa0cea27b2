/*
 * Turns the mission file's text into rows and gathers problems with their line numbers instead of
 * stopping at the first. Text that is not valid CSV yields one problem and no rows. A wrong header
 * is reported, but the lines below it are still read by column position, and a bad line costs only
 * itself.
 */
#include "missions/mission_file.h"

#include <charconv>
#include <cstdint>
#include <limits>

#include "core/enum_names.h"
#include "core/helpers.h"
#include "engine/csv.h"

namespace Tillwright::MissionSystem {

using BankSpace::CurrencyType;

// The table follows the column order of the file: column 8 gives index 3, Apple. Columns outside 5
// to 10 give None.
CurrencyType TargetColumnCurrency(int column) {
  static constexpr CurrencyType kColumns[] = {CurrencyType::Crop,  CurrencyType::Tomato, CurrencyType::SunFlower,
                                              CurrencyType::Apple, CurrencyType::Peach,  CurrencyType::Lemon};
  int i = column - kFirstTargetColumn;
  return i >= 0 && i < 6 ? kColumns[i] : CurrencyType::None;
}

namespace {

// Carriage returns are removed from every field that is read.
std::vector<std::string> Fields(const engine::CsvRecord& record) {
  std::vector<std::string> out;
  for (const auto& f : record.fields) out.push_back(Tillwright::Core::Helper::CleanString(f));
  return out;
}

// A decimal integer in the signed 16-bit range, nothing else (no sign but '-', no spaces).
bool ParseShort(const std::string& text, int& out) {
  int v = 0;
  // Parsing stops at the first character that is no digit, so "12a" ends early and is refused.
  // "40000" fits an int but fails the range check below. On failure `out` keeps its old value.
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return false;
  if (v < std::numeric_limits<int16_t>::min() || v > std::numeric_limits<int16_t>::max()) return false;
  out = v;
  return true;
}

}  // namespace

MissionFileContent ParseMissionFile(std::string_view text) {
  MissionFileContent content;
  std::vector<engine::CsvRecord> records;
  try {
    // Blank lines are kept as records, so that the loop below can report them.
    records = engine::Csv::Parse(text, kMissionFile, engine::CsvBlankLines::Keep);
  } catch (const engine::CsvError& e) {
    content.problems.push_back({e.Line(), e.Reason()});
    return content;
  }

  // The header names the target columns, so that a moved column shows.
  std::vector<std::string> header = records.empty() ? std::vector<std::string>{} : Fields(records[0]);
  // A missing header column counts as an empty name, so a header without any target columns gives
  // six problems, one for each of columns 5 to 10.
  for (int c = kFirstTargetColumn; c < kColumnCount; ++c) {
    std::string want = Tillwright::Core::EnumToString(TargetColumnCurrency(c));
    std::string got = c < static_cast<int>(header.size()) ? header[c] : "";
    if (got != want)
      content.problems.push_back({1, "header column " + std::to_string(c) + " must name the currency " + want +
                                         ", names '" + got + "'"});
  }

  for (size_t i = 1; i < records.size(); ++i) {
    int line = records[i].line;
    std::vector<std::string> fields = Fields(records[i]);
    auto problem = [&](const std::string& message) { content.problems.push_back({line, message}); };
    if (fields.size() == 1 && fields[0].empty()) {
      problem("empty line; every line after the header is a mission");
      continue;
    }
    // The fixed column indices used below need all eleven fields. Fields beyond the eleventh are
    // ignored.
    if (fields.size() < kColumnCount) {
      problem("a mission has " + std::to_string(kColumnCount) + " columns, this line has " +
              std::to_string(fields.size()));
      continue;
    }
    MissionFileRow row;
    row.line = line;
    // A failed check clears this flag but the line is read on, so one pass reports the faults of
    // all its fields; the row is dropped at the end.
    bool ok = true;
    if (!ParseShort(fields[kRewardColumn], row.Reward)) {
      problem("reward (column 4) is not a whole number from -32768 to 32767: '" + fields[kRewardColumn] + "'");
      ok = false;
    } else if (row.Reward <= 0) {
      problem("reward (column 4) must be at least 1 coin, is " + fields[kRewardColumn]);
      ok = false;
    }
    for (int c = kFirstTargetColumn; c < kColumnCount; ++c) {
      // Only an empty field means "not asked for"; a written 0 is a problem.
      if (fields[c].empty()) continue;
      CurrencyType currency = TargetColumnCurrency(c);
      int amount = 0;
      if (!ParseShort(fields[c], amount)) {
        problem("target of " + Tillwright::Core::EnumToString(currency) + " (column " + std::to_string(c) +
                ") is not a whole number from -32768 to 32767: '" + fields[c] + "'");
        ok = false;
        continue;
      }
      if (amount <= 0) {
        problem("target of " + Tillwright::Core::EnumToString(currency) + " (column " + std::to_string(c) +
                ") must be at least 1, is " + fields[c]);
        ok = false;
        continue;
      }
      row.Targets.emplace_back(currency, amount);
    }
    // Tested only on a line without other faults: if its sole target is 0, that has been reported
    // already, and "asks for nothing" would mislead.
    if (ok && row.Targets.empty()) {
      problem("the mission asks for nothing (columns 5 to 10 are empty)");
      ok = false;
    }
    if (ok) content.rows.push_back(std::move(row));
  }
  return content;
}

}  // namespace Tillwright::MissionSystem
