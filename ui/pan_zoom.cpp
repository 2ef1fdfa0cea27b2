/*
 * Turns the pointer and its scroll wheel into camera movement. The orthographic cameras share a
 * base that measures drags in world space and clamps the zoom; the perspective one meets the
 * pointer's ray with a horizontal plane instead. Each pan remembers the point grabbed at the press
 * and shifts the camera to bring it back under the pointer.
 */
#include "ui/pan_zoom.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/pointer.h"
#include "engine/scene.h"
#include "engine/tween.h"

namespace Tillwright::Manager {

using engine::Vec2;
using engine::Vec3;

namespace {

engine::Camera* Resolve(const engine::Ref<engine::Camera>& configured, const engine::Component& self) {
  if (engine::Camera* c = configured.Get()) return c;
  return self.GetComponent<engine::Camera>();
}

// The world point under the pointer on the camera's near plane (an orthographic camera's
// x and z don't depend on the depth).
Vec3 WorldPoint(const engine::Camera& camera, Vec2 screen) {
  return camera.ScreenToWorldPoint(screen, camera.nearClipPlane);
}

}  // namespace

// A positive increment zooms in. With limits 1 and 8, size 5 and increment 1 give 4, while size
// 1.5 stops at 1.
void PanZoom::Zoom(engine::Camera& camera, float increment, float zoomOutMin, float zoomOutMax) {
  camera.orthographicSize = engine::Clamp(camera.orthographicSize - increment, zoomOutMin, zoomOutMax);
}

// Writes delta only when it returns true. The start point stays fixed through the hold, since the
// caller's camera move already counts in the next reading: grabbed at x 10 with the pointer now
// over 7, delta is 3, and after that move the pointer is over 10 again.
bool PanZoom::DragDelta(engine::Camera& camera, Vec3& delta) {
  const engine::Pointer& p = engine::Pointer::Current();
  if (p.IsPressedThisFrame()) {
    touchStart_ = WorldPoint(camera, p.Position());
    dragging_ = true;
  } else if (p.IsReleasedThisFrame()) {
    dragging_ = false;
  } else if (p.IsHeld() && dragging_) {
    delta = touchStart_ - WorldPoint(camera, p.Position());
    return true;
  }
  return false;
}

void PanZoom_FarmCamera::Update(float) {
  engine::Camera* cam = Resolve(Camera, *this);
  if (!IsActive || !cam || !cam->isActiveAndEnabled()) return;
  const engine::Pointer& p = engine::Pointer::Current();
  if (Vec3 d; DragDelta(*cam, d)) cam->transform().Translate({d.x, 0, d.z});
  Zoom(*cam, p.ScrollDelta(), zoomOutMin, zoomOutMax);
}

void PanZoom_FieldCamera::Start() {
  if (engine::Camera* cam = Resolve(Camera, *this)) {
    // The starting z replaces any configured lower limit, so ZUpperLimit takes effect only if it
    // lies above that z.
    StartPosition = cam->transform().position();
    ZLowerLimit = StartPosition.z;
  }
}

void PanZoom_FieldCamera::Update(float) {
  engine::Camera* cam = Resolve(Camera, *this);
  if (!IsActive || !cam || !cam->isActiveAndEnabled()) return;
  const engine::Pointer& p = engine::Pointer::Current();
  if (Vec3 d; DragDelta(*cam, d)) {
    engine::Transform& t = cam->transform();
    Vec3 pos = t.position();
    if (AllowVerticalMovement) pos.x += d.x;
    // Clamped rather than switched off at the limit, so the camera can always pan back.
    float z = pos.z + d.z;
    // With limits 10 and 30, z 12 and a delta of -5 give 7, which is held at 10.
    if (z < ZLowerLimit) z = ZLowerLimit;
    if (ZUpperLimit > ZLowerLimit && z > ZUpperLimit) z = ZUpperLimit;
    pos.z = z;
    t.SetPosition(pos);
  }
  Zoom(*cam, p.ScrollDelta(), zoomOutMin, zoomOutMax);
}

// A configured camera comes first, then the tagged object's, then the one on this object.
void PanPerspective::Start() {
  if (cam) return;
  if (engine::GameObject* tagged = gameObject()->scene()->FindWithTag("FarmCamera"))
    cam = tagged->GetComponent<engine::Camera>();
  if (!cam) cam = GetComponent<engine::Camera>();
}

// Solves origin.y + t * direction.y = groundZ. From height 92 with direction.y -0.5 and the plane
// at 42, t is -50 / -0.5 = 100. A ray almost parallel to the plane, or a plane behind the origin,
// gives false and leaves out as it was.
bool PanPerspective::GroundPoint(Vec2 screen, Vec3& out) const {
  engine::Camera* c = cam.Get();
  if (!c) return false;
  engine::Ray ray = c->ScreenPointToRay(screen);
  if (std::abs(ray.direction.y) < 1e-6f) return false;
  float t = (groundZ - ray.origin.y) / ray.direction.y;
  if (t < 0) return false;
  out = ray.GetPoint(t);
  return true;
}

void PanPerspective::Update(float) {
  engine::Camera* c = cam.Get();
  if (!c) return;
  const engine::Pointer& p = engine::Pointer::Current();
  if (p.IsPressedThisFrame()) {
    // A press that misses the plane clears the flag, so the hold after it can't pan from an older
    // point.
    hasStart_ = GroundPoint(p.Position(), touchStart_);
  } else if (p.IsHeld() && hasStart_) {
    Vec3 now;
    if (!GroundPoint(p.Position(), now)) return;
    Vec3 d = touchStart_ - now;
    c->transform().Translate({d.x, 0, d.z});
  }
}

// The distance is relative: an object at local y 20 swings between 20 and 120, half a second each
// way.
void PointerMovement::Start() {
  engine::tween::MoveLocalY(transform(), 100, 0.5f)
      .SetRelative()
      .SetLoops(-1, engine::tween::LoopType::Yoyo);
}

}  // namespace Tillwright::Manager
