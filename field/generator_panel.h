#pragma once
// The HUD's box button: the price of the level's next box (or "Out of boxes"), pressable while
// the suns are there; a press sells the box while the level runs. It follows every balance
// change and looks again twice a second.
#include <optional>

#include "engine/event.h"
#include "engine/object.h"
#include "field/field_data.h"
#include "ui/ui_panel_component.h"
#include "ui/ui_shell.h"

namespace engine {
class Animation;
class Button;
class Text;
}  // namespace engine

namespace Field {

class GeneratorController;
class LevelController;

class GeneratorPanel : public Tillwright::Manager::Canvas::UIPanelComponent,
                       public Tillwright::Manager::Canvas::IHudUpdatablePanel {
 public:
  static constexpr float kUpdateInterval = 0.5f;
  static constexpr const char* kOutOfBoxes = "Out of boxes";

  // Template settings.
  engine::Ref<engine::Text> CostText;
  engine::Ref<engine::Button> ButtonImage;
  engine::Ref<engine::GameObject> CostIcon;  // the sun beside the price; hidden without a box
  engine::Ref<engine::GameObject> LockIcon;  // beside a price the suns cannot pay
  engine::Ref<engine::Animation> Animation;  // plays when the button becomes pressable
  engine::Ref<Field::GeneratorController> GeneratorController;
  engine::Ref<Field::LevelController> LevelController;

  using UIPanelComponent::Init;
  // Starts the twice-a-second refresh.
  void Init() { _isActive = true; }
  // At every level start: finds the generator and the level, follows the bank (once) and
  // refreshes. Also starts the regular refresh.
  void UpdatePanel() override;
  void Refresh();
  void OnClick();
  // A tap while it cannot sell: says why (no box left, too few suns), with a shake and a sound.
  void OnRefusedClick();

  void Awake() override;
  void Update(float dt) override;
  void OnDisable() override;
  void OnDestroy() override;

  const std::optional<BoxData>& BoxShown() const { return _boxData; }
  bool IsInteractable() const;
  std::string Description() const override { return "GeneratorPanel"; }

 private:
  // "Out of boxes" in the player's language.
  static std::string OutOfBoxesText();
  std::optional<BoxData> _boxData;
  float _updateTimer = 0;
  bool _isActive = false;
  bool wasInteractable_ = false;
  engine::Subscription bankSubscription_;
  engine::SubscriptionBag buttonBinding_;
};

// Builds the generator button for the HUD (UiShellSettings::generatorButton).
Tillwright::UI::HudWidgetBuilder GeneratorPanelBuilder();

}  // namespace Field
