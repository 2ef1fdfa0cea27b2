/*
 * Drives the ready and not-ready objects of a world panel from the mediation service's events.
 * Start() sets the first state and subscribes, WatchAdClick() asks for the video, and the reward
 * event leads to ApplyReward(). The closing event then settles what shows next, so unlike the
 * popup a panel can offer another video after one was watched.
 */
#include "ads/base_ad_reward_panel.h"

#include "ads/ad_mediation_service.h"
#include "ads/base_ad_reward_popup.h"
#include "engine/log.h"

namespace Tillwright::AdRewards {

using AdMediation::AdMediationService;

AdMediationService* BaseAdRewardPanel::Service() const { return _adMediationService.Get(); }

void BaseAdRewardPanel::Start() {
  AdIsNotLoaded();
  SubscribeToAdmediationEvents();
  // A video that was ready before the subscription raises no new event for this panel, so the
  // service is asked directly.
  if (AdMediationService* service = Service(); service && service->CheckRewardedAdReady(Placement()))
    AdIsLoaded(Placement());
}

void BaseAdRewardPanel::SubscribeToAdmediationEvents() {
  // Clearing first lets this be called again without each handler running twice.
  subscriptions_.Clear();
  _adMediationService = AdMediationService::Instance();
  AdMediationService* service = Service();
  if (!service) return;
  subscriptions_ += service->OnRewardedVideoClosed.Subscribe([this] { AdIsClosed(); });
  subscriptions_ += service->OnRewardedVideoFailed.Subscribe([this](const std::string& e) { AdWatchFailed(e); });
  subscriptions_ += service->OnRewardedVideoReward.Subscribe(
      [this](const std::string& p, const std::shared_ptr<AdMediation::IAdMediationReward>& r) { AdIsWatched(p, r); });
  subscriptions_ += service->OnRewardedVideoReady.Subscribe([this](const std::string& p) { AdIsLoaded(p); });
}

void BaseAdRewardPanel::UnsubscribeToAdmediationEvents() { subscriptions_.Clear(); }

void BaseAdRewardPanel::AdIsLoaded(const std::string& placement) {
  // The service's events reach every subscribed widget, so those of other placements are ignored.
  if (placement != Placement()) return;
  SetShown(AdReady, true);
  SetShown(AdNotReady, false);
}

void BaseAdRewardPanel::AdIsNotLoaded() {
  SetShown(AdReady, false);
  SetShown(AdNotReady, true);
}

void BaseAdRewardPanel::AdIsWatched(const std::string& placement,
                                    const std::shared_ptr<AdMediation::IAdMediationReward>&) {
  if (placement != Placement()) return;
  SetShown(AdReady, false);
  SetShown(AdNotReady, false);
  ApplyReward();
}

// The event names no placement, so readiness is asked afresh; this also brings back an object
// after a watched or failed video hid both.
void BaseAdRewardPanel::AdIsClosed() {
  AdMediationService* service = Service();
  if (service && service->CheckRewardedAdReady(Placement())) AdIsLoaded(Placement());
  else AdIsNotLoaded();
}

// The argument is an error text, not a placement, so a failure hides both objects on every
// subscribed panel.
void BaseAdRewardPanel::AdWatchFailed(const std::string&) {
  SetShown(AdReady, false);
  SetShown(AdNotReady, false);
}

void BaseAdRewardPanel::WatchAdClick() {
  engine::Log::Debug("||| SHOW AD REWARD WITH PLACEMEHT " + Placement());
  AdMediationService* service = Service();
  if (!service) throw AdMediation::AdMediationError(AdMediation::AdMediationErrorCodes::NotInitialized);
  service->ShowRewardedAd(Placement(), Reward);
}

void BaseAdRewardPanel::OnDestroy() {
  // The handlers capture this, so they must be gone before the panel is.
  UnsubscribeToAdmediationEvents();
  BasePanel::OnDestroy();
}

}  // namespace Tillwright::AdRewards
