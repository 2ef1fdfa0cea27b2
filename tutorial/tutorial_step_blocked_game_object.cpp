/*
 * Takes its object out of use when the start step is reached and gives it back at the end step,
 * after which the component removes itself. Check runs once, as soon as the manager has loaded: it
 * settles the present state and then subscribes to step updates, which drive the later changes.
 * checked_ and waiting_ keep Awake and OnEnable from starting that check or its polling routine
 * twice.
 */
#include "tutorial/tutorial_step_blocked_game_object.h"

#include "engine/physics.h"
#include "engine/scene.h"
#include "tutorial/field_event_relay.h"
#include "tutorial/tutorial_manager.h"

namespace Tillwright::Tutorial {

void TutorialStepBlockedGameObject::Awake() {
  isActive_ = false;
  auto* manager = TutorialManager::Instance();
  if (manager && manager->IsLoaded()) {
    Check();
    return;
  }
  waiting_ = true;
  StartRoutine(WaitForManager());
}

void TutorialStepBlockedGameObject::OnEnable() {
  // A routine stops with its object; look again once the object is back.
  if (checked_ || waiting_) return;
  waiting_ = true;
  StartRoutine(WaitForManager());
}

// Disabling stops the polling routine, so the flag is cleared to let OnEnable start a new one.
void TutorialStepBlockedGameObject::OnDisable() { waiting_ = false; }

engine::Routine TutorialStepBlockedGameObject::WaitForManager() {
  for (;;) {
    auto* manager = TutorialManager::Instance();
    if (manager && manager->IsLoaded()) break;
    co_await engine::RealSeconds{kPollSeconds};
  }
  waiting_ = false;
  Check();
}

bool TutorialStepBlockedGameObject::AtOrPastEnd(int tutorial, int step) const {
  return tutorial >= endBlockTutorialId && step >= endBlockStepId;
}

void TutorialStepBlockedGameObject::Check() {
  if (checked_) return;
  checked_ = true;
  auto* manager = TutorialManager::Instance();
  TutorialTemplate* active = manager ? manager->ActiveTutorial() : nullptr;
  // With no tutorial running there is no window to wait for.
  if (!active) {
    gameObject()->scene()->Destroy(this);
    return;
  }
  TutorialStepTemplate* step = active->ActiveStep();
  if (step && AtOrPastEnd(active->TutorialId, step->StepId)) {
    gameObject()->scene()->Destroy(this);  // the window has passed
    return;
  }
  if (step && active->TutorialId >= startBlockTutorialId && step->StepId >= startBlockStepId) StartBlocking();
  // Subscribed even when blocking has just begun, because the end step is reported through the
  // same event.
  stepUpdated_ = manager->TutorialStepUpdated.Subscribe([this](int t, int s) { OnStepUpdated(t, s); });
}

void TutorialStepBlockedGameObject::OnStepUpdated(int tutorial, int step) {
  if (isActive_) {
    if (AtOrPastEnd(tutorial, step)) StopBlocking();
    return;
  }
  // An exact match is enough here, since Check has dealt with a start step reached before the
  // subscription. With start 1/2, the update (1, 2) begins the block and (1, 3) does not.
  if (tutorial == startBlockTutorialId && step == startBlockStepId) StartBlocking();
}

void TutorialStepBlockedGameObject::StartBlocking() {
  isActive_ = true;
  if (blockType == TutorialStepBlockType::BoxCollider) {
    // The collider is remembered so that StopBlocking switches on the same one. If there is none,
    // the window still runs its course without effect.
    collider_ = GetComponent<engine::BoxCollider>();
    if (auto* c = collider_.Get()) c->SetEnabled(false);
  } else {
    cell_ = FindFieldCell(gameObject());
    SetCellBlocked(cell_.Get(), true);
  }
}

void TutorialStepBlockedGameObject::StopBlocking() {
  isActive_ = false;
  stepUpdated_.Reset();
  if (blockType == TutorialStepBlockType::BoxCollider) {
    if (auto* c = collider_.Get()) c->SetEnabled(true);
  } else {
    SetCellBlocked(cell_.Get(), false);
  }
  gameObject()->scene()->Destroy(this);
}

// The callback captures this component, so the subscription must not outlive it.
void TutorialStepBlockedGameObject::OnDestroy() { stepUpdated_.Reset(); }

}  // namespace Tillwright::Tutorial
