/*
 * Moves a camera's object with finger drags and lets it glide to rest. Once the game has started,
 * LateUpdate turns the fingers' screen movement into a world movement, adds it to remainingDelta
 * and spends part of that sum each frame, so the object trails the finger. FingersInUse decides
 * whether the touch counts as a drag, and Limit, overridden for farm and field, bounds the
 * resulting position.
 */
#include "ui/drag_camera.h"

#include <algorithm>
#include <cmath>

#include "core/game_manager.h"
#include "engine/camera.h"
#include "engine/fingers.h"
#include "engine/pointer.h"
#include "engine/ui/ui_input.h"
#include "ui/input_manager.h"

namespace Tillwright::Manager {

using engine::Vec2;
using engine::Vec3;

void FingerFilter::AddFinger(int finger) {
  if (std::find(fingers.begin(), fingers.end(), finger) == fingers.end()) fingers.push_back(finger);
}

void FingerFilter::RemoveFinger(int finger) { std::erase(fingers, finger); }

Vec3 ScreenDepth::Convert(const engine::Camera& camera, Vec2 lastScreen, Vec2 screen) const {
  if (conversion == Conversion::HorizontalPlane)
    return engine::Fingers::ScreenToWorldDeltaOnPlane(camera, lastScreen, screen, planeY);
  return engine::Fingers::ScreenToWorldDelta(camera, lastScreen, screen, distance);
}

void DragCamera::Start() {
  auto* game = Games::GameManager::Instance();
  if (!game) return;
  startedSubscription_ = game->OnGameStarted.Subscribe([this] { HandleGameStarted(); });
  // Made after the start (a world built later): don't wait for an event that has passed.
  if (game->GameStarted()) HandleGameStarted();
}

void DragCamera::OnDestroy() { startedSubscription_.Reset(); }

void DragCamera::HandleGameStarted() {
  started_ = true;
  InputManager* input = nullptr;
  if (auto* game = Games::GameManager::Instance())
    input = game->GetManagerService().GetManager<InputManager>();
  if (!input) input = InputManager::Instance();
  input_ = input;
}

engine::Camera* DragCamera::DragCameraComponent() const { return GetComponent<engine::Camera>(); }

int DragCamera::FingersInUse() {
  int count = engine::Fingers::Count();
  if (count == 0) return 0;
  if (Use.ignoreStartedOverGui && pressStartedOverUi_) return 0;
  // In manual mode a drag needs finger 0 on the list.
  if (Use.filter == FingerFilter::Mode::ManuallyAddedFingers &&
      std::find(Use.fingers.begin(), Use.fingers.end(), 0) == Use.fingers.end())
    return 0;
  // Zero accepts any number of fingers; with 2, neither one finger nor three will drag.
  if (Use.requiredFingerCount > 0 && count != Use.requiredFingerCount) return 0;
  return count;
}

void DragCamera::LateUpdate(float dt) {
  const engine::Pointer& pointer = engine::Pointer::Current();
  // Recorded ahead of the early returns, so a press that began on the interface is still known as
  // such after the finger slides off it.
  if (pointer.IsPressedThisFrame())
    pressStartedOverUi_ = engine::UiInput::IsOverUi(pointer.PressPosition());
  if (!started_) return;
  // A world object being dragged follows the finger; the world must stay put under it.
  if (InputManager* input = input_.Get(); input && (input->OverUi() || input->IsDragging())) return;
  engine::Camera* cam = DragCameraComponent();
  if (!cam || !cam->enabled()) return;

  bool fingerDown = FingersInUse() > 0;
  Vec3 delta{};
  if (fingerDown)
    delta = screenDepth.Convert(*cam, engine::Fingers::LastScreenCenter(), engine::Fingers::ScreenCenter());

  engine::Transform& t = transform();
  Vec3 p0 = t.localPosition();
  // Negative because the camera moves against the finger to make the world follow it. This move
  // only measures the delta in local coordinates; the final position is computed from p0 again
  // below.
  t.Translate(-delta * sensitivity);
  remainingDelta += t.localPosition() - p0;

  // The share of remainingDelta spent this frame, independent of frame rate. Damping 10 with dt
  // 0.1 gives 1 - e^-1, about 0.63; negative damping spends everything at once.
  float factor = damping < 0 ? 1.0f : engine::Clamp01(1.0f - std::exp(-damping * dt));
  Vec3 remaining = Vec3::Lerp(remainingDelta, Vec3{}, factor);
  t.SetLocalPosition(Limit(p0 + remainingDelta - remaining));

  // After release, part of what was just spent is put back to lengthen the glide. From 10 units
  // with factor 0.63, 3.7 remain; inertia 0.5 raises that to 6.85. At inertia 1 the sum would not
  // shrink at all.
  if (!fingerDown && inertia > 0 && damping > 0)
    remaining = Vec3::Lerp(remaining, remainingDelta, inertia);
  remainingDelta = remaining;
}

engine::Camera* FarmDragCamera::DragCameraComponent() const {
  if (engine::Camera* c = FarmCamera.Get()) return c;
  return DragCamera::DragCameraComponent();
}

Vec3 FarmDragCamera::Limit(Vec3 p) const {
  return {engine::Clamp(p.x, MinXPosition, MaxXPosition), p.y,
          engine::Clamp(p.z, MinZPosition, MaxZPosition)};
}

// Sideways drags have no effect here, as x is pinned on every update.
Vec3 FieldDragCamera::Limit(Vec3 p) const {
  return {LockedXPosition, p.y, engine::Clamp(p.z, MinZPosition, MaxZPosition)};
}

}  // namespace Tillwright::Manager
