#pragma once
// A coloured rectangle or sprite, optionally filled partly (bars, timers, radial clocks).
#include <optional>
#include <string>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
  // fillOrigin per method: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
  // Radial360 0 bottom, 1 right, 2 top, 3 left.
  enum FillOrigin { kLeft = 0, kRight = 1, kBottom = 0, kTop = 1 };

  std::string spriteName;  // empty: a plain coloured rectangle
  std::optional<Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1 (NaN counts as 0).
  void SetFillAmount(float amount);
  void SetSprite(const Sprite& s);
  void SetSprite(const std::string& name);
  // Sizes the rectangle to the sprite, when its size is known.
  void SetNativeSize();

 private:
  float fillAmount_ = 1;
};

}  // namespace engine
