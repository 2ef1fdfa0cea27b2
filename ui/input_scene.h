#pragma once
// Scene set-up of the input manager: one call makes it under the game manager's object.
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "ui/input_manager.h"

namespace engine {
class Camera;
class GraphicRaycaster;
class Scene;
}  // namespace engine

namespace Tillwright::Manager {

struct InputSettings {
  engine::Ref<engine::Camera> fieldCamera;
  engine::Ref<engine::Camera> farmCamera;
  int layerMask = engine::Physics::kAllLayers;
  float maxTimeForClick = 0.15f;
  engine::Vec3 focusOffset =
      InputManager::FocusOffsetFor(InputManager::kDefaultCameraEuler, InputManager::kDefaultCameraHeight);
  std::vector<engine::Ref<engine::GraphicRaycaster>> graphicRaycasters;  // empty: every canvas
};

// An "InputManager" object below gameManagerObject carrying the manager (the game manager
// registers it with the others).
InputManager* BuildInputManager(engine::Scene& scene, engine::GameObject* gameManagerObject,
                                const InputSettings& settings = {});

}  // namespace Tillwright::Manager
