#pragma once
// Puts the authored step triggers and step blockers on the scene objects they name: on the
// objects there are when the tutorial has loaded, when a level is shown and when a step starts,
// and on every field object as it is initialised (boxes and workers appear during play).
#include <functional>
#include <string>
#include <unordered_map>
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
  // What has been put on which object, by object and binding; an entry whose object is gone
  // counts for nothing.
  struct AppliedKey {
    const engine::GameObject* object;
    int binding;
    bool operator==(const AppliedKey&) const = default;
  };
  struct AppliedHash {
    size_t operator()(const AppliedKey& k) const {
      return std::hash<const void*>()(k.object) ^ (std::hash<int>()(k.binding) * 0x9e3779b97f4a7c15ull);
    }
  };
  std::unordered_map<AppliedKey, engine::Ref<engine::GameObject>, AppliedHash> applied_;
  static constexpr size_t kFirstSweep = 64;
  size_t sweepAt_ = kFirstSweep;
  engine::SubscriptionBag subscriptions_;
};

}  // namespace Tillwright::Tutorial
