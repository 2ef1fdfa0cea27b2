#pragma once
// Decorations of a loading screen: they pop in one after another and fly out to the sides.
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

namespace Tillwright::LoadingScreens {

class LoadingScreenObject : public engine::Component {
 public:
  // Configured.
  engine::Ref<engine::RectTransform> RectTransform;
  float RotationSpeed = 1;
  engine::Vec3 Rotation;  // degrees per second at speed 1

  // Turns by Rotation x RotationSpeed x the frame time.
  void Rotate();
  // Flies one screen size away from the centre on each axis, on the side it is on, in a second.
  void MoveOut(engine::Vec2 screenSize);
};

class LoadingScreenAnimation : public engine::Component {
 public:
  // Configured.
  float durationPerObject = 0.3f;
  float waitPerObject = 0.1f;
  std::vector<engine::Ref<engine::RectTransform>> loadingScreenObjects;
  engine::Ref<engine::GameObject> safetyObject;  // carried
  engine::Ref<engine::Canvas> loadingCanvas;

  // The decorations start at scale 0.
  void Start() override { Prepare(); }
  void StartFadeIn();
  void StartFadeOut();

 private:
  void Prepare();
  engine::Routine FadeIn();
  bool prepared_ = false;
};

// One screen size away from the centre on each axis, on the side `from` is on.
engine::Vec2 AwayFromCentre(engine::Vec2 from, engine::Vec2 size);

}  // namespace Tillwright::LoadingScreens
