#pragma once
// Base of the popups that offer a rewarded video: five objects show where the offer stands
// (ready, not ready, watched, not yet watched, collected), and derived popups say in
// ApplyReward() or CollectRewardClick() what the reward does.
#include <memory>
#include <string>

#include "ads/ad_reward_data.h"
#include "ads/ad_reward_placement_name.h"
#include "engine/event.h"
#include "engine/object.h"
#include "ui/base_popup.h"

namespace Tillwright::AdMediation {
class AdMediationService;
}

namespace Tillwright::AdRewards {

class BaseAdRewardPopUp : public Manager::Popup::BasePopup {
 public:
  // Settings.
  AdRewardPlacementName PlacementName = AdRewardPlacementName::FieldOpenChestPopUp;
  std::shared_ptr<AdRewardData> Reward;
  engine::Ref<engine::GameObject> AdReady;       // the watch button
  engine::Ref<engine::GameObject> AdNotReady;    // the no-video notice
  engine::Ref<engine::GameObject> AdWatched;     // shown once watched; holds the collect button
  engine::Ref<engine::GameObject> AdNotWatched;  // shown until watched
  engine::Ref<engine::GameObject> Collected;     // shown after collecting

  bool IsAdWatched() const { return adIsWatched; }

  // Prepares the offer: not ready until the service has a video, subscribed to its events.
  void AdOpen();
  virtual void SubscribeToAdmediationEvents();
  virtual void UnsubscribeToAdmediationEvents();
  virtual void AdIsLoaded(const std::string& placement);
  virtual void AdIsNotLoaded();
  virtual void AdIsWatched(const std::string& placement,
                           const std::shared_ptr<AdMediation::IAdMediationReward>& reward);
  virtual void ApplyReward() {}
  virtual void AdIsClosed();
  virtual void AdWatchFailed(const std::string& placement);
  // Collects from the service (AdMediationError NoRewardPending when nothing is pending).
  virtual void CollectRewardClick();
  // Shows the video (the service's errors reach the caller).
  virtual void WatchAdClick();

  void OnDestroy() override;

 protected:
  AdMediation::AdMediationService* Service() const;
  std::string Placement() const { return PlacementText(PlacementName); }

  engine::Ref<AdMediation::AdMediationService> _adMediationService;
  bool adIsWatched = false;

 private:
  engine::Subscription closed_;
  engine::Subscription failed_;
  engine::Subscription reward_;
  engine::Subscription ready_;
};

// Switches a state object on or off; nothing when it is not set.
void SetShown(const engine::Ref<engine::GameObject>& obj, bool shown);

}  // namespace Tillwright::AdRewards
