#pragma once
// Base of the UI widgets that are drawn (Image, Text) and can be hit by a tap.
#include "engine/object.h"

namespace engine {

class Canvas;
class RectTransform;

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  // Derived classes that override Awake call this one first.
  void Awake() override;

  // The object's rectangle (added when missing, so builders can lay out before activation).
  RectTransform* rectTransform() const;
  // The nearest canvas above (or on) the object.
  Canvas* canvas() const;

  // The colour's alpha times that of the canvas groups above: what the player sees.
  float EffectiveAlpha() const;
  // Drawn now: active, enabled, and on a visible canvas.
  bool IsDrawn() const;
  // Takes part in UI hit tests now: drawn, a raycast target, and the canvas groups above
  // block raycasts and are not fully transparent. The colour's own alpha does not matter, so
  // an invisible full-screen image can still catch taps.
  bool IsRaycastable() const;

 private:
  // canvas(), found again only when the hierarchy changed (see Scene::LayoutEpoch).
  mutable Canvas* canvas_ = nullptr;
  mutable long long canvasEpoch_ = -1;
};

}  // namespace engine
