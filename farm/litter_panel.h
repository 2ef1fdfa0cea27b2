#pragma once
// The panel over cleanable litter: clean it for its price (after a confirmation) or by
// watching a video.
#include <memory>

#include "ads/base_ad_reward_panel.h"
#include "engine/object.h"
#include "ui/i_panel.h"

namespace engine {
class Assets;
class Image;
class Scene;
class Text;
}  // namespace engine

namespace Farm {

class LitterController;

class LitterPanelData : public Tillwright::Manager::Panel::IPanelData {
 public:
  LitterPanelData() { HideOtherPanels = true; }
  engine::Ref<LitterController> Litter;
};

class LitterPanel : public Tillwright::AdRewards::BaseAdRewardPanel {
 public:
  engine::Ref<engine::Image> unlockCost;
  engine::Ref<engine::Text> unlockCostText;

  void Setup(std::shared_ptr<Tillwright::Manager::Panel::IPanelData> panelData) override;
  // Asks to confirm the price; confirmed and affordable, it pays and cleans.
  void PurchaseClick();
  void ApplyReward() override;
  void Remove() override;
  LitterController* Litter() const { return _litter.Get(); }
  void OnDestroy() override;
  std::string Description() const override { return "LitterPanel"; }

 private:
  engine::Ref<LitterController> _litter;
  engine::SubscriptionBag subscriptions_;
};

Tillwright::Manager::Panel::IPanel* CreateLitterPanel(std::shared_ptr<LitterPanelData> data);
void RegisterLitterPanel(engine::Scene& scene, engine::Assets& assets);

}  // namespace Farm
