/*
 * Starts the slide to the shown or hidden height; IsActive is left as it is, since SetActivate
 * stores it separately.
 */
#include "ui/canvas_panel_component.h"

#include "engine/tween.h"

namespace Tillwright::Manager::Canvas {

void CanvasPanelComponent::Activate() { engine::tween::MoveLocalY(transform(), ShowPosition.y, 1); }

void CanvasPanelComponent::Deactivate() { engine::tween::MoveLocalY(transform(), HidePosition.y, 1); }

}  // namespace Tillwright::Manager::Canvas
