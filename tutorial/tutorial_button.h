#pragma once
// Put on a step's clickable object while the step runs: a tap on the object finishes the step.
#include <string>

#include "engine/event.h"
#include "engine/object.h"

namespace Tillwright::Tutorial {

class TutorialStepTemplate;

class TutorialButton : public engine::Component {
 public:
  TutorialStepTemplate* Step() const { return step_.Get(); }
  void Init(TutorialStepTemplate& step);

  // A tap reached the object.
  void OnPointerClick();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  std::string Description() const override { return "TutorialButton"; }

 private:
  void Listen();
  engine::Ref<TutorialStepTemplate> step_;
  engine::Subscription clicks_;
};

}  // namespace Tillwright::Tutorial
