/*
 * Moves a video offer through its states: not ready, ready, watched, collected. AdOpen() resets
 * the offer and subscribes, service events switch the state objects, and CollectRewardClick()
 * finishes it. The adIsWatched flag keeps a watched offer from turning ready again until the next
 * AdOpen().
 */
#include "ads/base_ad_reward_popup.h"

#include "ads/ad_mediation_service.h"
#include "presentation/sound_manager.h"

namespace Tillwright::AdRewards {

using AdMediation::AdMediationService;

void SetShown(const engine::Ref<engine::GameObject>& obj, bool shown) {
  if (auto* o = obj.Get()) o->SetActive(shown);
}

AdMediationService* BaseAdRewardPopUp::Service() const { return _adMediationService.Get(); }

void BaseAdRewardPopUp::AdOpen() {
  // Reset before anything else, because AdIsLoaded() returns early while the flag is set and a
  // reopened popup would never show its button.
  adIsWatched = false;
  AdIsNotLoaded();
  SetShown(AdWatched, false);
  SetShown(AdNotWatched, false);
  SetShown(Collected, false);
  SubscribeToAdmediationEvents();
  AdMediationService* service = Service();
  if (service && service->CheckRewardedAdReady(Placement()) && !adIsWatched) {
    AdIsLoaded(Placement());
  } else if (service) {
    // Readiness comes with an empty placement, so this matches nothing: a popup that opened
    // without a video turns ready only when a video closes.
    ready_ = service->OnRewardedVideoReady.Subscribe([this](const std::string& p) { AdIsLoaded(p); });
  }
}

void BaseAdRewardPopUp::SubscribeToAdmediationEvents() {
  _adMediationService = AdMediationService::Instance();
  AdMediationService* service = Service();
  if (!service) return;
  // The ready event is left out here; AdOpen() subscribes to it only when no video is waiting.
  closed_ = service->OnRewardedVideoClosed.Subscribe([this] { AdIsClosed(); });
  failed_ = service->OnRewardedVideoFailed.Subscribe([this](const std::string& e) { AdWatchFailed(e); });
  reward_ = service->OnRewardedVideoReward.Subscribe(
      [this](const std::string& p, const std::shared_ptr<AdMediation::IAdMediationReward>& r) { AdIsWatched(p, r); });
}

void BaseAdRewardPopUp::UnsubscribeToAdmediationEvents() {
  closed_.Reset();
  failed_.Reset();
  reward_.Reset();
  ready_.Reset();
}

void BaseAdRewardPopUp::AdIsLoaded(const std::string& placement) {
  // Closing follows a watched video too, and a further video may be ready by then; the flag stops
  // the watch button from returning beside the collect button.
  if (adIsWatched || placement != Placement()) return;
  SetShown(AdReady, true);
  SetShown(AdNotReady, false);
  SetShown(AdNotWatched, true);
}

void BaseAdRewardPopUp::AdIsNotLoaded() {
  SetShown(AdReady, false);
  SetShown(AdNotReady, true);
}

void BaseAdRewardPopUp::AdIsWatched(const std::string& placement,
                                    const std::shared_ptr<AdMediation::IAdMediationReward>&) {
  if (placement != Placement()) return;
  // Set before ApplyReward(), so a derived popup already sees IsAdWatched() as true there.
  adIsWatched = true;
  SetShown(AdWatched, true);
  SetShown(AdNotWatched, false);
  SetShown(AdReady, false);
  SetShown(AdNotReady, false);
  ApplyReward();
}

// Closing carries no placement, so the service is asked again whether this popup's placement has a
// video.
void BaseAdRewardPopUp::AdIsClosed() {
  AdMediationService* service = Service();
  if (service && service->CheckRewardedAdReady(Placement())) AdIsLoaded(Placement());
  else AdIsNotLoaded();
}

// Receives an error text, so there is no placement to compare; both the button and the notice go
// until a later event shows one of them.
void BaseAdRewardPopUp::AdWatchFailed(const std::string&) {
  SetShown(AdReady, false);
  SetShown(AdNotReady, false);
}

void BaseAdRewardPopUp::CollectRewardClick() {
  // Collecting comes first: if the service throws because nothing is pending, the click sound and
  // the switch to Collected are skipped and the popup keeps its state.
  if (AdMediationService* service = Service()) service->CollectReward();
  else throw AdMediation::AdMediationError(AdMediation::AdMediationErrorCodes::NotInitialized);
  if (auto* sound = Tillwright::Core::SoundManager::Instance()) sound->PlaySound(Tillwright::Core::SoundTag::UIClick);
  SetShown(Collected, true);
  SetShown(AdReady, false);
  SetShown(AdNotReady, false);
  SetShown(AdWatched, false);
}

void BaseAdRewardPopUp::WatchAdClick() {
  AdMediationService* service = Service();
  if (!service) throw AdMediation::AdMediationError(AdMediation::AdMediationErrorCodes::NotInitialized);
  service->ShowRewardedAd(Placement(), Reward);
}

void BaseAdRewardPopUp::OnDestroy() {
  // Releases all four subscriptions, including the ready one from AdOpen(), since their handlers
  // capture this.
  UnsubscribeToAdmediationEvents();
  BasePopup::OnDestroy();
}

}  // namespace Tillwright::AdRewards
