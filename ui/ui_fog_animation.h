#pragma once
// One cloud puff of a transition: grows in, covers its cell for a moment and fades away.
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace Tillwright::LoadingScreens {

class UIFogAnimation : public engine::Component {
 public:
  // Configured (found on the object when empty).
  engine::Ref<engine::RectTransform> RectTransform;
  engine::Ref<engine::Image> Image;

  // Hidden, small and faint until Init.
  void Awake() override;
  void Init(engine::Vec2 position);

 private:
  engine::Routine Puff();
  engine::Image* Img();
};

}  // namespace Tillwright::LoadingScreens
