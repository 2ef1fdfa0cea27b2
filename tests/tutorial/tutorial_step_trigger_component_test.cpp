/*
 * Exercises the triggers that finish a tutorial step when something happens to the object they sit
 * on. Triggers reach their objects in two ways: from authored bindings matched by object name, or
 * added directly in the test. The tests boot the fixture, show the field and then cause the event,
 * mostly by invoking field or input events by hand. ActiveStep, a pair of tutorial id and step id,
 * shows whether the trigger fired or ignored the event.
 */
#include "tutorial/tutorial_step_trigger_component.h"

#include <gtest/gtest.h>

#include "tests/tutorial/tutorial_fixture.h"
#include "tutorial/tutorial_pointer.h"
#include "ui/clickable.h"

namespace Tillwright::Tutorial {
namespace {

using Kind = TutorialStepTriggerType;

// Gives an object something to pass to SelectClickableEvent. Only GetGameObject matters, since it
// leads from the clickable back to the object that carries the trigger.
struct ClickableProbe : engine::Component, Manager::IClickable {
  void Select() override {}
  void Deselect() override {}
  void Clicked() override {}
  engine::GameObject* GetGameObject() override { return gameObject(); }
};

// Steps 1 to 3 of tutorial 0 wait for their triggers; step 4 is a bubble step.
class TutorialStepTriggerTest : public tw_test::TutorialFixture {
 protected:
  // The tutorial is set after the base SetUp and before a test calls Boot. AllowSave is on, and
  // the quit test reads the saved record.
  void SetUp() override {
    TutorialFixture::SetUp();
    tutorialsJson = R"({"tutorials": [{"TutorialId": 0, "TutorialState": "Field", "AllowSave": true, "TutorialSteps": [
        {"StepId": 1, "DisplayText": true, "DisplayPointer": true},
        {"StepId": 2, "DisplayText": true, "DisplayPointer": true},
        {"StepId": 3, "DisplayText": false, "DisplayPointer": false},
        {"StepId": 4, "DisplayText": true, "DisplayPointer": false, "ClickableGameObject": "TutorialSpeechBubble"}]}]})";
  }
  FieldEventRelay& Field() { return manager->FieldEvents(); }
  TutorialStepTriggerComponent* TriggerOn(engine::GameObject* g) { return g->GetComponent<TutorialStepTriggerComponent>(); }
};

TEST_F(TutorialStepTriggerTest, HarvestTriggerFinishesItsStepOnlyForItsOwnObject) {
  bindingsJson = R"({"triggers": [{"object": "CropA", "tutorialId": 0, "tutorialStepId": 1, "triggerType": "Harvest"}]})";
  engine::GameObject *cropA = nullptr, *cropB = nullptr;
  beforeStart = [&] {
    cropA = WorldThing("CropA", {-1, 0, 0});
    cropB = WorldThing("CropB", {1, 0, 0});
  };
  Boot();
  ASSERT_NE(TriggerOn(cropA), nullptr) << "the binder put the authored trigger on its object";
  EXPECT_EQ(TriggerOn(cropB), nullptr);
  ShowField();
  Tick(3);  // the texts and the pointer come two frames after the trigger was found
  ASSERT_NE(canvas->ActivePointer(), nullptr);
  EXPECT_EQ(canvas->ActivePointer()->Targets().back().Get(), cropA);

  // First the right event for the wrong object, then the wrong event for the right object: neither
  // may finish the step.
  Field().OnHarvest.Invoke(cropB);
  Field().OnAddWorker.Invoke(cropA);
  EXPECT_EQ(ActiveStep(), std::make_pair(0, 1));
  // The step changes inside Invoke, without a frame in between.
  Field().OnHarvest.Invoke(cropA);
  EXPECT_EQ(ActiveStep(), std::make_pair(0, 2));
  EXPECT_TRUE(Logged("Tutorial step 1 finished with CropA!"));
  EXPECT_EQ(canvas->ActivePointer(), nullptr);
  Tick();
  EXPECT_EQ(TriggerOn(cropA), nullptr) << "a trigger removes itself once it fired";
}

TEST_F(TutorialStepTriggerTest, TriggerOfKindAllFiresOnceOnTheFirstChestEvent) {
  engine::GameObject* chest = nullptr;
  // Both triggers sit on one chest. The unlock event finishes step 1 and activates the second
  // trigger, so the open event then finishes step 2 and nothing more.
  bindingsJson = R"({"triggers": [{"object": "Chest", "tutorialId": 0, "tutorialStepId": 1, "triggerType": "All"},
                                  {"object": "Chest", "tutorialId": 0, "tutorialStepId": 2, "triggerType": "OpenChest"}]})";
  beforeStart = [&] { chest = WorldThing("Chest", {0, 0, 0}); };
  Boot();
  ShowField();
  Field().OnUnlockChest.Invoke(chest);
  EXPECT_EQ(ActiveStep(), std::make_pair(0, 2));
  // Only the open trigger of step 2 listens now.
  EXPECT_EQ(Field().OnOpenChest.ListenerCount(), 1u);
  // The trigger of kind All has let go of the harvest event as well, or it would still be counted
  // here.
  EXPECT_EQ(Field().OnHarvest.ListenerCount(), 0u);
  Field().OnOpenChest.Invoke(chest);
  EXPECT_EQ(ActiveStep(), std::make_pair(0, 3));
}

