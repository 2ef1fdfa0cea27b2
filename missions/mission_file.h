#pragma once
// The mission file: the order in which the first missions reach the board. A header line,
// then one mission per line: columns 0 to 3 are notes for the author, column 4 the coin
// reward, columns 5 to 10 the targets of Crop, Tomato, SunFlower, Apple, Peach and Lemon
// (empty: not asked for).
#include <string>
#include <string_view>
#include <vector>

#include "core/currency.h"

namespace Tillwright::MissionSystem {

inline constexpr const char* kMissionFile = "missions/missions.csv";

// One line of the file, as read.
struct MissionFileRow {
  int line = 0;  // 1-based line in the file
  int Reward = 0;
  std::vector<BankSpace::CurrencyAmount> Targets;  // in column order
};

struct MissionFileProblem {
  int line = 0;
  std::string message;
};

struct MissionFileContent {
  std::vector<MissionFileRow> rows;
  std::vector<MissionFileProblem> problems;  // lines that could not be read are left out
};

// The currency of target column `column` (5 to 10).
BankSpace::CurrencyType TargetColumnCurrency(int column);
inline constexpr int kRewardColumn = 4;
inline constexpr int kFirstTargetColumn = 5;
inline constexpr int kColumnCount = 11;

// Reads the file's text. A line feed after the last line is fine; any other empty or short
// line, and a number that is not a 16-bit integer, is a problem of that line.
MissionFileContent ParseMissionFile(std::string_view text);

}  // namespace Tillwright::MissionSystem
