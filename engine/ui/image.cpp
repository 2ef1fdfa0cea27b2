/*
 * Sets an image's fill, sprite and native size.
 */
#include "engine/ui/image.h"

#include <cmath>

#include "engine/ui/rect_transform.h"

namespace engine {

void Image::SetFillAmount(float amount) {
  fillAmount_ = std::isnan(amount) ? 0.0f : Clamp01(amount);
}

void Image::SetSprite(const Sprite& s) {
  spriteName = s.name;
  sprite = s;
}

void Image::SetSprite(const std::string& name) {
  spriteName = name;
  // The old sprite's size must not outlive its name; SetNativeSize does nothing until a sized
  // Sprite is set.
  sprite.reset();
}

void Image::SetNativeSize() {
  if (sprite && sprite->size) rectTransform()->SetSize(*sprite->size);
}

}  // namespace engine
