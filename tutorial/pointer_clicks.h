#pragma once
// Taps on scene objects, for tutorial buttons and click triggers: a press and a release on the
// same object, the interface first (what is drawn on top), then the world through the camera of
// the shown world. A press that moved far before its release is a drag, not a tap. Sampled at
// the start of each frame, before any game code reacts to the same tap.
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"

namespace Tillwright::Tutorial {

class PointerClicks {
 public:
  static constexpr float kMaxTapTravel = 40;  // screen pixels

  PointerClicks();
  ~PointerClicks();
  PointerClicks(const PointerClicks&) = delete;
  PointerClicks& operator=(const PointerClicks&) = delete;

  // The object hit, raised in the frame of the release.
  engine::Event<engine::GameObject*> OnPointerClick;

  // What a tap at this screen point hits: the topmost interface element (the widget it
  // belongs to, when it is part of one), else the nearest world object; nullptr when nothing.
  static engine::GameObject* ObjectAt(engine::Vec2 screen);
  // Whether `hit` is `object` or lies below it.
  static bool IsOnOrBelow(const engine::GameObject* hit, const engine::GameObject* object);

  void Sample();

 private:
  int hook_ = 0;
  engine::Ref<engine::GameObject> pressed_;
  engine::Vec2 pressPosition_{};
  double pressTime_ = 0;
};

}  // namespace Tillwright::Tutorial
