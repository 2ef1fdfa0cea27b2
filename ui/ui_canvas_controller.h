#pragma once
// The HUD: bank counters, the level goal, the world and ad buttons. It lives for the whole game
// and only switches its widgets on and off.
#include <memory>

#include "core/currency.h"
#include "core/game_links.h"
#include "engine/event.h"
#include "engine/object.h"
#include "ui/envelope.h"

namespace engine {
class RectTransform;
}
namespace BankSpace {
class BankPanelController;
class FieldGoalPanel;
}  // namespace BankSpace

namespace Tillwright::Manager::Canvas {

class UIPanelComponent;

class UICanvasController : public engine::Component, public Games::IHudCanvas {
 public:
  // Configured.
  engine::Ref<BankSpace::BankPanelController> Bank_Sun;
  engine::Ref<BankSpace::BankPanelController> Bank_Coin;
  engine::Ref<BankSpace::BankPanelController> Bank_Diamond;
  engine::Ref<BankSpace::FieldGoalPanel> FieldGoal;
  engine::Ref<UIPanelComponent> SettingsButton;
  engine::Ref<UIPanelComponent> BucketPanel;
  // The box generator panel; refreshed at each level start when it is an IHudUpdatablePanel.
  engine::Ref<UIPanelComponent> GeneratorButton;
  // Switched on and off as an object; refreshed when it is an IHudRefreshableButton.
  engine::Ref<engine::Component> AdGeneratorButton;
  engine::Ref<UIPanelComponent> FarmOpenButton;
  engine::Ref<UIPanelComponent> FieldAdRewardButton;
  engine::Ref<UIPanelComponent> FieldOpenButton;
  engine::Ref<UIPanelComponent> FarmAdRewardButton;
  // Carried for the addon widgets; nothing reads them.
  bool IsActive_AddonUI_Left = false;
  bool IsActive_AddonUI_Right = false;
  bool IsActive_AddonUI_Center = false;

  void Start() override;
  void OnDestroy() override;

  void Init() override;
  void ShowFieldUI();
  void ShowFarmUI() override;
  void UpdateUI();
  void InitFieldGoalPanel(std::shared_ptr<const BankSpace::LevelGoal> levelData);
  void UpdateBank(const BankSpace::CurrencyAmount& amount);
  engine::RectTransform* GetResourceTargetPosition(BankSpace::CurrencyType type) const;

  void OpenSettings();
  void OpenFieldSpeedBoosterPopUp();
  void OpenFarmSpeedBoosterPopUp();

 private:
  engine::SubscriptionBag subscriptions_;
};

}  // namespace Tillwright::Manager::Canvas