TEST_F(TutorialStepTriggerTest, LaterTriggerWaitsAndOneAppearingDuringItsStepActivatesAtOnce) {
  engine::GameObject* sign = nullptr;
  beforeStart = [&] {
    sign = WorldThing("Sign", {0, 0, 0});
    sign->AddComponent<TutorialStepTriggerComponent>(0, 2, Kind::SelectClickableObject);
    sign->AddComponent<ClickableProbe>();
  };
  Boot();
  ShowField();
  Tick(40);  // made before the tutorial had loaded: it looks again every half second
  EXPECT_TRUE(TriggerOn(sign)->IsInitializedCheck());
  EXPECT_FALSE(TriggerOn(sign)->IsActive()) << "step 2 has not started";
  // The trigger knows its object but its step has not come, so the event has no effect; the same
  // call further down finishes step 2.
  inputManager->SelectClickableEvent.Invoke(sign->GetComponent<ClickableProbe>());
  EXPECT_EQ(ActiveStep(), std::make_pair(0, 1));

  // Step 1's object turns up only now, while its step runs.
  engine::GameObject* box = WorldThing("Box(Clone)", {2, 0, 2});
  // The trigger takes its place in the running step within AddComponent: no frame passes before
  // the checks.
  auto* late = box->AddComponent<TutorialStepTriggerComponent>(0, 1, Kind::AddWorker);
  EXPECT_TRUE(late->IsActive());
  EXPECT_EQ(manager->ActiveTutorial()->ActiveStep()->Trigger.Get(), late);
  Tick(3);
  ASSERT_NE(canvas->ActivePointer(), nullptr);
  EXPECT_EQ(canvas->ActivePointer()->Targets().back().Get(), box);
  Field().OnAddWorker.Invoke(box);
  EXPECT_EQ(ActiveStep(), std::make_pair(0, 2));
  EXPECT_TRUE(TriggerOn(sign)->IsActive());
  inputManager->SelectClickableEvent.Invoke(sign->GetComponent<ClickableProbe>());
  EXPECT_EQ(ActiveStep(), std::make_pair(0, 3));
}

TEST_F(TutorialStepTriggerTest, ObjectCreatedOnTheFieldMeetsItsInitTrigger) {
  // The binding names Worker, while the object made below is called Worker(Clone): the name has to
  // match without the suffix.
  bindingsJson = R"({"triggers": [{"object": "Worker", "tutorialId": 0, "tutorialStepId": 1, "triggerType": "ObjectInit"}]})";
  Boot();
  ShowField();
  // A worker made from its template and initialised on the field in the same frame.
  engine::GameObject* worker = WorldThing("Worker(Clone)", {0, 0, 1});
  // No frame has passed since the object was made, so its trigger must be in place by the time
  // this event is handled.
  Field().OnObjectInit.Invoke(worker);
  EXPECT_EQ(ActiveStep(), std::make_pair(0, 2));
}

TEST_F(TutorialStepTriggerTest, ButtonClickTriggerFiresOnATapOfItsControl) {
  engine::GameObject* button = nullptr;
  beforeStart = [&] {
    button = HudButton("FarmOpenButton", {-300, -700});
    button->AddComponent<TutorialStepTriggerComponent>(0, 1, Kind::ButtonClick);
  };
  Boot();
  ShowField();
  Tick(40);
  Tap({540, 960});  // elsewhere
  EXPECT_EQ(ActiveStep(), std::make_pair(0, 1));
  TapObject(button);
  EXPECT_EQ(ActiveStep(), std::make_pair(0, 2));
}

TEST_F(TutorialStepTriggerTest, DestroyedObjectFinishesItsStepButQuittingDoesNot) {
  bindingsJson = R"({"triggers": [{"object": "Level_00", "tutorialId": 0, "tutorialStepId": 1, "triggerType": "ObjectDestroyed"},
                                  {"object": "Rock", "tutorialId": 0, "tutorialStepId": 2, "triggerType": "ObjectDestroyed"}]})";
  beforeStart = [&] {
    WorldThing("Level_00", {0, 0, 0});
    WorldThing("Rock", {3, 0, 0});
  };
  Boot();
  ShowField();
  rt->GetScene().Destroy(FindObjectByName("Level_00"));
  Tick();
  EXPECT_EQ(ActiveStep(), std::make_pair(0, 2));
  EXPECT_TRUE(Logged("Tutorial step 1 finished with Level_00!"));

  Restart();  // the quit tears the rock down with everything: step 2 is still to do
  // Had the teardown counted as a destroyed rock, the record would no longer stand at step 2.
  EXPECT_EQ(SavedRecord(), nlohmann::json::parse(R"({"AllTutorialFinished":false,"CurrentTutorialTemplateId":0,"CurrentTutorialStepId":2})"));
}

}  // namespace
}  // namespace Tillwright::Tutorial
