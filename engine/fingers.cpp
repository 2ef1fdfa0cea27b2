/*
 * Turns the current pointer's state into a finger count, a screen movement and the matching world
 * movement. The world versions project the old and new screen points through one camera projection
 * and subtract, so they return a displacement, not a position.
 */
#include "engine/fingers.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/pointer.h"

namespace engine {

int Fingers::Count() {
  const Pointer& p = Pointer::Current();
  return (p.IsHeld() || p.IsReleasedThisFrame()) ? 1 : 0;
}

Vec2 Fingers::ScreenCenter() { return Pointer::Current().Position(); }

Vec2 Fingers::LastScreenCenter() {
  const Pointer& p = Pointer::Current();
  return p.IsPressedThisFrame() ? p.Position() : p.LastPosition();
}

Vec2 Fingers::ScreenDelta() {
  if (Count() == 0) return {};
  return ScreenCenter() - LastScreenCenter();
}

Vec3 Fingers::ScreenToWorldDelta(const Camera& camera, Vec2 lastScreen, Vec2 screen, float depth) {
  CameraProjection p = camera.Projection();
  return p.ScreenToWorld({screen.x, screen.y, depth}) -
         p.ScreenToWorld({lastScreen.x, lastScreen.y, depth});
}

Vec3 Fingers::ScreenToWorldDeltaOnPlane(const Camera& camera, Vec2 lastScreen, Vec2 screen,
                                        float planeY) {
  CameraProjection p = camera.Projection();
  auto hit = [&](Vec2 s, Vec3& out) {
    Ray r = p.ScreenPointToRay(s);
    // A ray nearly parallel to the plane would divide by almost zero below.
    if (std::abs(r.direction.y) < 1e-6f) return false;
    float t = (planeY - r.origin.y) / r.direction.y;
    // The plane lies behind the ray's start: origin y 10, direction y 0.5 and planeY 0 give t =
    // -20.
    if (t < 0) return false;
    out = r.GetPoint(t);
    return true;
  };
  Vec3 a, b;
  if (!hit(lastScreen, a) || !hit(screen, b)) return {};
  return b - a;
}

Vec3 Fingers::WorldDelta(const Camera& camera, float depth) {
  if (Count() == 0) return {};
  return ScreenToWorldDelta(camera, LastScreenCenter(), ScreenCenter(), depth);
}

}  // namespace engine
