#pragma once
// Put on an object that a step hides: keeps it hidden while the step runs. Whatever shows the
// object meanwhile only changes the state it gets back when the step ends.
#include <string>

#include "engine/object.h"

namespace Tillwright::Tutorial {

class TutorialDisabledGameObject : public engine::Component {
 public:
  // Whether the object is to be active when the step ends.
  bool StateAfterTutorial = false;

  // Records the object's own state; from now on every activation is held down.
  void Arm();

  void OnEnable() override;
  std::string Description() const override { return "TutorialDisabledGameObject"; }

 private:
  bool armed_ = false;
};

}  // namespace Tillwright::Tutorial
