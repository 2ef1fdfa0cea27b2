/*
 * Answers whether a widget is drawn, how opaque it is and whether a tap can hit it, by combining
 * its own switches with its nearest canvas and the canvas groups above.
 */
#include "engine/ui/graphic.h"

#include "engine/scene.h"

#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Graphic::Awake() { RectTransform::Ensure(*gameObject()); }

RectTransform* Graphic::rectTransform() const { return RectTransform::Ensure(*gameObject()); }

Canvas* Graphic::canvas() const {
  long long epoch = gameObject()->scene()->LayoutEpoch(*gameObject());
  // A null result is kept too, so an object without a canvas searches again only when the epoch
  // moves.
  if (canvasEpoch_ != epoch) {
    canvas_ = gameObject()->GetComponentInParent<Canvas>();
    canvasEpoch_ = epoch;
  }
  return canvas_;
}

float Graphic::EffectiveAlpha() const {
  return Clamp01(color.a) * CanvasGroup::EffectiveAlpha(gameObject());
}

bool Graphic::IsDrawn() const {
  if (!isActiveAndEnabled()) return false;
  Canvas* c = canvas();
  return c && c->IsVisible();
}

bool Graphic::IsRaycastable() const {
  return raycastTarget && IsDrawn() && CanvasGroup::EffectiveBlocksRaycasts(gameObject()) &&
         CanvasGroup::EffectiveAlpha(gameObject()) > 0;
}

}  // namespace engine
