#pragma once
// Points the canvases that draw with a world camera at the camera of the world shown.
#include <vector>

#include "core/game_state.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/single_instance.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine

namespace Tillwright::Manager::Canvas {

class CanvasManager : public engine::Component, public engine::SingleInstance<CanvasManager> {
 public:
    ~CanvasManager() override;

  // Configured.
  std::vector<engine::Ref<engine::Canvas>> canvasList;
  engine::Ref<engine::Camera> fieldCamera;
  engine::Ref<engine::Camera> farmCamera;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void GameStateChanged(GameState state);

 private:
  void Subscribe();
  engine::Subscription gameStateSubscription_;
};

}  // namespace Tillwright::Manager::Canvas
