/*
 * Pressing fires the click handlers only while the button is interactable.
 */
#include "engine/ui/button.h"

namespace engine {

bool Button::Press() {
  if (!IsInteractable()) return false;
  onClick.Invoke();
  return true;
}

}  // namespace engine
