/*
 * Switches a widget's whole object on and off, with isVisible_ remembering the state so that
 * repeated calls do nothing.
 */
#include "ui/ui_panel_component.h"

namespace Tillwright::Manager::Canvas {

void UIPanelComponent::Awake() {
  isVisible_ = false;
  gameObject()->SetActive(false);
}

void UIPanelComponent::Show() {
  if (isVisible_) return;
  isVisible_ = true;
  gameObject()->SetActive(true);
}

void UIPanelComponent::Hide() {
  if (!isVisible_) return;
  isVisible_ = false;
  gameObject()->SetActive(false);
}

}  // namespace Tillwright::Manager::Canvas
