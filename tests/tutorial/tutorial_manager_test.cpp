/*
 * Plays whole tutorials through the tutorial manager and checks what is started, skipped, saved
 * and reported. The tutorials are put together as JSON text, mostly from steps that a tap on the
 * speech bubble finishes, so TapBubble is enough to move on. A typical test boots, shows the field
 * so that the first step starts, taps through the steps, and then looks at ActiveStep, the save
 * file or the state after Restart.
 */
#include "tutorial/tutorial_manager.h"

#include <gtest/gtest.h>

#include "tests/tutorial/tutorial_fixture.h"
#include "tutorial/tutorial_save_data.h"
#include "tutorial/pointer_clicks.h"
#include "tutorial/tutorial_button.h"
#include "tutorial/tutorial_pointer.h"
#include "tutorial/tutorial_speech_bubble.h"

namespace Tillwright::Tutorial {
namespace {

using tw_test::TutorialFixture;

// Steps finished by a tap anywhere: their clickable object is the speech bubble.
std::string BubbleStep(int id) {
  return R"({"StepId": )" + std::to_string(id) +
         R"(, "DisplayText": true, "DisplayPointer": false, "ClickableGameObject": "TutorialSpeechBubble"})";
}
// Builds one tutorial of bubble steps: Tutorial(0, false, {1, 2}) gives TutorialId 0 without
// saving and with steps 1 and 2, in the order of the list.
std::string Tutorial(int id, bool allowSave, const std::vector<int>& steps, const char* state = "Field") {
  std::string s = R"({"TutorialId": )" + std::to_string(id) + R"(, "TutorialState": ")" + state +
                  R"(", "AllowSave": )" + (allowSave ? "true" : "false") + R"(, "TutorialSteps": [)";
  for (size_t i = 0; i < steps.size(); ++i) s += (i ? "," : "") + BubbleStep(steps[i]);
  return s + "]}";
}
std::string Tutorials(const std::vector<std::string>& list) {
  std::string s = R"({"tutorials": [)";
  for (size_t i = 0; i < list.size(); ++i) s += (i ? "," : "") + list[i];
  return s + "]}";
}

class TutorialManagerTest : public TutorialFixture {
 protected:
  // Does not boot, so a test can still replace tutorialsJson or set beforeStart.
  void SetUp() override {
    TutorialFixture::SetUp();
    // Two taps finish tutorial 0, which does not allow saving, three more finish tutorial 1, and
    // one finishes tutorial 2.
    tutorialsJson = Tutorials({Tutorial(0, false, {1, 2}), Tutorial(1, true, {1, 2, 3}), Tutorial(2, true, {1})});
  }
  // A tap anywhere finishes a bubble step; then its successor sets itself up.
  void TapBubble() {
    Tap({540, 960});
    Tick(3);
  }
};

TEST_F(TutorialManagerTest, QuitBeforeTheFirstTutorialAllowsSavingLeavesNoSaveFile) {
  Boot();
  EXPECT_TRUE(manager->IsLoaded());
  ASSERT_NE(manager->ActiveTutorial(), nullptr);
  EXPECT_EQ(ActiveStep(), std::make_pair(0, -1)) << "active but not started before the field is shown";
  ShowField();
  EXPECT_EQ(ActiveStep(), std::make_pair(0, 1));
  TapBubble();
  EXPECT_EQ(ActiveStep(), std::make_pair(0, 2));
  // Pausing and quitting are both occasions to save. Neither may write a file while the first
  // tutorial still forbids it.
  save->OnApplicationPause(true);
  rt->Quit();
  EXPECT_FALSE(save->SavingAllowed());
  EXPECT_FALSE(Exists("saveData.game"));

  Restart();
  ShowField();
  EXPECT_EQ(stepUpdates.front(), std::make_pair(0, 1)) << "a new game starts over";
}

TEST_F(TutorialManagerTest, TutorialThatAllowsSavingWritesAtOnceAndRestartResumesAtTheSavedStep) {
  Boot();
  ShowField();
  TapBubble();
  EXPECT_FALSE(Exists("saveData.game"));
  TapBubble();  // the first tutorial ends; the second allows saving
  ASSERT_TRUE(Exists("saveData.game"));
  EXPECT_TRUE(save->SavingAllowed());
  // Written before the second tutorial started: it names the tutorial after it.
  EXPECT_EQ(SavedRecord(), nlohmann::json::parse(R"({"AllTutorialFinished":false,"CurrentTutorialTemplateId":2,"CurrentTutorialStepId":1})"));
  // The running game is at tutorial 1 although the file names tutorial 2. The two agree again only
  // with a later save.
  EXPECT_EQ(ActiveStep(), std::make_pair(1, 1));

  TapBubble();
  EXPECT_EQ(ActiveStep(), std::make_pair(1, 2));
  // This save replaces the record that named tutorial 2. Without it the game would resume there
  // and not at step 2 of tutorial 1.
  Restart();  // the quit saves the active step
  EXPECT_TRUE(save->SavingAllowed()) << "the resumed tutorial allows saving";
  ShowField();
  ASSERT_FALSE(stepUpdates.empty());
  EXPECT_EQ(stepUpdates.front(), std::make_pair(1, 2));
  // Loading marks everything before the saved step as finished: all of tutorial 0 and step 1 of
  // tutorial 1, but not step 2, which is to be played again.
  EXPECT_TRUE(manager->tutorialTemplates[0]->IsFinished());
  EXPECT_TRUE(manager->tutorialTemplates[1]->TutorialSteps[0]->IsFinished);
  EXPECT_FALSE(manager->tutorialTemplates[1]->TutorialSteps[1]->IsFinished);
}

// The values are the finished flag, the tutorial and the step. Before the first step starts, the
// record is {true, -1, -1}, the same as the one written when all tutorials are done.
TEST_F(TutorialManagerTest, SaveRecordNamesTheActiveStep) {
  Boot();
  // The first tutorial before it starts: a save then would never resume half-way into it.
  EXPECT_EQ(manager->BuildSaveData(), (TutorialSaveData{true, -1, -1}));
  ShowField();
  EXPECT_EQ(manager->BuildSaveData(), (TutorialSaveData{false, 0, 1}));
  TapBubble();
  EXPECT_EQ(manager->BuildSaveData(), (TutorialSaveData{false, 0, 2}));
}

TEST_F(TutorialManagerTest, LastTutorialEndingAllowsSavingAndWritesAtOnce) {
  tutorialsJson = Tutorials({Tutorial(0, false, {1})});
  Boot();
  int finished = 0;
  // Subscribed after Boot, because Boot clears subs.
  subs += manager->OnTutorialFinished.Subscribe([&] { ++finished; });
  ShowField();
  TapBubble();
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(manager->ActiveTutorial(), nullptr);
  ASSERT_TRUE(Exists("saveData.game"));
  EXPECT_EQ(SavedRecord(), nlohmann::json::parse(R"({"AllTutorialFinished":true,"CurrentTutorialTemplateId":-1,"CurrentTutorialStepId":-1})"));

  // Restarted: no tutorial runs, saving is allowed at once, and loading is still announced.
  int loaded = 0;
  // OnLoaded is raised while Boot is running its frames, so subscribing after Restart would be too
  // late.
  beforeStart = [&] { subs += manager->OnLoaded.Subscribe([&] { ++loaded; }); };
  Restart();
  EXPECT_EQ(loaded, 1);
  EXPECT_TRUE(save->SavingAllowed());
  ShowField();
  EXPECT_EQ(manager->ActiveTutorial(), nullptr);
  // Boot emptied the list, so this shows that no step started in the second run.
  EXPECT_TRUE(stepUpdates.empty());
}

TEST_F(TutorialManagerTest, EveryFinishedTutorialCountsAndIsReported) {
  Boot();
  ShowField();
  for (int i = 0; i < 5; ++i) TapBubble();  // two steps, then three
  EXPECT_EQ(ActiveStep(), std::make_pair(2, 1));
  // Despite its name this statistic counts finished tutorials: five steps were done here, but the
  // value is 2.
  EXPECT_EQ(stats->GetOrZero(Statistics::StatisticName::TutorialSteps), 2);
  std::string events = Read("analytics.jsonl");
  // The events are numbered from 1, so finishing tutorials 0 and 1 reports 1 and 2. Tutorial 2 has
  // only begun, so there is no third event.
  EXPECT_NE(events.find("\"tw_tutorial_1\""), std::string::npos);
  EXPECT_NE(events.find("\"tw_tutorial_2\""), std::string::npos);
  EXPECT_EQ(events.find("\"tw_tutorial_3\""), std::string::npos);
}

TEST_F(TutorialManagerTest, CanvasShowsOnlyInTheWorldOfTheActiveTutorial) {
  Boot();
  EXPECT_TRUE(canvas->IsShown());
  // The tutorials here have the state "Field", so the canvas goes away on the farm and returns
  // with the field.
  game->StartFarm();
  EXPECT_FALSE(canvas->IsShown());
  game->StartField();
  EXPECT_TRUE(canvas->IsShown());
}

TEST_F(TutorialManagerTest, StepWhoseClickableIsACopyFindsItByNameAndAMissingOneIsSkipped) {
  tutorialsJson = R"({"tutorials": [{"TutorialId": 0, "TutorialState": "Field", "AllowSave": false, "TutorialSteps": [
      {"StepId": 1, "DisplayText": false, "DisplayPointer": true, "ClickableGameObject": "Box"},
      {"StepId": 2, "DisplayText": true, "DisplayPointer": false, "ClickableGameObject": "NoSuchThing"},
      {"StepId": 3, "DisplayText": true, "DisplayPointer": false, "ClickableGameObject": "TutorialSpeechBubble"}]}]})";
  Boot();
  // Registered after Boot, which creates the scene, and before ShowField, when step 1 looks for
  // its object.
  rt->GetScene().RegisterTemplate("Box", [this](engine::Scene& s, engine::GameObject* parent) {
    engine::GameObject* box = s.CreateObject("Box", parent);
    box->transform().SetPosition({1, 0, 1});
    box->AddComponent<engine::BoxCollider>();
    return box;
  });
  engine::GameObject* copy = rt->GetScene().Instantiate("Box");
  ASSERT_EQ(copy->name(), "Box(Clone)");
  ShowField();
  // The step asks for "Box" but the object is called "Box(Clone)". Both the button and the pointer
  // must end up on the copy.
  EXPECT_NE(copy->GetComponent<TutorialButton>(), nullptr);
  ASSERT_NE(canvas->ActivePointer(), nullptr);
  EXPECT_EQ(canvas->ActivePointer()->Targets().front().Get(), copy);

  TapObject(copy);
  Tick(3);
  // Step 2's object is nowhere: it is skipped and the tutorial goes on.
  EXPECT_TRUE(Logged("Tutorial step 2 failed!"));
  // A single tap on the box leads from step 1 to step 3, as step 2 ends by itself.
  EXPECT_EQ(ActiveStep(), std::make_pair(0, 3));
  EXPECT_EQ(copy->GetComponent<TutorialButton>(), nullptr) << "the button goes with its step";
}

TEST_F(TutorialManagerTest, AfterABubbleStepTheScreenTakesTapsAgainWhileTheNextStepWaits) {
  // Step 2 has neither a clickable object nor a trigger bound to it, so it stays active for the
  // rest of the test.
  tutorialsJson = R"({"tutorials": [{"TutorialId": 0, "TutorialState": "Field", "AllowSave": false, "TutorialSteps": [
      )" + BubbleStep(1) + R"(, {"StepId": 2, "DisplayText": true, "DisplayPointer": false}]}]})";
  Boot();
  engine::GameObject* button = HudButton("Shop", {0, 0});  // under the middle of the screen
  ShowField();
  EXPECT_NE(PointerClicks::ObjectAt({540, 960}), button) << "the bubble catches the tap";
  TapBubble();
  EXPECT_EQ(ActiveStep(), std::make_pair(0, 2)) << "waiting for a trigger that is not there";
  // Step 2 shows a text as well, but its bubble is not the thing to tap, so the button underneath
  // must be hit again.
  EXPECT_EQ(PointerClicks::ObjectAt({540, 960}), button);
}

}  // namespace
}  // namespace Tillwright::Tutorial
