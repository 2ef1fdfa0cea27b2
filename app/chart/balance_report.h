#pragma once
// The autoplay bot's balance report read back: one record per level line, in the order played
// (the last level of the chain may repeat). A chart is drawn from this, so a report saved last
// week compares with today's.
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <vector>

namespace Tillwright::Chart {

struct ReportLevel {
  int level = 0;         // the level's ID as the report numbers it
  double seconds = 0;    // simulated play time
  double sunsSpent = 0, sunsEarned = 0;
  double coinsEarned = 0;  // missions' coins included
  double missionsShipped = 0;
  bool won = false;
  double farmCoinsSpent = 0;
  double buildingsBought = 0;
  double goodsProduced = 0;
};

struct BalanceReport {
  std::string name;  // shown in the chart's title: the file's name
  std::vector<ReportLevel> levels;
};

// A report that cannot be charted; the message names the file and, where it helps, the line.
class ReportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Level lines, one JSON object a line. Blank lines and the run's summary line (as the bot
// prints it when no report file takes the lines) are skipped. `source` names the input in
// messages. Throws ReportError.
BalanceReport ParseBalanceReport(std::istream& in, const std::string& source);
BalanceReport ReadBalanceReport(const std::string& path);

}  // namespace Tillwright::Chart
