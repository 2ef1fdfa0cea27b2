#pragma once
// The farm's small ambient motions: a turning windmill fan, a cart that sways on its springs,
// a fish that swims to where it is sent, and a sun that moves the shadows on.
#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween.h"

namespace Farm {

class WindmillRotationController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Fan;
  float FanRotationSpeed = 1;  // degrees per step
  bool IsActive = true;
  // Steps at a fixed 50 a second, as the physics would.
  void Update(float dt) override;
  std::string Description() const override { return "WindmillRotationController"; }

 private:
  float accumulated_ = 0;
};

class CarShakingController : public engine::Component {
 public:
  void Start() override;
  std::string Description() const override { return "CarShakingController"; }

 private:
  engine::tween::Tween shake_;
};

class FishMovementController : public engine::Component {
 public:
  float t = 0;
  engine::Vec3 startPosition{};
  engine::Vec3 target{};
  float timeToReachTarget = 1;

  void Start() override;
  void Update(float dt) override;
  void SetDestination(engine::Vec3 destination, float time);
  std::string Description() const override { return "FishMovementController"; }
};

class DayLightScript : public engine::Component {
 public:
  bool IsRunning = false;
  float TickDurationSeconds = 1;
  float ShadowLengthTickSize = 0;
  float MovementTickSize = 0;
  float RunningTimer = 0;
  void Update(float dt) override;
  std::string Description() const override { return "DayLightScript"; }
};

}  // namespace Farm
