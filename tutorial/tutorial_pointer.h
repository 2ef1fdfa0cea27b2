#pragma once
// The pointer arrow: bounces over one target, or travels along several in a loop. Interface
// targets are followed in canvas space; world targets through the camera of the shown world,
// hidden while the player moves the camera and put back once the finger is lifted.
#include <vector>

#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Camera;
class Image;
}  // namespace engine

namespace Tillwright::Tutorial {

class TutorialPointer : public engine::Component {
 public:
  static constexpr float kBounceDistance = 100;
  static constexpr float kBounceDuration = 1;
  static constexpr float kTourDuration = 2;  // one round along every target

  // Configured parts.
  engine::Ref<engine::Image> pointerImage;
  engine::Vec2 offset{0, 160};  // added to the place of a single target

  const std::vector<engine::Ref<engine::GameObject>>& Targets() const { return targetGameObjects_; }
  const std::vector<engine::Vec2>& ViewPortPositions() const { return viewPortPositions_; }
  bool IsWorldSpace() const { return isWorldSpace_; }
  bool IsVisible() const { return isVisible_; }

  void Setup(const std::vector<engine::GameObject*>& targets, bool worldSpace);
  void Remove();
  // Places the arrow on the targets as the camera shows them on a canvas of that size.
  void UpdatePositions(engine::Camera* camera, engine::Vec2 canvasSize);

  void Update(float dt) override;
  void OnDestroy() override;
  std::string Description() const override { return "TutorialPointer"; }

 private:
  void OnCameraMoving();
  void KillTweens();
  void Bounce();
  void SetArrowShown(bool shown);
  static engine::Camera* CurrentCamera();
  engine::Vec2 CanvasSize() const;

  std::vector<engine::Ref<engine::GameObject>> targetGameObjects_;
  std::vector<engine::Vec2> viewPortPositions_;
  bool isWorldSpace_ = false;
  bool isVisible_ = false;
  bool updatePosNextFrame_ = false;
  engine::Subscription cameraMoving_;
};

}  // namespace Tillwright::Tutorial
