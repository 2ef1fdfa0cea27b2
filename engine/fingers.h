#pragma once
// Touch gestures over the single pointer: the pointer is the one finger. Enough for cameras
// that follow a dragging finger.
#include "engine/math.h"

namespace engine {

class Camera;

class Fingers {
 public:
  // Fingers in use this frame: 1 while the pointer is held and in its release frame, else 0.
  static int Count();
  // Screen centre of the fingers in use (the pointer position), and where it was last frame.
  // In the frame a finger goes down both are its press position, so a press never jumps.
  static Vec2 ScreenCenter();
  static Vec2 LastScreenCenter();
  static Vec2 ScreenDelta();

  // The world movement that matches a screen movement at a depth in front of the camera.
  static Vec3 ScreenToWorldDelta(const Camera& camera, Vec2 lastScreen, Vec2 screen, float depth);
  // The same, measured on the horizontal plane y = planeY (zero when a ray misses the plane).
  static Vec3 ScreenToWorldDeltaOnPlane(const Camera& camera, Vec2 lastScreen, Vec2 screen,
                                        float planeY);
  // This frame's finger movement in the world at a depth; zero when no finger is in use.
  static Vec3 WorldDelta(const Camera& camera, float depth);
};

}  // namespace engine
