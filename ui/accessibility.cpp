/*
 * Hands the player's settings to the engine: the text scale to canvases in the given scene, the
 * motion choice to the motion library, which needs no scene.
 */
#include "ui/accessibility.h"

#include "engine/motion.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"

namespace Tillwright::UI {

void ApplyTextSize(engine::Scene& scene, Core::TextSize size) {
  const float scale = Core::TextScale(size);
  // Reaches just the canvases that exist at the time of the call.
  for (engine::Canvas* canvas : scene.FindObjectsOfType<engine::Canvas>(true))
    if (canvas->isRootCanvas() && canvas->followsTextSize) canvas->textScale = scale;
}

void ApplyReducedMotion(bool reduced) { engine::motion::SetReduced(reduced); }

void ApplyAccessibility(engine::Scene& scene) {
  Core::PlayerSettings settings = Core::PlayerSettings::Current();
  ApplyTextSize(scene, settings.TextSize);
  ApplyReducedMotion(settings.ReducedMotion);
}

}  // namespace Tillwright::UI
