// Missions through the headless driver: the board of a new game, shipping from the popup, and
// the board coming back after a restart.
#include <gtest/gtest.h>

#include <fstream>

#include "missions/mission_file.h"
#include "tests/support/scenario.h"

namespace {

using nlohmann::json;
// Runs the mission board end to end through commands to the headless game, reading results back
// from its state JSON. One test checks a new game's board against the mission file; the others
// write a save file first, then start the game on it, ship one finished mission and check bank and
// board.
class MissionScenario : public tw_test::Scenario {};

TEST_F(MissionScenario, ANewGameBoardHoldsTheFilesFirstTwoMissionsAndNoPointerDuringTheTutorial) {
  Start();
  Ok("until-ready");
  json m = State()["missions"];
  auto file = Tillwright::MissionSystem::ParseMissionFile(
      tw_test::ReadFile(std::string(TW_SOURCE_CONTENT_DIR) + "/" + Tillwright::MissionSystem::kMissionFile));
  // Asserted before the loop below indexes the rows, so a short or unread file stops the test
  // here.
  ASSERT_GE(file.rows.size(), 20u);
  EXPECT_TRUE(file.problems.empty());
  ASSERT_EQ(m["board"].size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(m["board"][i]["reward"]["amount"], file.rows[i].Reward);
    EXPECT_EQ(m["board"][i]["state"], "InProgress");
    ASSERT_EQ(m["board"][i]["items"].size(), file.rows[i].Targets.size());
    EXPECT_EQ(m["board"][i]["items"][0]["target"], file.rows[i].Targets[0].Amount);
  }
  // Rows 0 and 1 are out, so the value is a count of rows handed out, not the index of the last
  // one.
  EXPECT_EQ(m["lastAddedMissionFromArchive"], 2);
  EXPECT_EQ(m["archiveSize"], file.rows.size());
  EXPECT_FALSE(m["pointer"]) << "a tutorial runs";
}

TEST_F(MissionScenario, ShippingFromThePopupPaysAndTheBoardComesBackAfterARestart) {
  // Written before Start so the game loads it. The first mission wants 3 of currency 6 and the
  // bank holds 4, so it can ship; the second wants currency 8, which the bank lacks.
  std::ofstream(DataFile("saveData.game")) << R"({
    "TutorialSaveData": {"AllTutorialFinished": true, "CurrentTutorialTemplateId": -1, "CurrentTutorialStepId": -1},
    "BankSaveData": {"BankSaveDatas": [{"CurrencyType": 0, "Amount": 50}, {"CurrencyType": 6, "Amount": 4}]},
    "MissionSaveData": {"MissionSaveDatas": [
      {"MissionItemSaveDatas": [{"TargetCurrency": 6, "TargetAmount": 3}], "Reward_Type": 0, "Reward_Amount": 10, "MissionState": 1},
      {"MissionItemSaveDatas": [{"TargetCurrency": 8, "TargetAmount": 2}], "Reward_Type": 0, "Reward_Amount": 20, "MissionState": 0}],
     "LastAddedMissionFromArchive": 2}})";
  Start();
  Ok("until-ready");
  EXPECT_TRUE(State()["missions"]["pointer"]) << "no tutorial, two rows handed out";
  Ok("missions open");
  // Run rather than Ok, because here the refusal is the expected answer.
  EXPECT_FALSE(Run("missions open")["ok"]) << "open already";
  Ok("click MissionPopup(Clone)/Window/RewardParent/ShipButton");
  Ok("frames 120");
  json s = State();
  // 50 coins plus the reward of 10; below, 4 crops less the 3 shipped leave 1.
  EXPECT_EQ(s["bank"]["Coin"], 60);
  EXPECT_EQ(s["bank"]["Crop"], 1);
  json m = s["missions"];
  // Two missions, less the one shipped, plus two new rows make 3, and the count of rows handed out
  // goes from 2 to 4. The unfinished mission, worth 20, moves up to the front.
  ASSERT_EQ(m["board"].size(), 3u);
  EXPECT_EQ(m["board"][0]["reward"]["amount"], 20);
  EXPECT_EQ(m["lastAddedMissionFromArchive"], 4);
  EXPECT_FALSE(m["pointer"]);

  Ok("restart");
  Ok("until-ready");
  json after = State()["missions"];
  // Compared with the board captured before the restart, so order, targets and states must all
  // survive the save and load.
  EXPECT_EQ(after["board"], m["board"]);
  EXPECT_EQ(after["lastAddedMissionFromArchive"], 4);
}

}  // namespace

namespace {

TEST_F(MissionScenario, TheAutoplayBotShipsAFinishedMissionAndCountsItsCoins) {
  // Here the finished mission is second on the board, so the bot has to ship one that is not at
  // the front.
  std::ofstream(DataFile("saveData.game")) << R"({
    "TutorialSaveData": {"AllTutorialFinished": true, "CurrentTutorialTemplateId": -1, "CurrentTutorialStepId": -1},
    "BankSaveData": {"BankSaveDatas": [{"CurrencyType": 0, "Amount": 50}, {"CurrencyType": 9, "Amount": 4}]},
    "MissionSaveData": {"MissionSaveDatas": [
      {"MissionItemSaveDatas": [{"TargetCurrency": 8, "TargetAmount": 2}], "Reward_Type": 0, "Reward_Amount": 20, "MissionState": 0},
      {"MissionItemSaveDatas": [{"TargetCurrency": 9, "TargetAmount": 3}], "Reward_Type": 0, "Reward_Amount": 15, "MissionState": 1}],
     "LastAddedMissionFromArchive": 2}})";
  Start();
  Ok("until-ready");
  auto bot = Bot();
  ASSERT_TRUE(bot.PlayUntil(
      [](const json& s) {
        // The board starts with two missions, so a size of 3 cannot hold until one has shipped and
        // new rows have arrived.
        return s["popups"].empty() && s["missions"]["board"].size() == 3 && s["missions"]["board"][0]["state"] == "InProgress";
      },
      80));
  EXPECT_EQ(bot.MissionsShipped(), 1);
  EXPECT_EQ(bot.MissionCoins(), 15);
  json s = State();
  EXPECT_EQ(s["bank"]["Peach"], 1);
  // A lower bound, 50 + 15, so further coins earned while the bot plays do not fail the test.
  EXPECT_GE(s["bank"]["Coin"], 65);
  // Shipped on the farm, by a tap on the board; then back to the field.
  EXPECT_EQ(s["gameState"], "Farm");
  ASSERT_TRUE(bot.PlayUntil([](const json& st) { return st["gameState"] == "Field"; }, 40));
}

}  // namespace
