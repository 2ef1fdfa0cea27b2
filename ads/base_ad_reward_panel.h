#pragma once
// Base of the world panels that offer a rewarded video (the litter and production panels):
// a ready and a not-ready object, and ApplyReward(), in which a derived panel applies and
// collects its reward. Panels have no collect button.
#include <memory>
#include <string>

#include "ads/ad_reward_data.h"
#include "ads/ad_reward_placement_name.h"
#include "engine/event.h"
#include "engine/object.h"
#include "ui/base_panel.h"

namespace Tillwright::AdMediation {
class AdMediationService;
}

namespace Tillwright::AdRewards {

class BaseAdRewardPanel : public Manager::Panel::BasePanel {
 public:
  // Settings.
  AdRewardPlacementName PlacementName = AdRewardPlacementName::RemoveLitter;
  std::shared_ptr<AdRewardData> Reward;
  engine::Ref<engine::GameObject> AdReady;
  engine::Ref<engine::GameObject> AdNotReady;

  // Shows not ready, subscribes, then shows ready when the service has a video.
  void Start() override;
  virtual void SubscribeToAdmediationEvents();
  virtual void UnsubscribeToAdmediationEvents();
  virtual void AdIsLoaded(const std::string& placement);
  virtual void AdIsNotLoaded();
  virtual void AdIsWatched(const std::string& placement,
                           const std::shared_ptr<AdMediation::IAdMediationReward>& reward);
  virtual void ApplyReward() {}
  virtual void AdIsClosed();
  virtual void AdWatchFailed(const std::string& placement);
  // Shows the video (the service's errors reach the caller).
  virtual void WatchAdClick();
  void OnDestroy() override;

 protected:
  AdMediation::AdMediationService* Service() const;
  std::string Placement() const { return PlacementText(PlacementName); }

  engine::Ref<AdMediation::AdMediationService> _adMediationService;

 private:
  engine::SubscriptionBag subscriptions_;
};

}  // namespace Tillwright::AdRewards
