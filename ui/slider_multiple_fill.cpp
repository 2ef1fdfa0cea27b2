/*
 * Keeps extra fill rectangles in step with a slider: each value change copies the anchors of the
 * slider's own fill onto them and zeroes their offset, so they span the same part.
 */
#include "ui/slider_multiple_fill.h"

#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"

namespace Tillwright::Manager::Canvas {

void SliderMultipleFill::Start() {
  if (auto* s = slider.Get()) valueChanged_ = s->onValueChanged.Subscribe([this](float) { SyncFills(); });
}

void SliderMultipleFill::SyncFills() {
  auto* s = slider.Get();
  engine::RectTransform* fill = s ? s->fillRect.Get() : nullptr;
  if (!fill) return;
  for (auto& other : otherFillRectTransforms)
    if (auto* r = other.Get()) {
      r->SetAnchors(fill->anchorMin(), fill->anchorMax());
      r->SetAnchoredPosition({0, 0});
    }
}

}  // namespace Tillwright::Manager::Canvas
