#pragma once
// The keyboard's cursor on the field: it stands on the level's cells.
#include <optional>
#include <utility>

#include "ui/keyboard_cursor.h"

namespace engine {
class Camera;
class Scene;
}  // namespace engine

namespace Field {

class FieldKeyboardCursor : public Tillwright::UI::KeyboardCursor {
 public:
  engine::Ref<engine::Camera> fieldCamera;

  bool IsShown() const override;
  std::vector<Tillwright::UI::KeyboardTarget> Targets() const override;
  // Scrolls the field camera (within its limits) when the cell is near the screen's edge.
  void BringIntoView(const Tillwright::UI::KeyboardTarget& target) override;
  std::string Description() const override { return "FieldKeyboardCursor"; }

  // The cell the cursor stands on.
  std::optional<std::pair<int, int>> CurrentCell() const;
  static std::string CellName(int x, int y);
};

FieldKeyboardCursor* AddFieldKeyboardCursor(engine::Scene& scene, engine::Camera* fieldCamera);

}  // namespace Field
