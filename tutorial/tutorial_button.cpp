/*
 * Listens to the tutorial manager's taps while enabled and finishes its step when one lands on its
 * object or on something below it. Init sets the step; both Init and enabling try to subscribe, so
 * a manager that was absent at one call can be picked up at the other.
 */
#include "tutorial/tutorial_button.h"

#include "engine/log.h"
#include "tutorial/pointer_clicks.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_step_template.h"

namespace Tillwright::Tutorial {

void TutorialButton::Init(TutorialStepTemplate& step) {
  step_ = &step;
  Listen();
}

void TutorialButton::Listen() {
  // Keeps a single subscription however often this is called, so one tap is not handled twice.
  if (clicks_.Active()) return;
  auto* manager = TutorialManager::Instance();
  if (!manager) return;
  clicks_ = manager->Clicks().OnPointerClick.Subscribe([this](engine::GameObject* hit) {
    if (isActiveAndEnabled() && PointerClicks::IsOnOrBelow(hit, gameObject())) OnPointerClick();
  });
}

void TutorialButton::OnPointerClick() {
  TutorialStepTemplate* step = step_.Get();
  // Without a step, before Init or once the step is gone, a tap does nothing.
  if (!step) return;
  engine::Log::Debug("Tutorial step " + std::to_string(step->StepId) + " finished with " + gameObject()->name() + "!");
  step->FinishStep();
}

void TutorialButton::OnEnable() { Listen(); }
void TutorialButton::OnDisable() { clicks_.Reset(); }
void TutorialButton::OnDestroy() { clicks_.Reset(); }

}  // namespace Tillwright::Tutorial
