/*
 * Checks the reader of the mission table, from the header to the last line ending. Each test hands
 * a whole text to ParseMissionFile and looks at the two lists that come back, the rows it could
 * read and the problems it found. A broken line goes to the problems and reading carries on behind
 * it, so both lists can be filled at once. Line numbers start at 1 with the header.
 */
#include "missions/mission_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tillwright::MissionSystem {
namespace {

using BankSpace::CurrencyAmount;
using BankSpace::CurrencyType;

// The reader's messages count these columns from 0: Reward is column 4, Crop column 5 and Lemon
// column 10.
const std::string kHeader = "ID,Customer,Made by,Note,Reward,Crop,Tomato,SunFlower,Apple,Peach,Lemon\n";

TEST(MissionFile, ReadsRowsInOrderWithOneItemPerFilledTargetInColumnOrder) {
  // The text mixes both line endings and has none after its last row.
  auto content = ParseMissionFile(kHeader +
                                  "1,a,b,c,10,3,,,,,\r\n"
                                  "2,a,b,c,25,,4,,7,,2\n"
                                  "3,a,b,c,32767,1,1,1,1,1,1");
  // The message is only built when the check fails, and then there is a first problem to read.
  ASSERT_TRUE(content.problems.empty()) << content.problems[0].message;
  ASSERT_EQ(content.rows.size(), 3u);
  EXPECT_EQ(content.rows[0].Reward, 10);
  EXPECT_EQ(content.rows[0].Targets, (std::vector<CurrencyAmount>{{CurrencyType::Crop, 3}}));
  EXPECT_EQ(content.rows[1].line, 3);
  EXPECT_EQ(content.rows[1].Targets, (std::vector<CurrencyAmount>{
                                         {CurrencyType::Tomato, 4}, {CurrencyType::Apple, 7}, {CurrencyType::Lemon, 2}}));
  ASSERT_EQ(content.rows[2].Targets.size(), 6u);
  EXPECT_EQ(content.rows[2].Targets[2].CurrencyType, CurrencyType::SunFlower);
  EXPECT_EQ(content.rows[2].Targets[4].CurrencyType, CurrencyType::Peach);
}

TEST(MissionFile, OneLineFeedAfterTheLastLineIsFine) {
  for (const std::string ending : {"\n", "\r\n"}) {
    auto content = ParseMissionFile(kHeader + "1,a,b,c,10,3,,,,," + ending);
    EXPECT_TRUE(content.problems.empty()) << ending.size();
    EXPECT_EQ(content.rows.size(), 1u);
  }
}

TEST(MissionFile, BrokenLinesAreNamedByLineAndLeftOut) {
  struct Case {
    std::string line;
    std::string message;  // a part of it
  };
  // Amounts have to fit 16 signed bits: 40000 and -32769 get the same message as letters do, while
  // 32767 is read in the first test. Spaces are not trimmed, so " 3" is no number either.
  const std::vector<Case> cases = {
      {"", "empty line"},
      {"\r", "empty line"},
      {"1,a,b,c,10,3,,,,", "11 columns, this line has 10"},
      {"1,a,b,c,ten,3,,,,,", "reward (column 4) is not a whole number"},
      {"1,a,b,c,40000,3,,,,,", "reward (column 4) is not a whole number"},
      {"1,a,b,c,0,3,,,,,", "reward (column 4) must be at least 1"},
      {"1,a,b,c,10,,,x,,,", "target of SunFlower (column 7) is not a whole number"},
      {"1,a,b,c,10,,,,,,-32769", "target of Lemon (column 10) is not a whole number"},
      {"1,a,b,c,10,, 3,,,,", "target of Tomato (column 6) is not a whole number"},
      {"1,a,b,c,10,0,,,,,", "target of Crop (column 5) must be at least 1"},
      {"1,a,b,c,10,,,,,,", "asks for nothing"},
  };
  for (const auto& c : cases) {
    auto content = ParseMissionFile(kHeader + "1,a,b,c,10,3,,,,,\n" + c.line + "\n2,a,b,c,12,,3,,,,\n");
    ASSERT_EQ(content.problems.size(), 1u) << c.line;
    EXPECT_EQ(content.problems[0].line, 3) << c.line;
    EXPECT_NE(content.problems[0].message.find(c.message), std::string::npos) << c.line << ": " << content.problems[0].message;
    ASSERT_EQ(content.rows.size(), 2u) << c.line;
    EXPECT_EQ(content.rows[1].Reward, 12) << c.line;
  }
}

TEST(MissionFile, AHeaderThatMovesATargetColumnIsAProblemOfLineOne) {
  auto content = ParseMissionFile("ID,Customer,Made by,Note,Reward,Tomato,Crop,SunFlower,Apple,Peach,Lemon\n1,a,b,c,10,3,,,,,\n");
  // Swapping Crop and Tomato puts two columns out of place, and each is a problem of its own. The
  // mission below the header is still read.
  ASSERT_EQ(content.problems.size(), 2u);
  EXPECT_EQ(content.problems[0].line, 1);
  EXPECT_NE(content.problems[0].message.find("column 5 must name the currency Crop"), std::string::npos);
  EXPECT_EQ(content.rows.size(), 1u);
}

}  // namespace
}  // namespace Tillwright::MissionSystem
