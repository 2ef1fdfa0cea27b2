#pragma once
// Puts the authored step triggers and step blockers on the scene objects they name: on the
// objects there are when the tutorial has loaded, when a level is shown and when a step starts,
// and on every field object as it is initialised (boxes and workers appear during play).
#include <string>
#include <utility>
#include <vector>

#include "engine/event.h"
#include "engine/object.h"
#include "tutorial/tutorial_content.h"

namespace Tillwright::Tutorial {

class TutorialStepTriggerComponent;

class TutorialSceneBinder : public engine::Component {
 public:
  std::vector<TriggerBinding> triggers;
  std::vector<BlockerBinding> blockers;

  // Binds every object of the scene now.
  void BindScene();
  // Binds one object; returns the triggers it put on it.
  std::vector<TutorialStepTriggerComponent*> BindObject(engine::GameObject* object);

  void Start() override;
  void OnDestroy() override;
  std::string Description() const override { return "TutorialSceneBinder"; }

 private:
  void Listen();
  bool Bindable(engine::GameObject* object) const;
  TutorialStepTriggerComponent* AttachTrigger(engine::GameObject* object, size_t binding);
  void AttachBlocker(engine::GameObject* object, size_t binding);
  bool StepPending(int tutorialId, int stepId) const;
  bool Applied(engine::GameObject* object, int binding);
  static bool NameMatches(const std::string& name, const std::string& wanted);

  bool listening_ = false;
  std::vector<std::pair<engine::Ref<engine::GameObject>, int>> applied_;
  engine::SubscriptionBag subscriptions_;
};

}  // namespace Tillwright::Tutorial
