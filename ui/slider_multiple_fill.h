#pragma once
// A slider drawn with several fills that grow together (a bar with a highlight strip).
#include <vector>

#include "engine/event.h"
#include "engine/object.h"

namespace engine {
class RectTransform;
class Slider;
}  // namespace engine

namespace Tillwright::Manager::Canvas {

class SliderMultipleFill : public engine::Component {
 public:
  // Configured.
  engine::Ref<engine::Slider> slider;
  std::vector<engine::Ref<engine::RectTransform>> otherFillRectTransforms;

  void Start() override;
  void OnDestroy() override { valueChanged_.Reset(); }
  // Gives every extra fill the anchors of the slider's own fill.
  void SyncFills();

 private:
  engine::Subscription valueChanged_;
};

}  // namespace Tillwright::Manager::Canvas
