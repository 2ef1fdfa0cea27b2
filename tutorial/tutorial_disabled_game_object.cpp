#include "tutorial/tutorial_disabled_game_object.h"

namespace Tillwright::Tutorial {

void TutorialDisabledGameObject::Arm() {
  StateAfterTutorial = gameObject()->activeSelf();
  armed_ = true;
}

void TutorialDisabledGameObject::OnEnable() {
  if (!armed_) return;  // the activation that came with attaching
  StateAfterTutorial = true;
  gameObject()->SetActive(false);
}

}  // namespace Tillwright::Tutorial
