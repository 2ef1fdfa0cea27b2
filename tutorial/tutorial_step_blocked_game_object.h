#pragma once
// Makes its object unusable during a window of tutorial steps: from the start step up to (not
// including) the end step, either by switching off its collider or by blocking its field cell.
#include <string>
#include <utility>

#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "tutorial/tutorial_types.h"

namespace engine {
class BoxCollider;
}

namespace Tillwright::Tutorial {

class TutorialStepBlockedGameObject : public engine::Component {
 public:
  static constexpr float kPollSeconds = 0.5f;

  TutorialStepBlockedGameObject() = default;
  // Configured at creation: the tutorial check runs as the component is created.
  TutorialStepBlockedGameObject(int startTutorial, int startStep, int endTutorial, int endStep,
                                TutorialStepBlockType type, std::string note = {})
      : startBlockTutorialId(startTutorial),
        startBlockStepId(startStep),
        endBlockTutorialId(endTutorial),
        endBlockStepId(endStep),
        description(std::move(note)),
        blockType(type) {}

  int startBlockTutorialId = 0;
  int startBlockStepId = 0;
  int endBlockTutorialId = 0;
  int endBlockStepId = 0;
  std::string description;  // for the designers
  TutorialStepBlockType blockType = TutorialStepBlockType::BoxCollider;

  bool IsActive() const { return isActive_; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  std::string Description() const override { return "TutorialStepBlockedGameObject"; }

 private:
  engine::Routine WaitForManager();
  void Check();
  void OnStepUpdated(int tutorial, int step);
  void StartBlocking();
  void StopBlocking();
  bool AtOrPastEnd(int tutorial, int step) const;

  bool isActive_ = false;
  bool checked_ = false;
  bool waiting_ = false;
  engine::Ref<engine::BoxCollider> collider_;
  engine::Ref<engine::Component> cell_;
  engine::Subscription stepUpdated_;
};

}  // namespace Tillwright::Tutorial
