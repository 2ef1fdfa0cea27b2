#pragma once
// The keyboard's cursor on the farm: it stands on what a tap there acts on (buildings, the
// mission board, litter), and the camera follows it.
#include "ui/keyboard_cursor.h"

namespace engine {
class Camera;
class Scene;
}  // namespace engine

namespace Farm {

class FarmKeyboardCursor : public Tillwright::UI::KeyboardCursor {
 public:
  engine::Ref<engine::Camera> farmCamera;
  engine::Ref<engine::GameObject> farmRoot;

  bool IsShown() const override;
  std::vector<Tillwright::UI::KeyboardTarget> Targets() const override;
  // Focuses the camera on a target near the screen's edge or off it.
  void BringIntoView(const Tillwright::UI::KeyboardTarget& target) override;
  std::string Description() const override { return "FarmKeyboardCursor"; }
};

FarmKeyboardCursor* AddFarmKeyboardCursor(engine::Scene& scene, engine::Camera* farmCamera, engine::GameObject* farmRoot);

}  // namespace Farm
