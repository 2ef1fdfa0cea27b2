/*
 * Waits for one particular event on its own object and then finishes the tutorial step it belongs
 * to. OnEnable leads to Check, directly or by polling until the manager has loaded, and Check
 * either activates the trigger or subscribes until its step comes up. Activate connects the events
 * that fit triggerType, and these end in Fire, which reports once and removes the component. A
 * trigger for ObjectDestroyed reports from OnDestroy instead. isActive_ marks the time between
 * Activate and that report.
 */
#include "tutorial/tutorial_step_trigger_component.h"

#include "core/game_manager.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "tutorial/field_event_relay.h"
#include "tutorial/pointer_clicks.h"
#include "tutorial/tutorial_manager.h"
#include "ui/input_manager.h"

namespace Tillwright::Tutorial {

using Kind = TutorialStepTriggerType;

namespace {
// The game manager's registered input manager takes precedence; the static instance serves when
// there is no game manager or it has none registered.
Manager::InputManager* FindInputManager() {
  if (auto* game = Manager::Games::GameManager::Instance())
    if (auto* input = game->GetManagerService().GetManager<Manager::InputManager>()) return input;
  return Manager::InputManager::Instance();
}
}  // namespace

void TutorialStepTriggerComponent::OnEnable() {
  // Re-enabling after the check must not repeat it, since the subscriptions made then are still
  // held and would be doubled.
  if (isInitialized_ || waiting_ || fired_) return;
  auto* manager = TutorialManager::Instance();
  if (manager && manager->IsLoaded()) {
    Check();
    return;
  }
  waiting_ = true;
  StartRoutine(WaitForManager());
}

void TutorialStepTriggerComponent::OnDisable() { waiting_ = false; }  // its routine stopped

engine::Routine TutorialStepTriggerComponent::WaitForManager() {
  for (;;) {
    // Waits before the first look, because OnEnable has just found the manager not ready.
    co_await engine::RealSeconds{kPollSeconds};
    auto* manager = TutorialManager::Instance();
    if (manager && manager->IsLoaded()) break;
  }
  waiting_ = false;
  Check();
}

bool TutorialStepTriggerComponent::MatchesActiveStep() const {
  auto* manager = TutorialManager::Instance();
  TutorialTemplate* active = manager ? manager->ActiveTutorial() : nullptr;
  TutorialStepTemplate* step = active ? active->ActiveStep() : nullptr;
  return step && active->TutorialId == tutorialId && step->StepId == tutorialStepId;
}

void TutorialStepTriggerComponent::Check() {
  isInitialized_ = true;
  auto* manager = TutorialManager::Instance();
  TutorialTemplate* active = manager ? manager->ActiveTutorial() : nullptr;
  if (!active) {
    gameObject()->scene()->Destroy(this);
    return;
  }
  TutorialStepTemplate* step = active->ActiveStep();
  if (tutorialId < active->TutorialId && step && tutorialStepId < step->StepId) {
    gameObject()->scene()->Destroy(this);  // its step is long past
    return;
  }
  if (MatchesActiveStep()) {
    Activate();
    return;
  }
  stepUpdated_ = manager->TutorialStepUpdated.Subscribe([this](int tutorial, int stepId) {
    if (tutorial != tutorialId || stepId != tutorialStepId) return;
    // Dropped on the first match, so a repeated update for the same step cannot run Activate again
    // and subscribe to everything twice.
    stepUpdated_.Reset();
    Activate();
  });
}

// All covers the field events and SelectClickableObject, but not ObjectDestroyed or ButtonClick: a
// trigger set to All accepts Harvest and ignores a button click.
bool TutorialStepTriggerComponent::Listens(Kind kind) const {
  if (triggerType == kind) return true;
  return triggerType == Kind::All && kind != Kind::ObjectDestroyed && kind != Kind::ButtonClick;
}

void TutorialStepTriggerComponent::Activate() {
  auto* manager = TutorialManager::Instance();
  if (!manager) return;
  TutorialTemplate* active = manager->ActiveTutorial();
  // The first trigger to activate claims the step and has its texts shown. Further triggers for
  // the same step leave that alone, yet can still finish it.
  if (TutorialStepTemplate* step = active ? active->ActiveStep() : nullptr; step && !step->Trigger) {
    step->Trigger = this;
    step->ShowTextAndPointer(true);
  }

  FieldEventRelay& field = manager->FieldEvents();
  field.Bind();
  // Builds a handler with its kind fixed, so the field events can share OnFieldEvent.
  auto on = [this](Kind kind) { return [this, kind](engine::GameObject* obj) { OnFieldEvent(kind, obj); }; };
  if (Listens(Kind::Harvest)) events_ += field.OnHarvest.Subscribe(on(Kind::Harvest));
  if (Listens(Kind::AddWorker)) events_ += field.OnAddWorker.Subscribe(on(Kind::AddWorker));
  if (Listens(Kind::ObjectInit)) events_ += field.OnObjectInit.Subscribe(on(Kind::ObjectInit));
  if (Listens(Kind::UnlockChest)) events_ += field.OnUnlockChest.Subscribe(on(Kind::UnlockChest));
  if (Listens(Kind::OpenChest)) events_ += field.OnOpenChest.Subscribe(on(Kind::OpenChest));
  if (Listens(Kind::SelectClickableObject)) {
    if (auto* input = FindInputManager())
      events_ += input->SelectClickableEvent.Subscribe([this](Manager::IClickable* clickable) {
        if (clickable && clickable->GetGameObject() == gameObject()) Fire();
      });
  }
  if (triggerType == Kind::ButtonClick)
    events_ += manager->Clicks().OnPointerClick.Subscribe([this](engine::GameObject* hit) {
      if (PointerClicks::IsOnOrBelow(hit, gameObject())) Fire();
    });
  // Needed for ObjectDestroyed too, which has subscribed to nothing above: OnDestroy reports just
  // for a trigger that was active.
  isActive_ = true;
}

// Serves a trigger attached while its object's init event is being delivered. If its step has not
// come up yet it is inactive, and the event is dropped, not kept for later.
void TutorialStepTriggerComponent::NotifyLate(Kind kind, engine::GameObject* object) {
  if (isActive_ && Listens(kind)) OnFieldEvent(kind, object);
}

void TutorialStepTriggerComponent::OnFieldEvent(Kind, engine::GameObject* object) {
  // The relay's events concern other field objects as well, so anything that is not this trigger's
  // own object is ignored.
  if (!object || object != gameObject()) return;
  Fire();
}

void TutorialStepTriggerComponent::LogFinished() const {
  engine::Log::Debug("Tutorial step " + std::to_string(tutorialStepId) + " finished with " + gameObject()->name() + "!");
}

void TutorialStepTriggerComponent::Fire() {
  if (fired_) return;
  // Set before FinishStep, so that whatever the finished step sets off cannot make this trigger
  // report again.
  fired_ = true;
  events_.Clear();
  isActive_ = false;
  // The active step may have changed since activation; in that case the trigger goes away without
  // finishing a step that is not its own.
  if (MatchesActiveStep()) {
    TutorialManager::Instance()->ActiveTutorial()->ActiveStep()->FinishStep();
    LogFinished();
  }
  if (auto* scene = gameObject()->scene()) scene->Destroy(this);
}

void TutorialStepTriggerComponent::OnDestroy() {
  events_.Clear();
  stepUpdated_.Reset();
  // Check and Fire remove this component as well. isActive_ is still false in the first case and
  // fired_ is true in the second, so neither passes for the object being destroyed.
  if (!isActive_ || fired_ || triggerType != Kind::ObjectDestroyed) return;
  isActive_ = false;
  auto* manager = TutorialManager::Instance();
  // Quitting the game or tearing the scene down destroys everything; that finishes nothing.
  if (!manager || manager->IsShuttingDown()) return;
  if (!MatchesActiveStep()) return;
  manager->ActiveTutorial()->ActiveStep()->FinishStep();
  LogFinished();
}

}  // namespace Tillwright::Tutorial
