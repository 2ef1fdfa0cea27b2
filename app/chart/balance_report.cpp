/*
 * Turns JSON lines into a BalanceReport, one ReportLevel per level line, in input order.
 * ReadBalanceReport opens a path and hands the stream to ParseBalanceReport, which screens a
 * line's size and nesting, parses it and pulls the fields out through a Reader. The first line
 * that fails a check throws ReportError, so a caller gets a whole report or none.
 */
#include "app/chart/balance_report.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <istream>

#include <nlohmann/json.hpp>

#include "engine/json.h"

namespace Tillwright::Chart {
namespace {

constexpr size_t kMaxLineBytes = 64 * 1024;  // a level line is a few hundred bytes
constexpr int kMaxDepth = 8;                  // a level line is one flat object

// The parser recurses on nesting; a hostile line must not take the stack with it.
bool NestsTooDeep(const std::string& line) {
  // Brackets inside strings don't count, and a backslash hides the next character, so an escaped
  // quote doesn't end the string. Eight open brackets pass; the ninth returns true.
  int depth = 0;
  bool inString = false, escaped = false;
  for (char c : line) {
    if (inString) {
      if (escaped) escaped = false;
      else if (c == '\\') escaped = true;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '{' || c == '[') {
      if (++depth > kMaxDepth) return true;
    } else if (c == '}' || c == ']') {
      --depth;
    }
  }
  return false;
}

// Holds references only, so the location and the parsed line must outlive it.
struct Reader {
  const std::string& where;  // "FILE:LINE"
  const engine::Json& j;

  const engine::Json& Member(const char* name) const {
    auto it = j.find(name);
    if (it == j.end()) throw ReportError(where + ": the level line has no \"" + name + "\"");
    return *it;
  }
  double Amount(const char* name, bool whole = true) const {
    const auto& v = Member(name);
    // With `whole` the test is on the JSON type: 3 passes, 3.0 is refused.
    if (!v.is_number() || (whole && !v.is_number_integer()) || !std::isfinite(v.get<double>()) ||
        v.get<double>() < 0)
      throw ReportError(where + ": \"" + name + "\" must be a " + (whole ? "whole number" : "number") +
                        " of 0 or more, not " + v.dump());
    return v.get<double>();
  }
  bool Flag(const char* name) const {
    const auto& v = Member(name);
    if (!v.is_boolean()) throw ReportError(where + ": \"" + name + "\" must be true or false, not " + v.dump());
    return v.get<bool>();
  }
};

}  // namespace

BalanceReport ParseBalanceReport(std::istream& in, const std::string& source) {
  BalanceReport report;
  report.name = source;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::string where = source + ":" + std::to_string(number);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (line.size() > kMaxLineBytes || NestsTooDeep(line))
      throw ReportError(where + ": not a level line (too long or too deeply nested)");
    // With exceptions off, bad JSON comes back as a discarded value, which the next line reports
    // with its line number.
    engine::Json j = engine::Json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) throw ReportError(where + ": not a JSON object");
    if (!j.contains("level") && j.contains("ok")) continue;  // the run's summary
    Reader r{where, j};
    ReportLevel l;
    double level = r.Amount("level");
    // Checked before the cast, because converting a double outside int's range is undefined.
    if (level > 1e9) throw ReportError(where + ": \"level\" is out of range: " + j["level"].dump());
    l.level = static_cast<int>(level);
    l.seconds = r.Amount("seconds", false);
    l.sunsSpent = r.Amount("sunsSpent");
    l.sunsEarned = r.Amount("sunsEarned");
    l.coinsEarned = r.Amount("coinsEarned");
    l.missionsShipped = r.Amount("missionsShipped");
    l.won = r.Flag("won");
    l.farmCoinsSpent = r.Amount("farmCoinsSpent");
    l.buildingsBought = r.Amount("buildingsBought");
    l.goodsProduced = r.Amount("goodsProduced");
    report.levels.push_back(l);
  }
  // getline also ends the loop on a read failure, so this comes first: otherwise a broken read
  // could pass as a short report.
  if (in.bad()) throw ReportError(source + ": cannot be read");
  if (report.levels.empty())
    throw ReportError(source + ": no level lines (a report of --autoplay N --report FILE has one per level)");
  return report;
}

BalanceReport ReadBalanceReport(const std::string& path) {
  std::error_code ec;
  // A missing path gives false here without throwing, and the open below reports it.
  if (std::filesystem::is_directory(path, ec)) throw ReportError(path + ": cannot be read: it is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ReportError(path + ": cannot be read: " + std::strerror(errno));
  BalanceReport report = ParseBalanceReport(in, path);
  // Replaced after parsing, so parse errors carry the full path and the title gets the bare file
  // name.
  report.name = std::filesystem::path(path).filename().string();
  return report;
}

}  // namespace Tillwright::Chart
