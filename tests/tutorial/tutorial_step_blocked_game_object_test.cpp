/*
 * Checks two ways a tutorial can hold game objects back: blockers that switch off a collider or
 * block a cell between two steps, and a step's own list of hidden objects. Each test writes its
 * tutorial as JSON, places objects through beforeStart, boots the fixture and walks through the
 * steps by tapping the speech bubble. The JSON and the callback both have to be in place when Boot
 * runs.
 */
#include "tutorial/tutorial_step_blocked_game_object.h"

#include <gtest/gtest.h>

#include "field/cell_controller.h"
#include "tests/tutorial/tutorial_fixture.h"
#include "tutorial/tutorial_disabled_game_object.h"

namespace Tillwright::Tutorial {
namespace {

// Gives the steps as comma-separated objects without the enclosing brackets. The extra text lands
// inside step 1 only, after its last property, so it has to begin with a comma of its own.
std::string BubbleSteps(int count, const std::string& extra = "") {
  std::string s;
  for (int i = 1; i <= count; ++i)
    s += std::string(i > 1 ? "," : "") + R"({"StepId": )" + std::to_string(i) +
         R"(, "DisplayText": true, "DisplayPointer": false, "ClickableGameObject": "TutorialSpeechBubble")" +
         (i == 1 ? extra : "") + "}";
  return s;
}

class TutorialBlockingTest : public tw_test::TutorialFixture {
 protected:
  void TapBubble() {
    Tap({540, 960});
    Tick(3);
  }
};

// A blocker from step 2 to step 5 of tutorial 1, created at different moments: the collider is
// off from the start of step 2 up to the start of step 5, which is not blocked.
TEST_F(TutorialBlockingTest, BlockerWindowRunsFromItsStartStepUpToItsEndStep) {
  tutorialsJson = R"({"tutorials": [{"TutorialId": 1, "TutorialState": "Field", "AllowSave": true, "TutorialSteps": [)" +
                  BubbleSteps(6) + "]}]}";
  struct Case {
    int createdAtStep;  // 0: before the game starts
    // One character per step: 1 blocked, 0 free, - no blocker yet and so no check. In --1100, made
    // at step 3, the objects are blocked at steps 3 and 4 and free at 5 and 6.
    const char* blockedFromStep1To6;
  };
  const Case cases[] = {{0, "011100"}, {3, "--1100"}, {5, "----00"}};
  for (const Case& c : cases) {
    SCOPED_TRACE("created at step " + std::to_string(c.createdAtStep));
    engine::GameObject* gate = nullptr;
    engine::GameObject* cellObj = nullptr;
    auto create = [&] {
      gate->AddComponent<TutorialStepBlockedGameObject>(1, 2, 1, 5, TutorialStepBlockType::BoxCollider);
      cellObj->AddComponent<TutorialStepBlockedGameObject>(1, 2, 1, 5, TutorialStepBlockType::Cell);
    };
    // The callback holds references to this round's locals, so it is set afresh before each Boot.
    beforeStart = [&] {
      gate = WorldThing("Gate", {0, 0, 0});
      cellObj = rt->GetScene().CreateObject("Cell_0_0");
      cellObj->AddComponent<Field::CellController>();
      if (c.createdAtStep == 0) create();
    };
    Boot();
    ShowField();
    Tick(40);  // a blocker made before loading looks again every half second
    for (int step = 1; step <= 6; ++step) {
      ASSERT_EQ(ActiveStep(), std::make_pair(1, step));
      // No frame passes between this and the checks below, so a blocker made inside its window has
      // to act at once.
      if (step == c.createdAtStep) create();
      char want = c.blockedFromStep1To6[step - 1];
      if (want != '-') {
        EXPECT_EQ(!gate->GetComponent<engine::BoxCollider>()->enabled(), want == '1') << "step " << step;
        EXPECT_EQ(cellObj->GetComponent<Field::CellController>()->IsBlocked, want == '1') << "step " << step;
      }
      TapBubble();
    }
    Tick();
    EXPECT_EQ(gate->GetComponent<TutorialStepBlockedGameObject>(), nullptr) << "removed once its window passed";
    rt.reset();
    std::filesystem::remove_all(dataDir);  // each case is a new game
    std::filesystem::create_directories(dataDir);
  }
}

// The first step hides four objects; the game shows two of them while it runs.
TEST_F(TutorialBlockingTest, HiddenObjectStaysHiddenUntilItsStepEnds) {
  tutorialsJson = R"({"tutorials": [{"TutorialId": 0, "TutorialState": "Field", "AllowSave": false, "TutorialSteps": [)" +
                  BubbleSteps(2, R"(, "DisabledGameObjects": ["ShownBefore", "HiddenBefore", "ShownByGame", "FarmOpenButton"])") +
                  "]}]}";
  struct Case {
    const char* name;
    bool activeBefore;
    bool shownByGame;
    bool activeAfter;
  };
  // ShownByGame is hidden at first and switched on during the step. That is undone while the step
  // runs, yet the object is shown afterwards, because the game's last request counts and not the
  // state before the step.
  const Case cases[] = {{"ShownBefore", true, false, true},
                        {"HiddenBefore", false, false, false},
                        {"ShownByGame", false, true, true},
                        {"FarmOpenButton", true, true, true}};
  std::vector<engine::GameObject*> objects;
  beforeStart = [&] {
    for (const Case& c : cases) {
      engine::GameObject* g = WorldThing(c.name, {0, 0, 0});
      g->SetActive(c.activeBefore);
      objects.push_back(g);
    }
  };
  Boot();
  ShowField();
  for (size_t i = 0; i < objects.size(); ++i) {
    EXPECT_FALSE(objects[i]->activeSelf()) << cases[i].name;
    if (cases[i].shownByGame) objects[i]->SetActive(true);
  }
  Tick();
  for (size_t i = 0; i < objects.size(); ++i) EXPECT_FALSE(objects[i]->activeSelf()) << cases[i].name << " while the step runs";
  TapBubble();
  for (size_t i = 0; i < objects.size(); ++i) {
    EXPECT_EQ(objects[i]->activeSelf(), cases[i].activeAfter) << cases[i].name;
    EXPECT_EQ(objects[i]->GetComponent<TutorialDisabledGameObject>(), nullptr) << cases[i].name;
  }
}

}  // namespace
}  // namespace Tillwright::Tutorial
