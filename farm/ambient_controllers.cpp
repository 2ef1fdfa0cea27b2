/*
 * Drives small motions from the frame time; each component works alone and changes only a
 * transform or its own timers.
 */
#include "farm/ambient_controllers.h"

#include <algorithm>

namespace Farm {

void WindmillRotationController::Update(float dt) {
  constexpr float kStep = 0.02f;
  accumulated_ += dt;
  // With 0.05 s gathered, two steps run and 0.01 s is kept for the next frame.
  while (accumulated_ >= kStep) {
    accumulated_ -= kStep;
    // Time is used up even while inactive, so switching on again brings no burst of saved-up
    // turns.
    if (!IsActive) continue;
    if (auto* fan = Fan.Get())
      fan->transform().SetLocalRotation(fan->transform().localRotation() *
                                        engine::Quat::FromEuler({0, FanRotationSpeed, 0}));
  }
}

void CarShakingController::Start() {
  engine::Vec3 s = transform().localScale();
  shake_ = engine::tween::ScaleY(transform(), s.y * 0.95f, 0.2f).SetLoops(-1, engine::tween::LoopType::Yoyo).SetLink(this);
}

void FishMovementController::Start() {
  startPosition = transform().position();
  target = startPosition;
}

void FishMovementController::Update(float dt) {
  if (timeToReachTarget <= 0) return;
  t += dt / timeToReachTarget;
  // The clamp keeps the fish at its target once t passes 1.
  float k = std::clamp(t, 0.0f, 1.0f);
  transform().SetPosition(startPosition + (target - startPosition) * k);
}

void FishMovementController::SetDestination(engine::Vec3 destination, float time) {
  t = 0;
  startPosition = transform().position();
  target = destination;
  timeToReachTarget = time;
}

void DayLightScript::Update(float dt) {
  if (!IsRunning) return;
  RunningTimer += dt;
  if (RunningTimer < TickDurationSeconds) return;
  engine::Vec3 e = transform().localEulerAngles();
  transform().SetLocalEulerAngles({e.x + ShadowLengthTickSize, e.y + MovementTickSize, e.z});
  // Starts again from zero, so a long frame gives one tick and its extra time is dropped.
  RunningTimer = 0;
}

}  // namespace Farm
