#include "tutorial/pointer_clicks.h"

#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/pointer.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/selectable.h"
#include "ui/input_manager.h"

namespace Tillwright::Tutorial {

PointerClicks::PointerClicks() {
  auto* rt = engine::Runtime::CurrentOrNull();
  if (!rt) return;
  engine::Pointer::Current();  // its own sample hook first, so this one sees the fresh frame
  hook_ = rt->AddHook(engine::FramePhase::InputSample, [this](float) { Sample(); });
}

PointerClicks::~PointerClicks() {
  if (auto* rt = engine::Runtime::CurrentOrNull(); rt && hook_) rt->RemoveHook(hook_);
}

engine::GameObject* PointerClicks::ObjectAt(engine::Vec2 screen) {
  auto hits = engine::GraphicRaycaster::RaycastAll(screen);
  if (!hits.empty()) {
    // A tap on a button's picture or caption is a tap on the button.
    engine::GameObject* top = hits.front()->gameObject();
    for (engine::GameObject* g = top; g; g = g->parent())
      if (g->GetComponent<engine::Selectable>()) return g;
    return top;
  }
  auto* input = Manager::InputManager::Instance();
  engine::Camera* camera = input ? input->ActiveCamera() : nullptr;
  if (!camera) camera = engine::Camera::main();
  if (!camera) return nullptr;
  int mask = input ? input->layerMask : engine::Physics::kAllLayers;
  float length = Manager::InputManager::kRayLength;
  engine::RaycastHit hit;
  if (!engine::Physics::Raycast(camera->ScreenPointToRay(screen), length, mask, &hit)) return nullptr;
  return hit.gameObject();
}

bool PointerClicks::IsOnOrBelow(const engine::GameObject* hit, const engine::GameObject* object) {
  if (!object) return false;
  for (const engine::GameObject* g = hit; g; g = g->parent())
    if (g == object) return true;
  return false;
}

void PointerClicks::Sample() {
  const engine::Pointer& p = engine::Pointer::Current();
  if (p.IsPressedThisFrame()) {
    pressed_ = ObjectAt(p.Position());
    pressPosition_ = p.Position();
    pressTime_ = engine::Time::time;
    return;
  }
  if (!p.IsReleasedThisFrame()) return;
  engine::GameObject* pressed = pressed_.Get();
  pressed_ = nullptr;
  if (!pressed) return;
  if ((p.Position() - pressPosition_).Length() > kMaxTapTravel) return;
  // A world object takes a tap only as short as the input manager's: held longer, it was not
  // tapped (a box stays closed), so the step it finishes must wait too. Buttons take any press.
  if (engine::GraphicRaycaster::RaycastAll(p.Position()).empty()) {
    auto* input = Manager::InputManager::Instance();
    float limit = input ? input->maxTimeForClick : 0.15f;
    // The input manager counts the frames after the press; one frame of slack for the order.
    if (engine::Time::time - pressTime_ > limit + engine::Time::deltaTime + 1e-4) return;
  }
  engine::GameObject* released = ObjectAt(p.Position());
  if (released != pressed) return;
  OnPointerClick.Invoke(released);
}

}  // namespace Tillwright::Tutorial
