#pragma once
// Finishes one tutorial step when a game event happens to the object that carries it: it is
// harvested, gets a worker, is initialised on the field, its chest is unlocked or opened, it
// is selected, tapped, or destroyed. It removes itself once it fired.
#include <memory>
#include <string>
#include <utility>

#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "tutorial/tutorial_types.h"

namespace Tillwright::Tutorial {

class TutorialStepTriggerComponent : public engine::Component {
 public:
  static constexpr float kPollSeconds = 0.5f;  // real time between looks for the manager

  TutorialStepTriggerComponent() = default;
  // Configured at creation: the tutorial check runs when the component is first enabled.
  TutorialStepTriggerComponent(int tutorial, int step, TutorialStepTriggerType type, std::string note = {})
      : tutorialId(tutorial), tutorialStepId(step), triggerType(type), description(std::move(note)) {}

  int tutorialId = 0;
  int tutorialStepId = 0;
  TutorialStepTriggerType triggerType = TutorialStepTriggerType::All;
  std::string description;  // for the designers

  int TutorialId() const { return tutorialId; }
  int TutorialStepId() const { return tutorialStepId; }
  bool IsActive() const { return isActive_; }
  bool IsInitializedCheck() const { return isInitialized_; }

  // A field event reported for `object` after this trigger was attached to it in the same
  // event (a trigger put on an object while the object is being initialised).
  void NotifyLate(TutorialStepTriggerType kind, engine::GameObject* object);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  std::string Description() const override { return "TutorialStepTriggerComponent"; }

 private:
  engine::Routine WaitForManager();
  void Check();
  void Activate();
  void OnFieldEvent(TutorialStepTriggerType kind, engine::GameObject* object);
  void Fire();
  bool Listens(TutorialStepTriggerType kind) const;
  bool MatchesActiveStep() const;
  void LogFinished() const;

  bool isActive_ = false;
  bool isInitialized_ = false;
  bool waiting_ = false;
  bool fired_ = false;
  engine::Subscription stepUpdated_;
  engine::SubscriptionBag events_;
};

}  // namespace Tillwright::Tutorial
