/*
 * Keeps a value within a range and shows it through the anchors of the fill and handle. Every
 * change, whether from a setter, a new limit or a drag, ends in Set, which clamps, stores, redraws
 * and then notifies. Drags become a fraction of the rectangle first.
 */
#include "engine/ui/slider.h"

#include <cmath>

#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Slider::SetMinValue(float v) {
  min_ = v;
  // The old value may now lie outside the range: lowering the maximum to 0.5 turns 0.8 into 0.5
  // and fires the event.
  Set(value_, true);
}

void Slider::SetMaxValue(float v) {
  max_ = v;
  Set(value_, true);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }

void Slider::Set(float v, bool notify) {
  if (std::isnan(v)) v = min_;
  // The limits may be given in reverse, so they are sorted before clamping.
  float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = Clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  bool changed = v != value_;
  value_ = v;
  // Runs even when the value stayed the same, since a new limit moves its fraction.
  UpdateVisuals();
  if (changed && notify) onValueChanged.Invoke(value_);
}

float Slider::normalizedValue() const {
  if (std::abs(max_ - min_) < 1e-12f) return 0;
  return Clamp01((value_ - min_) / (max_ - min_));
}

void Slider::SetNormalizedValue(float n) { SetValue(Lerp(min_, max_, Clamp01(n))); }

void Slider::DragTo(Vec2 screen) {
  if (!IsInteractable()) return;
  RectTransform* rt = gameObject()->GetComponent<RectTransform>();
  if (!rt) return;
  Rect r = rt->GetWorldRect();
  Canvas* c = rt->canvas();
  Vec2 p = c ? c->ScreenToCanvasPoint(screen) : screen;
  float n = 0;
  switch (direction) {
    case Direction::LeftToRight: n = r.width > 0 ? (p.x - r.x) / r.width : 0; break;
    case Direction::RightToLeft: n = r.width > 0 ? 1 - (p.x - r.x) / r.width : 0; break;
    // Canvas y grows downwards, so it is flipped: in a rectangle at y 100 with height 200, a tap
    // at 150 gives 0.75.
    case Direction::BottomToTop: n = r.height > 0 ? 1 - (p.y - r.y) / r.height : 0; break;
    case Direction::TopToBottom: n = r.height > 0 ? (p.y - r.y) / r.height : 0; break;
  }
  SetNormalizedValue(n);
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  Vec2 fmin{0, 0}, fmax{1, 1}, h{n, 0.5f};
  switch (direction) {
    case Direction::LeftToRight: fmax.x = n; break;
    case Direction::RightToLeft: fmin.x = 1 - n; h = {1 - n, 0.5f}; break;
    case Direction::BottomToTop: fmax.y = n; h = {0.5f, n}; break;
    case Direction::TopToBottom: fmin.y = 1 - n; h = {0.5f, 1 - n}; break;
  }
  if (RectTransform* f = fillRect.Get()) f->SetAnchors(fmin, fmax);
  if (RectTransform* hr = handleRect.Get()) {
    bool horizontal = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    // Both anchors meet at the value along the slider and span the parent across it.
    hr->SetAnchors(horizontal ? Vec2{h.x, 0} : Vec2{0, h.y}, horizontal ? Vec2{h.x, 1} : Vec2{1, h.y});
  }
}

}  // namespace engine
