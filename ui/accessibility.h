#pragma once
// The player's accessibility choices put into effect: the text size on every canvas, reduced
// motion for the tweening library and the looks.
#include "presentation/player_settings.h"

namespace engine {
class Scene;
}

namespace Tillwright::UI {

void ApplyTextSize(engine::Scene& scene, Core::TextSize size);
void ApplyReducedMotion(bool reduced);
// Both from the settings file, at the start of a run.
void ApplyAccessibility(engine::Scene& scene);

}  // namespace Tillwright::UI
