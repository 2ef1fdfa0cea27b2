/*
 * Turns the active cells of the current grid into keyboard targets, scrolls the field camera along
 * Z to bring a target into view, and reads the cell back from the current target. The coordinates
 * travel in the target's name: CellName writes them, Targets stores them and CurrentCell parses
 * them, so writer and parser must keep one format.
 */
#include "field/field_keyboard_cursor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "core/game_manager.h"
#include "engine/camera.h"
#include "engine/scene.h"
#include "field/cell_controller.h"
#include "field/field_manager.h"
#include "field/grid_controller.h"
#include "ui/drag_camera.h"

namespace Field {

namespace {
using Tillwright::UI::KeyboardTarget;
}

std::string FieldKeyboardCursor::CellName(int x, int y) { return std::to_string(x) + "," + std::to_string(y); }

bool FieldKeyboardCursor::IsShown() const {
  auto* game = Tillwright::Manager::Games::GameManager::Instance();
  auto* field = Tillwright::Manager::Games::FieldManager::Instance();
  return game && game->GetGameState() == Tillwright::GameState::Field && field && field->CurrentLevel() && CurrentGrid() &&
         fieldCamera;
}

std::vector<KeyboardTarget> FieldKeyboardCursor::Targets() const {
  std::vector<KeyboardTarget> out;
  GridController* grid = CurrentGrid();
  engine::Camera* cam = fieldCamera.Get();
  if (!grid || !cam) return out;
  const engine::CameraProjection proj = cam->Projection();
  for (const auto& ref : grid->GridCells) {
    CellController* cell = ref.Get();
    if (!cell || !cell->gameObject()->activeInHierarchy()) continue;
    engine::Vec3 c = cell->transform().position();
    CellController* next = grid->FindByPosition(cell->X + 1, cell->Y);
    if (!next) next = grid->FindByPosition(cell->X - 1, cell->Y);
    // Half the X distance to a neighbour in the same row is the cell's half size: centres at 2 and
    // 3.2 give 0.6. A cell without such a neighbour takes 0.5.
    float h = next ? std::abs(next->transform().position().x - c.x) * 0.5f : 0.5f;
    engine::Vec3 s = proj.ProjectToScreen(c);
    // A centre level with the camera or behind it has no usable screen point.
    if (s.z <= 0) continue;
    // Start inverted so the first corner replaces all four bounds; the box then encloses the
    // projected corners whatever shape perspective gives them.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (float dx : {-h, h})
      for (float dz : {-h, h}) {
        engine::Vec3 p = proj.ProjectToScreen({c.x + dx, c.y, c.z + dz});
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
      }
    out.push_back({CellName(cell->X, cell->Y), c, {s.x, s.y}, {x0, y0, x1 - x0, y1 - y0}});
  }
  return out;
}

void FieldKeyboardCursor::BringIntoView(const KeyboardTarget& target) {
  engine::Camera* cam = fieldCamera.Get();
  if (!cam) return;
  // Clear of the HUD at the top and the bottom.
  const float h = engine::Screen::height();
  // At a height of 1000, a tap between 220 and 720 leaves the camera where it is.
  if (target.tap.y > h * 0.22f && target.tap.y < h * 0.72f) return;
  engine::Ray ray = cam->Projection().ScreenPointToRay({engine::Screen::width() * 0.5f, h * 0.47f});
  // A ray almost parallel to the ground never meets the cell's height, and the division below
  // would blow up.
  if (std::abs(ray.direction.y) < 1e-6f) return;
  // Distance along the ray to the cell's height: from y 10 with direction -0.5 down to y 0 it is
  // 20.
  float t = (target.world.y - ray.origin.y) / ray.direction.y;
  float centreZ = ray.origin.z + ray.direction.z * t;
  engine::Vec3 p = cam->transform().localPosition();
  p.z += target.world.z - centreZ;
  if (auto* drag = cam->gameObject()->GetComponent<Tillwright::Manager::FieldDragCamera>())
    p.z = std::clamp(p.z, drag->MinZPosition, drag->MaxZPosition);
  cam->transform().SetLocalPosition(p);
}

std::optional<std::pair<int, int>> FieldKeyboardCursor::CurrentCell() const {
  auto at = Current();
  if (!at) return std::nullopt;
  int x = 0, y = 0;
  if (std::sscanf(at->name.c_str(), "%d,%d", &x, &y) != 2) return std::nullopt;
  return std::make_pair(x, y);
}

FieldKeyboardCursor* AddFieldKeyboardCursor(engine::Scene& scene, engine::Camera* fieldCamera) {
  auto* cursor = scene.CreateObject("FieldKeyboardCursor")->AddComponent<FieldKeyboardCursor>();
  cursor->fieldCamera = fieldCamera;
  return cursor;
}

}  // namespace Field
