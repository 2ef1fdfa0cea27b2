// The tutorial played through the headless driver alone: the first tutorials end for a player
// who follows the pointer, nothing is saved before the first tutorial allows it, and a restart
// resumes where the save says.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/scenario.h"
#include "tests/support/tutorial_follower.h"

using nlohmann::json;
using tw_test::Scenario;

namespace {

class TutorialScenario : public Scenario {};

TEST_F(TutorialScenario, ANewGameFollowedByTheDriverEndsTheFirstTutorialsAndSaves) {
  Start();
  Ok("until-ready");
  json t = State()["tutorial"];
  EXPECT_TRUE(t["loaded"].get<bool>());
  EXPECT_EQ(t["tutorialId"], 0);
  EXPECT_EQ(t["stepId"], 1);
  // The follower's plain play does not win the chest level yet, so this proves the first
  // three tutorials end and the addon tutorial waits for its level.
  tw_test::FollowTutorials(*this, 250);
  t = State()["tutorial"];
  EXPECT_EQ(t["tutorialId"], 3) << t.dump();
  EXPECT_EQ(t["stepId"], 1);
  EXPECT_TRUE(State()["saveFile"].get<bool>());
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
  tw_test::TutorialFollower follower(*this);
  // Through the first tutorial and on to the merge tutorial's bubble, which waits for a tap.
  for (int i = 0; i < 200; ++i) {
    json t = State()["tutorial"];
    if (t["tutorialId"] == 1 && t["stepId"] == 2 && t["bubble"].get<bool>()) break;
    json state = State();
    if (!state["tutorial"]["stepId"].is_null() && state["tutorial"]["tutorialId"] == 0 && follower.ActOnStep(state))
      Ok("seconds 0.5");
    else
      follower.PlayRound();
  }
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
