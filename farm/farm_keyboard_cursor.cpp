/*
 * Works out what the keyboard cursor can stand on in the farm view. Targets turns box colliders of
 * clickable objects under the farm root into a world point, a tap point and a screen rectangle,
 * using the farm camera's projection. BringIntoView then moves the camera through the input
 * manager when a tap point lies outside the middle of the screen.
 */
#include "farm/farm_keyboard_cursor.h"

#include <algorithm>

#include "core/game_manager.h"
#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "ui/clickable.h"
#include "ui/input_manager.h"

namespace Farm {

namespace {
using Tillwright::UI::KeyboardTarget;

// The walk starts at the object itself, so the root counts as below itself.
bool Below(const engine::GameObject* g, const engine::GameObject* root) {
  for (; g; g = g->parent())
    if (g == root) return true;
  return false;
}

// IClickable is a separate base beside Component, as in FarmBuildingController, so each component
// is cross-cast to find it.
bool Clickable(engine::GameObject* g) {
  for (engine::Component* c : g->GetComponents<engine::Component>())
    if (dynamic_cast<Tillwright::Manager::IClickable*>(c)) return true;
  return false;
}
}  // namespace

bool FarmKeyboardCursor::IsShown() const {
  auto* game = Tillwright::Manager::Games::GameManager::Instance();
  return game && game->GetGameState() == Tillwright::GameState::Farm && farmCamera && farmRoot;
}

std::vector<KeyboardTarget> FarmKeyboardCursor::Targets() const {
  std::vector<KeyboardTarget> out;
  engine::Camera* cam = farmCamera.Get();
  engine::GameObject* root = farmRoot.Get();
  if (!cam || !root) return out;
  const engine::CameraProjection proj = cam->Projection();
  for (engine::BoxCollider* box : gameObject()->scene()->FindObjectsOfType<engine::BoxCollider>()) {
    engine::GameObject* g = box->gameObject();
    if (!box->enabled() || !g->activeInHierarchy() || !Below(g, root) || !Clickable(g)) continue;
    const engine::Transform& t = g->transform();
    engine::Vec3 centre = t.TransformPoint(box->center);
    engine::Vec3 s = proj.ProjectToScreen(centre);
    // Without a positive depth the centre gives no usable tap point, so the box is dropped before
    // its corners are projected.
    if (s.z <= 0) continue;
    // All eight corners are projected because rotation and perspective can put any of them at the
    // edge. The start values lie far outside the screen, so the first corner replaces them.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (float dx : {-0.5f, 0.5f})
      for (float dy : {-0.5f, 0.5f})
        for (float dz : {-0.5f, 0.5f}) {
          engine::Vec3 corner = t.TransformPoint(box->center + engine::Vec3{box->size.x * dx, box->size.y * dy, box->size.z * dz});
          engine::Vec3 p = proj.ProjectToScreen(corner);
          x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        }
    // The world point is put at height 0, while the tap point stays on the projected centre of the
    // box.
    out.push_back({g->name(), {centre.x, 0, centre.z}, {s.x, s.y}, {x0, y0, x1 - x0, y1 - y0}});
  }
  return out;
}

void FarmKeyboardCursor::BringIntoView(const KeyboardTarget& target) {
  const float w = engine::Screen::width(), h = engine::Screen::height();
  // On a screen 1000 wide and 2000 high, the camera stays put for x between 120 and 880 and y
  // between 400 and 1440.
  if (target.tap.x > w * 0.12f && target.tap.x < w * 0.88f && target.tap.y > h * 0.2f && target.tap.y < h * 0.72f)
    return;
  if (auto* input = Tillwright::Manager::InputManager::Instance()) input->MoveCamera(target.world);
}

FarmKeyboardCursor* AddFarmKeyboardCursor(engine::Scene& scene, engine::Camera* farmCamera, engine::GameObject* farmRoot) {
  auto* cursor = scene.CreateObject("FarmKeyboardCursor")->AddComponent<FarmKeyboardCursor>();
  // Until both references are set, IsShown answers false and Targets returns an empty list.
  cursor->farmCamera = farmCamera;
  cursor->farmRoot = farmRoot;
  return cursor;
}

}  // namespace Farm
