/*
 * Converts between world, viewport and screen pixels, and keeps two values per Runtime: the screen
 * size and the chosen main camera. A Camera holds settings; Projection() combines them with its
 * transform and the current screen size into a CameraProjection, which does the arithmetic and
 * does not follow later changes. Screen points pass through viewport and camera space on their way
 * to the world.
 */
#include "engine/camera.h"

#include <cmath>

#include "engine/runtime.h"
#include "engine/runtime_local.h"

namespace engine {
namespace {

struct ScreenState {
  Vec2 size{Screen::kReferenceWidth, Screen::kReferenceHeight};
};
RuntimeLocal<ScreenState>& Screens() {
  static RuntimeLocal<ScreenState> s;
  return s;
}

struct CameraState {
  Ref<Camera> main;
};
RuntimeLocal<CameraState>& Cameras() {
  static RuntimeLocal<CameraState> s;
  return s;
}

Vec2 CurrentScreen() {
  if (auto* s = Screens().Find()) return s->size;
  return {Screen::kReferenceWidth, Screen::kReferenceHeight};
}

}  // namespace

float Screen::width() { return CurrentScreen().x; }
float Screen::height() { return CurrentScreen().y; }
void Screen::SetSize(float width, float height) {
  // At least one pixel each way, because both sizes serve as divisors here and in the aspect
  // ratio.
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  Screens().Get().size = {width, height};
}

// Inverse of ViewToViewport. With orthographicSize 5 and aspect 0.5625, viewport (1, 1) lands at x
// = 2.8125, y = 5 whatever the depth; in perspective the half height grows with vp.z.
Vec3 CameraProjection::ViewportToView(Vec3 vp) const {
  float halfH = orthographic ? orthographicSize : vp.z * tanHalfFov;
  float halfW = halfH * aspect;
  return {(vp.x - 0.5f) * 2 * halfW, (vp.y - 0.5f) * 2 * halfH, vp.z};
}

Vec3 CameraProjection::ScreenToViewport(Vec3 s) const {
  return {s.x / screen.x, 1 - s.y / screen.y, s.z};
}

Ray CameraProjection::ViewportPointToRay(Vec2 vp) const {
  Vec3 nearPoint = ViewportToWorld({vp.x, vp.y, nearClip});
  if (orthographic) return Ray(nearPoint, rotation.Rotate({0, 0, 1}));
  // Perspective rays fan out from the camera position, so any depth on the ray gives the
  // direction; depth 1 is used.
  return Ray(nearPoint, ViewportToWorld({vp.x, vp.y, 1}) - position);
}

Ray CameraProjection::ScreenPointToRay(Vec2 s) const {
  Vec3 vp = ScreenToViewport({s.x, s.y, 0});
  return ViewportPointToRay({vp.x, vp.y});
}

float CameraProjection::WorldUnitsPerPixel(float depth) const {
  float halfH = orthographic ? orthographicSize : depth * tanHalfFov;
  return 2 * halfH / screen.y;
}

float Camera::aspect() const {
  Vec2 s = CurrentScreen();
  return s.x / s.y;
}

CameraProjection Camera::Projection() const {
  CameraProjection p;
  const Transform& t = transform();
  p.position = t.position();
  p.rotation = t.rotation();
  p.inverseRotation = p.rotation.Inverse();
  p.orthographic = orthographic;
  p.orthographicSize = orthographicSize;
  // Above zero because the half height is a divisor, below 180 because the tangent runs off at 90
  // degrees. 60 gives tan(30°) = 0.57735.
  float fov = Clamp(fieldOfView, 0.01f, 179.0f);
  p.tanHalfFov = std::tan(fov * kDeg2Rad * 0.5f);
  p.screen = CurrentScreen();
  p.aspect = p.screen.x / p.screen.y;
  p.nearClip = nearClipPlane;
  p.farClip = farClipPlane;
  return p;
}

Camera* Camera::main() {
  Runtime* rt = Runtime::CurrentOrNull();
  if (!rt) return nullptr;
  // A chosen camera that is disabled is passed over but not forgotten, so it is main again once
  // enabled.
  if (auto* st = Cameras().Find())
    if (Camera* c = st->main.Get(); c && c->isActiveAndEnabled()) return c;
  for (Camera* c : allCameras())
    if (c->gameObject()->tag() == "MainCamera") return c;
  return nullptr;
}

void Camera::SetMain(Camera* camera) {
  if (!Runtime::CurrentOrNull()) return;
  Cameras().Get().main = camera;
}

std::vector<Camera*> Camera::allCameras() {
  std::vector<Camera*> out;
  Runtime* rt = Runtime::CurrentOrNull();
  if (!rt) return out;
  for (Camera* c : rt->GetScene().FindObjectsOfType<Camera>())
    if (c->enabled()) out.push_back(c);
  return out;
}

}  // namespace engine
