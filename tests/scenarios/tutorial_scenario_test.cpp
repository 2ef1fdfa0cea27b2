// The tutorial played through the headless driver alone: every tutorial ends for a player who
// follows the pointer and the bubble, nothing is saved before the first tutorial allows it, and
// a restart resumes where the save says.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "tests/support/scenario.h"

using nlohmann::json;
using tw_test::Scenario;

namespace {

class TutorialScenario : public Scenario {};

// The chest tutorial asks to drag a worker to the chest; a player without one is first asked
// for a box and to open it, a player with one goes straight to the chest.
TEST_F(TutorialScenario, TheChestTutorialAsksForABoxOnlyWhenThereIsNoWorker) {
  for (bool hasWorker : {false, true}) {
    SCOPED_TRACE(hasWorker ? "a worker on the field" : "no worker");
    driver.reset();
    dataDir = tw_test::FreshDataDir(hasWorker ? "chest_worker" : "chest_none");
    json level = {{"LevelID", 2}, {"CurrentBoxID", hasWorker ? 1 : 0}};
    json workers = json::array();
    if (hasWorker)
      workers.push_back({{"Address", "field/workers/farmer_1"}, {"Position_X", 0}, {"Position_Y", 0},
                         {"HasTargetResource", false}, {"TargetPosition_X", 0}, {"TargetPosition_Y", 0}});
    // A level restored with nothing left to win starts afresh (without the worker): keep a tomato
    // and the locked chest.
    json resources = json::array({{{"Position_X", 0}, {"Position_Y", 5}, {"CurrentHealth", 10}}});
    json chests = json::array(
        {{{"Position_X", 2}, {"Position_Y", 5}, {"ChestState", 0}, {"Health", 30}, {"ChestData", nullptr}}});
    json save;
    // Resumed on the chest level itself, past the step that waits for it.
    save["TutorialSaveData"] = {{"AllTutorialFinished", false}, {"CurrentTutorialTemplateId", 2}, {"CurrentTutorialStepId", 2}};
    save["FieldSaveData"] = {{"LevelSaveData", level}, {"WorkerSaveDatas", workers}, {"ResourcesSaveDatas", resources},
                             {"ChestSaveDatas", chests}};
    if (!hasWorker) save["FieldSaveData"]["LevelSaveData"]["Fresh"] = true;
    std::ofstream(DataFile("saveData.game")) << save.dump();
    Start();
    Ok("until-ready");
    Ok("seconds 1");
    json t = State()["tutorial"];
    ASSERT_EQ(t["tutorialId"], 2) << t.dump();
    if (hasWorker) {
      EXPECT_EQ(t["stepId"], 4) << "straight to the chest";
      continue;
    }
    EXPECT_EQ(t["stepId"], 2) << "a box first";
    EXPECT_EQ(t["pointerTargets"], json::array({"GeneratorButton"}));
    Ok("click HUDCanvas/GeneratorButton");
    Ok("seconds 1");
    EXPECT_EQ(State()["tutorial"]["stepId"], 3);
    Ok("tap-cell 0 0");
    Ok("seconds 1");
    t = State()["tutorial"];
    EXPECT_EQ(t["stepId"], 4);
    EXPECT_TRUE(t["pointer"].get<bool>()) << "the pointer has a worker to point at";
  }
}

TEST_F(TutorialScenario, ANewGameFollowedByTheDriverEndsEveryTutorialAndSaves) {
  Start();
  Ok("until-ready");
  json t = State()["tutorial"];
  EXPECT_TRUE(t["loaded"].get<bool>());
  EXPECT_EQ(t["tutorialId"], 0);
  EXPECT_EQ(t["stepId"], 1);
  // The bot follows the pointer's targets and taps the bubbles, and plays the field between
  // the tutorials (they wait for the chest, addon and farm levels).
  auto bot = Bot();
  std::set<int> seen;
  ASSERT_TRUE(bot.PlayUntil(
      [&](const json& s) {
        if (s["tutorial"]["tutorialId"].is_number()) seen.insert(s["tutorial"]["tutorialId"].get<int>());
        return s["tutorial"]["finished"].get<bool>();
      },
      3000))
      << State()["tutorial"].dump();
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
  json state = State();
  EXPECT_TRUE(state["saveFile"].get<bool>());
  EXPECT_TRUE(state["savingAllowed"].get<bool>());
  // The farm button's tutorial took the bot to the farm; it came back to a running field.
  ASSERT_TRUE(bot.PlayUntil([](const json& s) { return s["gameState"] == "Field" && s["field"]["running"].get<bool>(); }, 50));
  // Finished for good: a restart starts none again.
  Ok("restart");
  Ok("until-ready");
  Ok("seconds 2");
  EXPECT_TRUE(State()["tutorial"]["finished"].get<bool>());
}

TEST_F(TutorialScenario, AQuitBeforeTheFirstTutorialAllowsSavingLeavesNoSaveFile) {
  Start();
  Ok("until-ready");
  Ok("seconds 2");
  EXPECT_EQ(State()["tutorial"]["tutorialId"], 0);
  Ok("quit");
  driver.reset();
  EXPECT_FALSE(Exists("saveData.game"));
}

TEST_F(TutorialScenario, ARestartResumesAtTheSavedTutorialAndStep) {
  Start();
  Ok("until-ready");
  // Through the first tutorial and on to the merge tutorial's bubble, which waits for a tap.
  auto bot = Bot();
  bot.PlayUntil(
      [](const json& s) {
        const json& t = s["tutorial"];
        return t["tutorialId"] == 1 && t["stepId"] == 2 && t["bubble"].get<bool>();
      },
      300);
  json before = State()["tutorial"];
  ASSERT_EQ(before["tutorialId"], 1) << before.dump();
  ASSERT_EQ(before["stepId"], 2);
  Ok("restart");
  Ok("until-ready");
  Ok("seconds 1");
  json after = State()["tutorial"];
  EXPECT_EQ(after["tutorialId"], 1) << after.dump();
  EXPECT_GE(after["stepId"].get<int>(), 1);
  EXPECT_LE(after["stepId"].get<int>(), 2);
  EXPECT_FALSE(after["finished"].get<bool>());
  // The save the restart wrote names the same place.
  json save = json::parse(tw_test::ReadFile(DataFile("saveData.game")), nullptr, false);
  ASSERT_TRUE(save.is_object()) << "the save file is JSON";
  json record = save.contains("TutorialSaveData") ? save["TutorialSaveData"] : json();
  if (record.is_string()) record = json::parse(record.get<std::string>(), nullptr, false);
  ASSERT_TRUE(record.is_object()) << save.dump().substr(0, 400);
  EXPECT_EQ(record["AllTutorialFinished"], false);
  EXPECT_EQ(record["CurrentTutorialTemplateId"], after["tutorialId"]);
  EXPECT_EQ(record["CurrentTutorialStepId"], after["stepId"]);
}

}  // namespace
