#pragma once
// The input manager: turns the single pointer into taps on world objects, drags of world
// objects and "the camera is moving" reports, and tells taps on the UI from taps into the
// world. It knows the camera of the world on show.
//
// Camera rig: the field and farm cameras look down at the ground from above and behind, with
// the default rotation kDefaultCameraEuler (pitched 50 degrees down, looking along +z) at
// kDefaultCameraHeight above the ground (y = 0). MoveCamera puts the camera at
// (target.x + focusOffset.x, focusOffset.y, target.z + focusOffset.z): the height is absolute,
// so a target on the ground ends in the middle of the view. A rig with another rotation or
// height sets focusOffset = FocusOffsetFor(itsEuler, itsHeight).
#include <cstddef>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/manager.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/tween.h"
#include "engine/single_instance.h"
#include "ui/clickable.h"

namespace engine {
class Camera;
class GraphicRaycaster;
}  // namespace engine

namespace Tillwright::Manager {

class InputManager : public engine::Component, public ManagerBase, public engine::SingleInstance<InputManager> {
 public:
  static constexpr engine::Vec3 kDefaultCameraEuler{50, 0, 0};
  static constexpr float kDefaultCameraHeight = 20;
  static constexpr float kRayLength = 100;
  static constexpr float kFocusDuration = 0.7f;
  static constexpr float kReducedFocusDuration = 0.05f;

  // Camera offset that centres a ground point for a camera with this rotation at this height.
  static engine::Vec3 FocusOffsetFor(engine::Vec3 cameraEuler, float height);

  // Settings.
  float maxTimeForClick = 0.15f;  // a press held longer is no tap
  // The canvases to test, in order; empty tests every canvas of the scene (topmost first).
  // UiInput plays the part of the event system.
  std::vector<engine::Ref<engine::GraphicRaycaster>> graphicRaycasters;
  int layerMask = engine::Physics::kAllLayers;  // layers of tappable world objects
  engine::Vec3 focusOffset = FocusOffsetFor(kDefaultCameraEuler, kDefaultCameraHeight);
  // The cameras of the two worlds (the scene set-up fills them).
  engine::Ref<engine::Camera> fieldCamera;
  engine::Ref<engine::Camera> farmCamera;

  engine::Event<> OnCameraMoving;
  engine::Event<engine::Vec2, bool> OnClick;  // pointer position, over the UI
  engine::Event<IClickable*> SelectClickableEvent;

  bool InputAllowed() const { return inputAllowed_; }
  bool OverUi() const { return overUi_; }
  bool OverClickable() const { return overClickable_; }
  bool IsDragging() const { return isDragging_; }
  bool IsCameraMoving() const { return isCameraMoving_; }
  engine::Vec2 ClickPosition() const { return clickPosition_; }
  bool CameraStartedMoving() const { return cameraStartedMoving_; }
  engine::Camera* ActiveCamera() const;
  IClickable* Selected() const;

  void Register() override;
  // Focuses the active camera on a ground position with one tween.
  void MoveCamera(engine::Vec3 position);
  // The world on show changed: take its camera and let input through.
  void HandleGameStateChanged(GameState state);

  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;
  std::string Description() const override { return "InputManager"; }

 private:
  // A component found through one of its interfaces; the Ref says whether it still lives.
  template <typename T>
  struct Held {
    engine::Ref<engine::Component> owner;
    T* item = nullptr;
    T* Get() const { return owner ? item : nullptr; }
  };
  template <typename T>
  static std::vector<Held<T>> Collect(engine::GameObject* obj);

  void TestUi(engine::Vec2 position);
  void TestWorld(engine::Vec2 position);
  void ClickCheck(engine::Vec2 position);
  void Deselect();

  bool inputAllowed_ = false;
  bool overUi_ = false;
  bool overClickable_ = false;
  bool isDragging_ = false;
  bool isCameraMoving_ = false;
  bool cameraStartedMoving_ = false;
  engine::Vec2 clickPosition_{};
  engine::Ref<engine::Camera> camera_;
  std::vector<Held<IClickable>> clickables_;
  std::vector<Held<IDragable>> dragables_;
  float clickDuration_ = 0;
  engine::Vec3 lastCameraPosition_{};
  Held<IClickable> selected_;
  engine::tween::Tween focusTween_;
  engine::Subscription stateSubscription_;
};

}  // namespace Tillwright::Manager
