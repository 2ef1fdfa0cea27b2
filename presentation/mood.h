#pragma once
// Ambient life in the worlds: birds crossing now and then, leaves dropping from trees, a
// bird's gentle bob and grass that faces the farm camera. None of it touches the game state.
#include <cstddef>
#include <string>
#include <vector>

#include "core/manager.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/single_instance.h"

namespace engine {
class Camera;
}  // namespace engine

namespace Mood {

struct BirdMovementData {
  engine::Ref<engine::GameObject> StartPosition;
  engine::Ref<engine::GameObject> EndPosition;
  float MovementDuration = 6;
  std::string BirdPrefab;  // template address; its root carries a BirdMovementController
};

// Releases a bird every TimerDuration seconds while active.
class BirdController : public engine::Component {
 public:
  float TimerDuration = 12;
  std::vector<BirdMovementData> BirdMovementDatas;
  bool IsActive = false;
  float RunningTimer = 0;

  void Activate() { IsActive = true; }
  void Deactivate() { IsActive = false; }
  // One bird on a random path; nullptr when there is nothing to release.
  engine::GameObject* ReleaseBird();

  void Update(float dt) override;
  std::string Description() const override { return "BirdController"; }
};

// Flies one bird from start to end and removes it on arrival.
class BirdMovementController : public engine::Component {
 public:
  void Init(engine::Vec3 start, engine::Vec3 end, float duration);
  std::string Description() const override { return "BirdMovementController"; }
};

// Bobs its object up and down on Perlin noise (the bird's body below the mover).
class BirdMovementNoise : public engine::Component {
 public:
  float elapsedTime = 0;
  float perlinNoise = 0;
  float RandomShift = 0;
  float multiplier = 0.4f;

  void Start() override;
  void Update(float dt) override;
  std::string Description() const override { return "BirdMovementNoise"; }
};

// On a tree: drops a leaf each time the timer passes TimerIntercept.
class FallingLeavesAnimator : public engine::Component {
 public:
  float TimerIntercept = 3;
  std::vector<std::string> FallingLeaves;  // leaf template addresses

  float Timer() const { return timer_; }
  void Update(float dt) override;
  std::string Description() const override { return "FallingLeavesAnimator"; }

 private:
  float timer_ = 0;
};

// One leaf: after a while it shrinks away and is removed.
class FallingLeaveController : public engine::Component {
 public:
  static constexpr float kLifetime = 4;
  static constexpr float kShrinkDuration = 0.3f;

  void Start() override;
  std::string Description() const override { return "FallingLeaveController"; }
};

// Turns its object once to the farm camera's rotation.
class GrassTowardsCamera : public engine::Component {
 public:
  engine::Ref<engine::Camera> farmCamera;  // empty: the camera tagged "FarmCamera"

  void Start() override;
  std::string Description() const override { return "GrassTowardsCamera"; }
};

class MoodManager : public engine::Component, public Tillwright::Manager::ManagerBase, public engine::SingleInstance<MoodManager> {
 public:

  void Register() override;
  void Awake() override;
  void OnDestroy() override;
  std::string Description() const override { return "MoodManager"; }

 private:
};

}  // namespace Mood
