/*
 * Slides its own object between two configured local positions, each move taking one second from
 * wherever it is.
 */
#include "ui/ui_fog_controller.h"

#include "engine/tween.h"

namespace Tillwright::Manager::Canvas {

void UiFogController::CoverScreen() { engine::tween::MoveLocal(transform(), CoverScreenPosition, 1); }
void UiFogController::RevealScreen() { engine::tween::MoveLocal(transform(), RevealScreenPosition, 1); }

}  // namespace Tillwright::Manager::Canvas
