#pragma once
// The panel over an addon: its level, what it produces and how far the next tick is, and the
// button that activates or upgrades it. The addon replaces the panel on every state change and
// refreshes it every frame while it produces.
#include <memory>

#include "engine/event.h"
#include "engine/object.h"
#include "ui/base_panel.h"

namespace engine {
class Animation;
class Button;
class Image;
class Text;
}  // namespace engine

namespace Field {

class AddonPanelData;

class AddonPanel : public Tillwright::Manager::Panel::BasePanel {
 public:
  // Template settings.
  engine::Ref<engine::Text> buttonText;
  engine::Ref<engine::Text> actualCoinText;
  engine::Ref<engine::Text> levelText;
  engine::Ref<engine::Text> producedAmountText;
  engine::Ref<engine::Text> activationCostText;
  engine::Ref<engine::Text> activationTitleText;
  engine::Ref<engine::Image> producedCurrencyIcon;
  engine::Ref<engine::Image> producedCircleImage;
  engine::Ref<engine::GameObject> producedCircleParent;
  engine::Ref<engine::GameObject> activationParent;
  engine::Ref<engine::GameObject> parentContent;  // the upgrade button's group
  engine::Ref<engine::GameObject> lockedIcon;     // shown while the addon is locked
  engine::Ref<engine::GameObject> producedPop;    // holds producedAmountText; shown a moment per tick
  engine::Ref<engine::GameObject> levelBadge;     // holds levelText; shown while the addon produces
  engine::Ref<engine::Button> activationButton;
  engine::Ref<engine::Button> button;
  engine::Ref<engine::Animation> circleAnimation;

  // The addon upgrades or activates itself.
  engine::Event<> OnClick;

  void Setup(std::shared_ptr<Tillwright::Manager::Panel::IPanelData> panelData) override;
  void Refresh(std::shared_ptr<Tillwright::Manager::Panel::IPanelData> panelData) override;
  // Running or Maxed: shows or hides the upgrade button.
  void ToggleUpgradeButton();
  void DeactivateUpgradeButton();
  void TriggerProduceEffect(int coinAmount);
  void Click() { OnClick.Invoke(); }

  const std::shared_ptr<AddonPanelData>& Data() const { return _addonPanelData; }
  bool UpgradeButtonShown() const;
  void Update(float dt) override;
  // Follows the addon, but stays on the screen: addons stand at the edges of the field.
  void UpdatePosition(const engine::Camera& camera, engine::Vec2 size) override;
  std::string Description() const override { return "AddonPanel"; }

 private:
  static constexpr float kPopSeconds = 1;
  std::shared_ptr<AddonPanelData> _addonPanelData;
  float popTimer_ = 0;
  engine::SubscriptionBag buttonBindings_;
};

}  // namespace Field
