/*
 * Runs one tutorial step from its start to the report that it is finished. Init starts a routine
 * that hides objects, lets two frames pass and then ties the step to a trigger or puts a button on
 * its clickable object; ShowNow passes the text and pointer requests to the manager. running_
 * guards the waits in between: FinishStep clears it, so a routine that resumes late quits and a
 * second report is ignored.
 */
#include "tutorial/tutorial_step_template.h"

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "presentation/localization_manager.h"
#include "tutorial/tutorial_button.h"
#include "tutorial/tutorial_disabled_game_object.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_speech_bubble.h"
#include "tutorial/tutorial_step_trigger_component.h"

namespace Tillwright::Tutorial {

using Manager::LocalizationManager;
using Manager::LocalizationTableNames;

// Tutorial 2, step 5 gives "title_tutorial_2_step_5", which must exist under that name in the
// Tutorial table.
std::string TutorialStepTemplate::TitleKey(int tutorialId, int stepId) {
  return "title_tutorial_" + std::to_string(tutorialId) + "_step_" + std::to_string(stepId);
}

std::string TutorialStepTemplate::DescriptionKey(int tutorialId, int stepId) {
  return "description_tutorial_" + std::to_string(tutorialId) + "_step_" + std::to_string(stepId);
}

// The key is built from TutorialTemplateId, which Init fills in; before that the field holds 0 by
// default.
std::string TutorialStepTemplate::LocalizedSpeechbubbleTitle() const {
  return LocalizationManager::Get(LocalizationTableNames::Tutorial, TitleKey(TutorialTemplateId, StepId));
}

std::string TutorialStepTemplate::LocalizedSpeechbubbleDescription() const {
  return LocalizationManager::Get(LocalizationTableNames::Tutorial, DescriptionKey(TutorialTemplateId, StepId));
}

// Objects destroyed while the step runs are left out, so the result can be shorter than the list
// stored at the start.
std::vector<engine::GameObject*> TutorialStepTemplate::HiddenObjects() const {
  std::vector<engine::GameObject*> out;
  for (auto& r : hidden_)
    if (auto* g = r.Get()) out.push_back(g);
  return out;
}

void TutorialStepTemplate::Init(int tutorialTemplateId) {
  TutorialTemplateId = tutorialTemplateId;
  // Set before the routine starts, so a trigger that fires during the two waiting frames can
  // already finish the step.
  running_ = true;
  auto* manager = TutorialManager::Instance();
  if (!manager) return;
  manager->StartRoutine(DelayedInit());
}

engine::Routine TutorialStepTemplate::DelayedInit() {
  hidden_.clear();
  for (const SceneObjectRef& ref : DisabledGameObjects) {
    engine::GameObject* obj = ref.ResolveAny();
    if (!obj) continue;
    // The marker holds the StateAfterTutorial that FinishStep reads when it restores the object.
    // One that is there already is armed again, not doubled.
    auto* marker = obj->GetComponent<TutorialDisabledGameObject>();
    if (!marker) marker = obj->AddComponent<TutorialDisabledGameObject>();
    marker->Arm();
    obj->SetActive(false);
    hidden_.emplace_back(obj);
  }

  co_await engine::EndOfFrame{};
  co_await engine::EndOfFrame{};
  if (!running_) co_return;  // finished meanwhile (its trigger fired early)

  // One object present is enough. Going through FinishStep also brings back what was hidden above.
  for (const SceneObjectRef& ref : SkipWhenPresent)
    if (ref.Resolve()) {
      engine::Log::Debug("Tutorial step " + std::to_string(StepId) + " is done already");
      FinishStep();
      co_return;
    }

  if (ClickableGameObject.Empty()) {
    // A trigger that turned up when the step started has asked for the texts already.
    if (Trigger) co_return;
    auto* rt = engine::Runtime::CurrentOrNull();
    if (!rt) co_return;
    for (auto* trigger : rt->GetScene().FindObjectsOfType<TutorialStepTriggerComponent>()) {
      // A disabled trigger is passed over; once enabled, it claims the step itself if no other
      // trigger has done so.
      if (!trigger->isActiveAndEnabled()) continue;
      if (trigger->TutorialId() != TutorialTemplateId || trigger->TutorialStepId() != StepId) continue;
      // Set before the texts are asked for, because ShowNow aims the pointer at this trigger's
      // object.
      Trigger = trigger;
      ShowTextAndPointer(true);
      break;
    }
    // Otherwise the step waits until its trigger turns up.
    co_return;
  }

  engine::GameObject* clickable = ClickableGameObject.Resolve();
  if (clickable) {
    clickable_ = clickable;
    auto* button = clickable->AddComponent<TutorialButton>();
    button->Init(*this);
    button_ = button;
    ShowTextAndPointer(false);
    co_return;
  }

  engine::Log::Warning("Tutorial step " + std::to_string(StepId) + " failed!");
  running_ = false;
  IsFinished = true;
  OnStepFinished.Invoke();
}

void TutorialStepTemplate::ShowTextAndPointer(bool delayed) {
  if (!delayed) {
    ShowNow();
    return;
  }
  if (auto* manager = TutorialManager::Instance()) manager->StartRoutine(DelayedShow());
}

engine::Routine TutorialStepTemplate::DelayedShow() {
  co_await engine::EndOfFrame{};
  co_await engine::EndOfFrame{};
  // The step may have finished during the two frames, and showing it now would put its text over
  // that of the next step.
  if (!running_) co_return;
  ShowNow();
}

void TutorialStepTemplate::ShowNow() {
  auto* manager = TutorialManager::Instance();
  if (!manager) return;
  // The negative case is acted on as well, for text and pointer alike, because an earlier step may
  // have left its own on screen.
  if (DisplayText) manager->SpawnTutorialText(*this);
  else manager->DespawnTutorialText();

  if (!DisplayPointer) {
    manager->DespawnTutorialPointer();
    return;
  }
  // The order of the list is the order of the visits. Two additional positions and a trigger give
  // three targets with the trigger's object last; the clickable object is used when there is no
  // trigger.
  std::vector<engine::GameObject*> targets;
  for (const SceneObjectRef& ref : AdditionalPointerPositions)
    if (auto* g = ref.Resolve()) targets.push_back(g);
  if (auto* trigger = Trigger.Get()) targets.push_back(trigger->gameObject());
  else if (auto* g = clickable_.Get()) targets.push_back(g);
  manager->SpawnTutorialPointer(targets);
}

void TutorialStepTemplate::FinishStep() {
  if (!running_) return;  // not started, or a second report of the same step
  running_ = false;
  IsFinished = true;
  if (auto* button = button_.Get()) {
    // The bubble as the clickable object: the screen stops catching taps with the step, even
    // when the next step keeps the bubble while it waits for its trigger.
    if (auto* bubble = button->GetComponent<TutorialSpeechBubble>()) bubble->StopCatchingTaps();
    // This removes the button component and leaves the object it sits on.
    if (auto* scene = button->gameObject()->scene()) scene->Destroy(button);
  }
  button_ = nullptr;
  auto* manager = TutorialManager::Instance();
  if (DisplayPointer && manager) manager->DespawnTutorialPointer();

  for (auto& ref : hidden_) {
    engine::GameObject* obj = ref.Get();
    if (!obj) continue;
    if (auto* marker = obj->GetComponent<TutorialDisabledGameObject>()) {
      // Copied before the marker is handed over for destruction, and applied afterwards.
      bool state = marker->StateAfterTutorial;
      if (auto* scene = obj->scene()) scene->Destroy(marker);
      obj->SetActive(state);
    } else {
      obj->SetActive(true);
    }
  }
  hidden_.clear();
  // Raised last, because a listener may start the next step, which can hide some of the same
  // objects; the loop above would then show them again.
  OnStepFinished.Invoke();
}

}  // namespace Tillwright::Tutorial
