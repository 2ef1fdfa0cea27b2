/*
 * Attaches the configured triggers and blockers to scene objects by name, and repeats the search
 * whenever new objects or steps may have appeared. A candidate passes through Bindable, the name
 * test, StepPending and last Applied, which must stay last because asking it also records the
 * pair. BindScene takes the whole scene binding by binding, while BindObject serves a single
 * object and returns its new triggers, so that the event that brought the object can be handed to
 * them.
 */
#include "tutorial/tutorial_scene_binder.h"

#include <algorithm>

#include "engine/runtime.h"
#include "engine/scene.h"
#include "tutorial/field_event_relay.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_step_blocked_game_object.h"
#include "tutorial/tutorial_step_trigger_component.h"

namespace Tillwright::Tutorial {

namespace {
// Triggers and blockers share one table, so blocker 3 is stored as 1048576 + 3 = 1048579 and does
// not collide with trigger 3 on the same object.
constexpr int kBlockerBase = 1 << 20;  // blocker entries count from here in applied_

// Asks the object and its ancestors in turn, so a child counts as going away even when just its
// parent has been queued.
bool InDestroyedTree(const engine::GameObject* g) {
  for (; g; g = g->parent())
    if (g->IsDestroyQueued()) return true;
  return false;
}
}  // namespace

// Wanted "Box" accepts "Box" and "Box(Clone)", but not "Box (1)" or "Box(Clone)(Clone)".
bool TutorialSceneBinder::NameMatches(const std::string& name, const std::string& wanted) {
  return name == wanted || name == wanted + "(Clone)";
}

void TutorialSceneBinder::Start() { Listen(); }

void TutorialSceneBinder::OnDestroy() { subscriptions_.Clear(); }

void TutorialSceneBinder::Listen() {
  if (listening_) return;
  auto* manager = TutorialManager::Instance();
  if (!manager) return;
  listening_ = true;
  FieldEventRelay& field = manager->FieldEvents();
  subscriptions_ += manager->OnLoaded.Subscribe([this] { BindScene(); });
  subscriptions_ += field.OnShowField.Subscribe([this] { BindScene(); });
  subscriptions_ += manager->TutorialStepUpdated.Subscribe([this](int, int) { BindScene(); });
  subscriptions_ += field.OnObjectInit.Subscribe([this](engine::GameObject* object) {
    // The trigger missed the very event it may be waiting for: hand it over.
    for (auto* trigger : BindObject(object)) trigger->NotifyLate(TutorialStepTriggerType::ObjectInit, object);
  });
  // OnLoaded may have been raised before the subscription above, so a manager that is loaded
  // already is served at once.
  if (manager->IsLoaded()) BindScene();
}

// A step still to come counts as pending too, so components are attached ahead of time and wait
// for their step themselves. Unknown ids give false, and the binding is left alone.
bool TutorialSceneBinder::StepPending(int tutorialId, int stepId) const {
  auto* manager = TutorialManager::Instance();
  if (!manager || !manager->ActiveTutorial()) return false;
  for (auto& t : manager->tutorialTemplates) {
    if (t->TutorialId != tutorialId) continue;
    for (auto& s : t->TutorialSteps)
      if (s->StepId == stepId) return !s->IsFinished;
  }
  return false;
}

bool TutorialSceneBinder::Applied(engine::GameObject* object, int binding) {
  // Forget the entries of objects gone each time the table doubles.
  if (applied_.size() >= sweepAt_) {
    // With 64 entries of which 10 are dead, 54 stay and the next sweep comes at 108. With 20 left
    // it would be 40, so the floor of 64 applies.
    std::erase_if(applied_, [](const auto& e) { return !e.second; });
    sweepAt_ = std::max<size_t>(kFirstSweep, applied_.size() * 2);
  }
  // try_emplace leaves an existing entry untouched, so its Ref still tells whether the recorded
  // object is the one asked about or an earlier one at the same address.
  auto [it, added] = applied_.try_emplace({object, binding}, object);
  if (added) return false;
  if (it->second.Get() == object) return true;
  it->second = object;  // the one bound before is gone and a newcomer took its address
  return false;
}

// Without an active tutorial nothing is attached, since both kinds of component remove themselves
// when their check finds none.
bool TutorialSceneBinder::Bindable(engine::GameObject* object) const {
  if (!object || object->IsDestroyQueued()) return false;
  auto* manager = TutorialManager::Instance();
  return manager && manager->IsLoaded() && manager->ActiveTutorial();
}

TutorialStepTriggerComponent* TutorialSceneBinder::AttachTrigger(engine::GameObject* object, size_t i) {
  const TriggerBinding& b = triggers[i];
  if (!NameMatches(object->name(), b.object)) return nullptr;
  if (!StepPending(b.tutorialId, b.tutorialStepId)) return nullptr;
  // Asked after StepPending, so a binding refused there is not recorded as applied and can still
  // be attached on a later pass.
  if (Applied(object, static_cast<int>(i))) return nullptr;
  return object->AddComponent<TutorialStepTriggerComponent>(b.tutorialId, b.tutorialStepId, b.triggerType,
                                                            b.description);
}

void TutorialSceneBinder::AttachBlocker(engine::GameObject* object, size_t i) {
  const BlockerBinding& b = blockers[i];
  if (!NameMatches(object->name(), b.object)) return;
  // Either end of the window is enough. With start 1/3 and end 1/5 the blocker is still attached
  // while step 4 runs, because step 5 is unfinished.
  if (!StepPending(b.endBlockTutorialId, b.endBlockStepId) && !StepPending(b.startBlockTutorialId, b.startBlockStepId))
    return;
  if (Applied(object, kBlockerBase + static_cast<int>(i))) return;
  object->AddComponent<TutorialStepBlockedGameObject>(b.startBlockTutorialId, b.startBlockStepId,
                                                      b.endBlockTutorialId, b.endBlockStepId, b.blockType,
                                                      b.description);
}

std::vector<TutorialStepTriggerComponent*> TutorialSceneBinder::BindObject(engine::GameObject* object) {
  std::vector<TutorialStepTriggerComponent*> added;
  if (!Bindable(object)) return added;
  for (size_t i = 0; i < triggers.size(); ++i)
    if (auto* t = AttachTrigger(object, i)) added.push_back(t);
  for (size_t i = 0; i < blockers.size(); ++i) AttachBlocker(object, i);
  return added;
}

void TutorialSceneBinder::BindScene() {
  if (triggers.empty() && blockers.empty()) return;
  auto* rt = engine::Runtime::CurrentOrNull();
  if (!rt) return;
  engine::Scene& scene = rt->GetScene();
  // The objects a binding names, in hierarchy order, looked up before anything is attached.
  auto named = [&](const std::string& wanted) {
    std::vector<engine::GameObject*> found = scene.FindAllNamed(wanted);
    std::vector<engine::GameObject*> clones = scene.FindAllNamed(wanted + "(Clone)");
    // Two lists put end to end are not in hierarchy order as a whole, so they are sorted together;
    // without clones the first list is used as found.
    if (!clones.empty()) {
      found.insert(found.end(), clones.begin(), clones.end());
      std::sort(found.begin(), found.end(), engine::Scene::Precedes);
    }
    // Held as Refs because attaching a component can run code that removes objects found earlier;
    // the loops below test each one again before using it.
    std::vector<engine::Ref<engine::GameObject>> out;
    for (engine::GameObject* g : found)
      if (!InDestroyedTree(g)) out.emplace_back(g);
    return out;
  };
  std::vector<std::vector<engine::Ref<engine::GameObject>>> forTriggers, forBlockers;
  for (const auto& b : triggers) forTriggers.push_back(named(b.object));
  for (const auto& b : blockers) forBlockers.push_back(named(b.object));
  // Binding by binding: of several triggers for one step, the one listed first is found
  // first and so becomes the step's trigger (the pointer's target).
  for (size_t i = 0; i < triggers.size(); ++i)
    for (auto& ref : forTriggers[i])
      if (auto* g = ref.Get(); Bindable(g)) AttachTrigger(g, i);
  for (size_t i = 0; i < blockers.size(); ++i)
    for (auto& ref : forBlockers[i])
      if (auto* g = ref.Get(); Bindable(g)) AttachBlocker(g, i);
}

}  // namespace Tillwright::Tutorial
