#pragma once
// A pointer over a farm object: bobs up and down for ever and keeps facing the farm camera.
#include "engine/object.h"

namespace engine {
class Camera;
}

namespace Tillwright::Manager::Canvas {

class UIPointerController : public engine::Component {
 public:
  // Configured: the camera of the farm.
  engine::Ref<engine::Camera> farmCamera;

  void Start() override;
  void Update(float dt) override;
};

}  // namespace Tillwright::Manager::Canvas
