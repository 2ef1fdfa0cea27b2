/*
 * Tells a widget that acts from one that refuses; only its own flag differs, so both never hold at
 * once.
 */
#include "engine/ui/selectable.h"

#include "engine/ui/canvas_group.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && CanvasGroup::EffectiveInteractable(gameObject());
}

bool Selectable::IsRefusing() const {
  return !interactable && isActiveAndEnabled() && CanvasGroup::EffectiveInteractable(gameObject());
}

}  // namespace engine
