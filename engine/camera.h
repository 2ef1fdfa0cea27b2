#pragma once
// Cameras and the screen they project onto.
//
// Coordinates:
//   world     x right, y up, z forward; a camera looks along its transform's forward (+z).
//   viewport  x, y in 0..1 from the BOTTOM-LEFT of the screen, z = depth along the view
//             direction in world units.
//   screen    pixels with the origin at the TOP-LEFT, y down (what the front ends and the
//             headless driver speak); z, where present, is the same depth as the viewport's.
#include <cmath>
#include <vector>

#include "engine/object.h"
#include "engine/physics.h"

namespace engine {

// The size of the window in pixels, set by the front end; one per Runtime, 1080x1920 (the
// portrait reference screen) until set.
class Screen {
 public:
  static constexpr float kReferenceWidth = 1080;
  static constexpr float kReferenceHeight = 1920;
  static float width();
  static float height();
  static Vec2 size() { return {width(), height()}; }
  static void SetSize(float width, float height);
};

// Everything needed to project with one camera, captured once. Input, world panels, flyers
// and the renderer all project through this, so they agree to the pixel; a renderer takes one
// per frame and projects its vertices with ProjectToScreen.
struct CameraProjection {
  Vec3 position;
  Quat rotation;
  Quat inverseRotation;
  bool orthographic = false;
  float orthographicSize = 5;
  float tanHalfFov = 0.57735f;
  float aspect = Screen::kReferenceWidth / Screen::kReferenceHeight;
  float nearClip = 0.3f;
  float farClip = 1000;
  Vec2 screen{Screen::kReferenceWidth, Screen::kReferenceHeight};

  // Camera space: x right, y up, z = depth along the view direction.
  Vec3 WorldToView(Vec3 world) const { return inverseRotation.Rotate(world - position); }
  Vec3 ViewToWorld(Vec3 view) const { return position + rotation.Rotate(view); }
  // Inline: the window projects every corner of the world with it.
  [[gnu::always_inline]] Vec3 ViewToViewport(Vec3 v) const {
    float halfH = orthographic ? orthographicSize : SafeDepth(v.z) * tanHalfFov;
    float halfW = halfH * aspect;
    return {0.5f + v.x / (2 * halfW), 0.5f + v.y / (2 * halfH), v.z};
  }
  // Keeps divisions finite for points on the camera plane; the sign keeps "behind" behind.
  static float SafeDepth(float z) {
    if (std::abs(z) >= 1e-6f) return z;
    return z < 0 ? -1e-6f : 1e-6f;
  }
  Vec3 ViewportToView(Vec3 viewport) const;
  Vec3 ViewportToScreen(Vec3 v) const { return {v.x * screen.x, (1 - v.y) * screen.y, v.z}; }
  Vec3 ScreenToViewport(Vec3 s) const;

  Vec3 WorldToViewport(Vec3 world) const { return ViewToViewport(WorldToView(world)); }
  Vec3 ViewportToWorld(Vec3 viewport) const { return ViewToWorld(ViewportToView(viewport)); }
  // {screen x, screen y, depth}; depth <= 0 means behind the camera.
  Vec3 ProjectToScreen(Vec3 world) const { return ViewportToScreen(WorldToViewport(world)); }
  Vec3 ScreenToWorld(Vec3 screenAndDepth) const {
    return ViewportToWorld(ScreenToViewport(screenAndDepth));
  }
  // From the near plane through the point, as picking expects.
  Ray ViewportPointToRay(Vec2 viewport) const;
  Ray ScreenPointToRay(Vec2 screenPoint) const;
  // World units per screen pixel at a depth (vertical), for sizing things drawn in the world.
  float WorldUnitsPerPixel(float depth) const;
};

class Camera : public Component {
 public:
  bool orthographic = false;
  float orthographicSize = 5;  // half the view height in world units
  float fieldOfView = 60;      // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor{0.45f, 0.7f, 0.9f, 1};

  float aspect() const;
  CameraProjection Projection() const;

  Vec3 WorldToViewportPoint(Vec3 world) const { return Projection().WorldToViewport(world); }
  Vec3 ViewportToWorldPoint(Vec3 viewport) const { return Projection().ViewportToWorld(viewport); }
  Vec3 WorldToScreenPoint(Vec3 world) const { return Projection().ProjectToScreen(world); }
  Vec3 ScreenToWorldPoint(Vec3 screenAndDepth) const {
    return Projection().ScreenToWorld(screenAndDepth);
  }
  Vec3 ScreenToWorldPoint(Vec2 screen, float depth) const {
    return ScreenToWorldPoint(Vec3{screen.x, screen.y, depth});
  }
  Vec3 ScreenToViewportPoint(Vec3 s) const { return Projection().ScreenToViewport(s); }
  Vec3 ViewportToScreenPoint(Vec3 v) const { return Projection().ViewportToScreen(v); }
  Ray ScreenPointToRay(Vec2 screen) const { return Projection().ScreenPointToRay(screen); }
  Ray ViewportPointToRay(Vec2 viewport) const { return Projection().ViewportPointToRay(viewport); }
  Vec3 ProjectToScreen(Vec3 world) const { return Projection().ProjectToScreen(world); }

  // The camera set with SetMain while it lives and is enabled, else the first enabled camera
  // tagged "MainCamera" in the current scene; nullptr when there is none. Per Runtime.
  static Camera* main();
  static void SetMain(Camera* camera);
  // Enabled cameras of active objects in the current scene, in hierarchy order.
  static std::vector<Camera*> allCameras();
};

}  // namespace engine
