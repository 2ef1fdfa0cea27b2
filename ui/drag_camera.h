#pragma once
// Cameras dragged by the finger: the farm camera within an x/z rectangle, the field camera
// along z only. They run in LateUpdate, after every normal update of the frame (the input
// manager has then decided whether the pointer is over the UI), and stay idle until the game
// has started. A drag camera whose Camera is disabled does not move, nor does one while the
// input manager drags a world object (a worker dragged on the field keeps the field still).
#include <cstddef>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Camera;
}

namespace Tillwright::Manager {

class InputManager;

// Which fingers a drag camera listens to. The single pointer is finger 0.
struct FingerFilter {
  enum class Mode { AllFingers, ManuallyAddedFingers };
  Mode filter = Mode::AllFingers;
  // A press that began on the UI doesn't drag the world, even once it leaves the UI.
  bool ignoreStartedOverGui = true;
  int requiredFingerCount = 0;  // 0: any number
  std::vector<int> fingers;     // ManuallyAddedFingers: the fingers handed over

  void AddFinger(int finger);
  void RemoveFinger(int finger);
  void RemoveAllFingers() { fingers.clear(); }
};

// How a movement on the screen becomes a movement in the world.
struct ScreenDepth {
  enum class Conversion { FixedDistance, HorizontalPlane };
  // On the ground plane by default, so the ground under the finger stays under it.
  Conversion conversion = Conversion::HorizontalPlane;
  float distance = 10;  // FixedDistance: depth in front of the camera
  float planeY = 0;     // HorizontalPlane: height of the plane

  engine::Vec3 Convert(const engine::Camera& camera, engine::Vec2 lastScreen,
                       engine::Vec2 screen) const;
};

class DragCamera : public engine::Component {
 public:
  FingerFilter Use;
  ScreenDepth screenDepth;
  float sensitivity = 1;
  float damping = -1;  // negative: no smoothing
  float inertia = 0;   // 0..1
  engine::Vec3 remainingDelta{};

  void AddFinger(int finger) { Use.AddFinger(finger); }
  void RemoveFinger(int finger) { Use.RemoveFinger(finger); }
  void RemoveAllFingers() { Use.RemoveAllFingers(); }

  bool Started() const { return started_; }
  // Play has begun: start dragging and find the input manager.
  void HandleGameStarted();

  void Start() override;
  void LateUpdate(float dt) override;
  void OnDestroy() override;

 protected:
  virtual engine::Vec3 Limit(engine::Vec3 localPosition) const = 0;
  virtual engine::Camera* DragCameraComponent() const;

 private:
  // Fingers that pass the filter this frame (0 or 1 with the single pointer).
  int FingersInUse();

  bool started_ = false;
  bool pressStartedOverUi_ = false;
  engine::Ref<InputManager> input_;
  engine::Subscription startedSubscription_;
};

class FarmDragCamera : public DragCamera {
 public:
  engine::Ref<engine::Camera> FarmCamera;  // empty: the camera on this object
  float MinXPosition = -10;
  float MaxXPosition = 10;
  float MinZPosition = -10;
  float MaxZPosition = 10;

  std::string Description() const override { return "FarmDragCamera"; }

 protected:
  engine::Vec3 Limit(engine::Vec3 p) const override;
  engine::Camera* DragCameraComponent() const override;
};

class FieldDragCamera : public DragCamera {
 public:
  float LockedXPosition = 0;
  float MinZPosition = -10;
  float MaxZPosition = 10;

  // The level sets how far the camera may go (its camera movement limit).
  void SetAxisLimits(float max) { MaxZPosition = max; }

  std::string Description() const override { return "FieldDragCamera"; }

 protected:
  engine::Vec3 Limit(engine::Vec3 p) const override;
};

}  // namespace Tillwright::Manager
