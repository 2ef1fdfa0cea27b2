#pragma once
// The farm's world panels: the production panel over a producing building, the status panel
// over a building that can be bought, and the ready-product panel. Buildings open them.
#include <memory>
#include <string>

#include "ads/base_ad_reward_panel.h"
#include "engine/object.h"
#include "ui/base_panel.h"
#include "ui/i_panel.h"

namespace engine {
class Button;
class Image;
class Text;
class Scene;
class Assets;
}  // namespace engine

namespace Farm {

class FarmBuildingController;
class FarmProductionController;

inline constexpr const char* kProductionPanel = "ProductionPanel";
inline constexpr const char* kBuildingStatusPanel = "BuildingStatusPanel";
inline constexpr const char* kSkinSelectPanel = "SkinSelectPanel";
inline constexpr const char* kProductionFinishedPanel = "ProductionFinishedPanel";
inline constexpr int kFarmPanelLayer = 1;

class FarmProductionPanelData : public Tillwright::Manager::Panel::IPanelData {
 public:
  FarmProductionPanelData() { HideOtherPanels = true; }
  engine::Ref<FarmProductionController> FarmProduction;
  float Height = 300;
};

class BuildingStatusPanelData : public Tillwright::Manager::Panel::IPanelData {
 public:
  engine::Ref<FarmBuildingController> FarmBuilding;
  float Height = 300;
};

class ProductionPanel : public Tillwright::AdRewards::BaseAdRewardPanel {
 public:
  // Template settings.
  engine::Ref<engine::Image> BarFillAmount;
  engine::Ref<engine::Text> CountDownText;
  engine::Ref<engine::Image> finishCost;
  engine::Ref<engine::Text> finishCostText;

  void Setup(std::shared_ptr<Tillwright::Manager::Panel::IPanelData> panelData) override;
  void Refresh();
  // Asks to confirm the finish price; confirmed, it pays and finishes the cycle.
  void OnPurchaseClick();
  // A watched video finishes the cycle.
  void ApplyReward() override;
  void OnOpenSkinClick();
  void Remove() override;

  FarmProductionController* Production() const { return _farmProduction.Get(); }
  void Update(float dt) override;
  void OnDestroy() override;
  std::string Description() const override { return "ProductionPanel"; }

 private:
  engine::Ref<FarmProductionController> _farmProduction;
  bool _isActive = false;
  engine::SubscriptionBag subscriptions_;
};

class BuildingStatusPanel : public Tillwright::Manager::Panel::BasePanel {
 public:
  engine::Ref<engine::Text> statusText;
  engine::Ref<engine::Button> button;

  void Setup(std::shared_ptr<Tillwright::Manager::Panel::IPanelData> panelData) override;
  void Remove() override;
  void ShowBalance();
  FarmBuildingController* Building() const { return _building.Get(); }
  void OnDestroy() override;
  std::string Description() const override { return "BuildingStatusPanel"; }

 private:
  engine::Ref<FarmBuildingController> _building;
  engine::SubscriptionBag subscriptions_;
};

// Over a bought building without production: its name and the way to its skins.
class SkinSelectPanel : public Tillwright::Manager::Panel::BasePanel {
 public:
  engine::Ref<engine::Text> nameText;
  engine::Ref<engine::Button> button;

  void Setup(std::shared_ptr<Tillwright::Manager::Panel::IPanelData> panelData) override;
  void OnSkinClick();
  FarmBuildingController* Building() const { return _building.Get(); }
  std::string Description() const override { return "SkinSelectPanel"; }

 private:
  engine::Ref<FarmBuildingController> _building;
};

class ProductionFinishedPanel : public Tillwright::Manager::Panel::BasePanel {
 public:
  engine::Ref<engine::GameObject> Icon;

  void Setup(std::shared_ptr<Tillwright::Manager::Panel::IPanelData> panelData) override;
  void Remove() override;
  std::string Description() const override { return "ProductionFinishedPanel"; }

 private:
  engine::Ref<FarmProductionController> _farmProduction;
  engine::Subscription subscription_;
};

// Asks the panel manager for a farm panel; null (with the reason in the log) when it cannot.
Tillwright::Manager::Panel::IPanel* CreateFarmPanel(const std::string& address,
                                                    std::shared_ptr<Tillwright::Manager::Panel::IPanelData> data);

void RegisterFarmPanelTemplates(engine::Scene& scene, engine::Assets& assets);

}  // namespace Farm
