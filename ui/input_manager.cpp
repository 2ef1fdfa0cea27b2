#include "ui/input_manager.h"

#include "core/game_manager.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/motion.h"
#include "engine/pointer.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/ui_input.h"

namespace Tillwright::Manager {

using engine::Vec2;
using engine::Vec3;

Vec3 InputManager::FocusOffsetFor(Vec3 cameraEuler, float height) {
  Vec3 forward = engine::Quat::FromEuler(cameraEuler).Rotate({0, 0, 1});
  // A camera that doesn't look down can't centre a ground point: stay above it.
  if (forward.y > -1e-4f) return {0, height, 0};
  float along = height / -forward.y;
  return {-forward.x * along, height, -forward.z * along};
}

template <typename T>
std::vector<InputManager::Held<T>> InputManager::Collect(engine::GameObject* obj) {
  std::vector<Held<T>> out;
  if (!obj) return out;
  for (T* item : obj->GetComponents<T>())
    if (auto* c = dynamic_cast<engine::Component*>(item)) out.push_back({engine::Ref<engine::Component>(c), item});
  return out;
}

void InputManager::Awake() {
  if (!ClaimInstance()) return;
}

void InputManager::OnDestroy() {
  ReleaseInstance();
  stateSubscription_.Reset();
  focusTween_.Kill();
}

engine::Camera* InputManager::ActiveCamera() const { return camera_.Get(); }

IClickable* InputManager::Selected() const { return selected_.Get(); }

void InputManager::Register() {
  dragables_.clear();
  SetInitialized(true);
  auto* game = Games::GameManager::Instance();
  if (!game) {
    engine::Log::Debug("InputManager: no game manager; a world change must be handed over directly");
    return;
  }
  stateSubscription_ =
      game->OnGameStateChanged.Subscribe([this](GameState s) { HandleGameStateChanged(s); });
}

void InputManager::HandleGameStateChanged(GameState state) {
  bool farm = state == GameState::Farm || state == GameState::FarmStory;
  camera_ = farm ? farmCamera : fieldCamera;
  if (engine::Camera* cam = camera_.Get()) lastCameraPosition_ = cam->transform().position();
  else engine::Log::Warning(std::string("InputManager: no camera for ") + GameStateName(state));
  inputAllowed_ = true;
}

void InputManager::MoveCamera(Vec3 position) {
  engine::Camera* cam = camera_.Get();
  if (!cam) {
    engine::Log::Warning("InputManager: MoveCamera without an active camera");
    return;
  }
  // A new focus replaces one still running, so the flag ends with the last move.
  focusTween_.Kill();
  isCameraMoving_ = true;
  Vec3 target{position.x + focusOffset.x, focusOffset.y, position.z + focusOffset.z};
  engine::Ref<engine::Camera> moved(cam);
  // Reduced motion: no flight, the view is there almost at once.
  const float duration = engine::motion::Reduced() ? kReducedFocusDuration : kFocusDuration;
  focusTween_ = engine::tween::Move(cam->transform(), target, duration).OnComplete([this, moved] {
    if (engine::Camera* c = moved.Get()) lastCameraPosition_ = c->transform().position();
    isCameraMoving_ = false;
  });
}

void InputManager::TestUi(Vec2 position) {
  std::vector<engine::Graphic*> hits;
  if (graphicRaycasters.empty()) {
    hits = engine::GraphicRaycaster::RaycastAll(position);
  } else {
    for (auto& raycaster : graphicRaycasters) {
      engine::GraphicRaycaster* r = raycaster.Get();
      if (!r) continue;
      hits = r->Raycast(position);
      if (!hits.empty()) break;
    }
  }
  overUi_ = !hits.empty();
}

void InputManager::TestWorld(Vec2 position) {
  engine::Camera* cam = camera_.Get();
  engine::RaycastHit hit;
  if (!cam || !engine::Physics::Raycast(cam->ScreenPointToRay(position), kRayLength, layerMask, &hit)) {
    overClickable_ = false;
    return;
  }
  engine::GameObject* obj = hit.gameObject();
  clickables_ = Collect<IClickable>(obj);
  if (!isDragging_) dragables_ = Collect<IDragable>(obj);
  overClickable_ = true;
}

void InputManager::Deselect() {
  if (IClickable* s = selected_.Get()) s->Deselect();
}

void InputManager::ClickCheck(Vec2 position) {
  clickPosition_ = position;
  bool isTap = clickDuration_ <= maxTimeForClick;
  if (!overUi_ && isTap) Deselect();
  if (!isTap) return;
  if (!overUi_ && overClickable_) {
    // Handlers may destroy what was hit: work on a copy and skip the dead.
    auto items = clickables_;
    for (auto& held : items) {
      IClickable* item = held.Get();
      if (!item) continue;
      Deselect();
      selected_ = held;
      item->Select();
      if (held.Get()) item->Clicked();
      if (held.Get()) SelectClickableEvent.Invoke(item);
    }
  }
  OnClick.Invoke(position, overUi_);
}

void InputManager::Update(float dt) {
  // The UI answers taps whether or not a world is on show yet.
  const engine::Pointer& pointer = engine::Pointer::Current();
  Vec2 position = pointer.Position();
  if (!inputAllowed_) {
    engine::UiInput::Current().Process();
    return;
  }

  // A focus whose camera went away ends without its callback.
  if (isCameraMoving_ && !focusTween_.IsActive()) isCameraMoving_ = false;

  clickPosition_ = position;
  // Hit tests only while the pointer touches (a resting mouse means nothing on a touch game);
  // the answers stay those of the last contact.
  const bool touching = pointer.IsPressedThisFrame() || pointer.IsHeld() || pointer.IsReleasedThisFrame();
  if (touching) TestUi(position);
  // After the UI test, so a button that closes its popup can't turn its own tap into a world tap.
  engine::UiInput::Current().Process();
  if (touching) TestWorld(position);

  if (pointer.IsPressedThisFrame()) {
    cameraStartedMoving_ = false;
    clickDuration_ = 0;
    if (!isDragging_ && !dragables_.empty()) {
      isDragging_ = true;
      auto items = dragables_;
      for (auto& held : items)
        if (IDragable* d = held.Get()) d->DragStarted();
    }
  } else if (pointer.IsHeld()) {
    clickDuration_ += dt;
    if (engine::Camera* cam = camera_.Get()) {
      Vec3 now = cam->transform().position();
      if ((now - lastCameraPosition_).SqrLength() >= 1e-10f && !isCameraMoving_ && !overUi_) {
        cameraStartedMoving_ = true;
        OnCameraMoving.Invoke();
        lastCameraPosition_ = now;
      }
    }
    if (isDragging_) {
      auto items = dragables_;
      for (auto& held : items)
        if (IDragable* d = held.Get()) d->Dragged();
    }
  } else if (pointer.IsReleasedThisFrame()) {
    ClickCheck(position);
    if (isDragging_) {
      isDragging_ = false;
      auto items = dragables_;
      for (auto& held : items)
        if (IDragable* d = held.Get()) d->DragEnd();
    }
    cameraStartedMoving_ = false;
  }

  if (!isDragging_) dragables_.clear();
}

}  // namespace Tillwright::Manager
