/*
 * Runs one adapter at a time and turns its reports into the events the game listens to. Register
 * builds the adapter, connects it and starts it; ShowRewardedAd then records the placement and
 * reward, HandleReward marks them as pending, and CollectReward clears them. Until that last step
 * the same reward is announced again on a new show request or an application pause change.
 * Destroying the component or registering again drops the adapter.
 */
#include "ads/ad_mediation_service.h"

#include "ads/ad_mediation_iron_source.h"
#include "ads/local_video_provider.h"
#include "analytics/statistic_service.h"
#include "engine/log.h"

namespace Tillwright::AdMediation {

using Tillwright::Core::EnumToString;
using Tillwright::Statistics::StatisticName;
using Tillwright::Statistics::StatisticService;

AdMediationError::AdMediationError(AdMediationErrorCodes code)
    : engine::Error(EnumToString(code)), code_(code) {}

AdMediationService::~AdMediationService() {
  ReleaseInstance();
}

void AdMediationService::Awake() {
  ClaimInstance();
}

void AdMediationService::OnDestroy() {
  DropAdapter();
  ReleaseInstance();
}

// Handlers are disconnected before the adapter is destroyed. The pending reward is left untouched,
// so a video already watched can still be collected after a change of adapter.
void AdMediationService::DropAdapter() {
  adapterSubscriptions_.Clear();
  _selectedAdMediation.reset();
  _selectedAdMediationData = nullptr;
  isInitialized_ = false;
}

void AdMediationService::Register() {
  if (!ClaimInstance()) return;
  // Dropped before the choice is made: if a case below throws, no old adapter is left running and
  // isInitialized_ stays false.
  DropAdapter();
  switch (adMediationType) {
    case AdMediationType::IronSource: {
      LocalVideoProvider* sdk = videoProvider.Get();
      if (!sdk) {
        sdk = gameObject()->AddComponent<LocalVideoProvider>();
        videoProvider = sdk;
      }
      _selectedAdMediation = std::make_unique<AdMediationIronSource>(sdk);
      // Points at this component's own settings member, so the pointer owns nothing.
      _selectedAdMediationData = &adMediationDataIronSource;
      break;
    }
    case AdMediationType::AdMob:
      throw engine::Error("Rewarded videos through AdMob are not part of this build: its SDK is not included");
    case AdMediationType::DirectAds:
      throw engine::Error("Rewarded videos through DirectAds are not part of this build: its SDK is not included");
  }
  // Remembers the type actually running. SetAdMediationType may change adMediationType later, but
  // videos are still counted for this one until the next Register().
  selectedType_ = adMediationType;

  IAdMediation& adapter = *_selectedAdMediation;
  adapterSubscriptions_ += adapter.OnRewardedVideoClosed.Subscribe([this] { HandleClosed(); });
  adapterSubscriptions_ += adapter.OnRewardedVideoFailed.Subscribe([this](const std::string& e) { HandleFailed(e); });
  adapterSubscriptions_ += adapter.OnRewardedVideoReady.Subscribe([this](const std::string& p) { HandleReady(p); });
  adapterSubscriptions_ += adapter.OnRewardedVideoReward.Subscribe([this](const std::string& p) { HandleReward(p); });
  adapterSubscriptions_ += adapter.OnAdMediationInitialized.Subscribe([this] { HandleInitialized(); });
  // Must follow the subscriptions: the adapter announces its initialization from inside Init, and
  // HandleInitialized is what sets isInitialized_.
  adapter.Init(*_selectedAdMediationData);
}

void AdMediationService::Deregister() { DropAdapter(); }

void AdMediationService::ShowRewardedAd(const std::string& placement,
                                        std::shared_ptr<IAdMediationReward> reward) {
  if (!isInitialized_ || !_selectedAdMediation) throw AdMediationError(AdMediationErrorCodes::NotInitialized);
  // The arguments of this call are ignored here. With a reward pending for placement A, a request
  // for B announces A and shows nothing.
  if (isRewardPending_) {
    // Watched but never collected: offer it again instead of another video.
    OnRewardedVideoReward.Invoke(pendingPlacement_, pendingReward_);
    return;
  }
  if (!_selectedAdMediation->CheckRewardedAdReady(placement)) throw AdMediationError(AdMediationErrorCodes::NoAdReady);
  // Stored before the adapter is called, because HandleReward compares the reported placement with
  // this one, and the report may arrive while the show call is still running.
  pendingPlacement_ = placement;
  pendingReward_ = std::move(reward);
  isRewardPending_ = false;
  _selectedAdMediation->ShowRewardedAd(placement);
}

void AdMediationService::CollectReward() {
  if (!isRewardPending_) throw AdMediationError(AdMediationErrorCodes::NoRewardPending);
  pendingPlacement_.clear();
  pendingReward_.reset();
  isRewardPending_ = false;
}

bool AdMediationService::CheckRewardedAdReady(const std::string& placement) const {
  return _selectedAdMediation && _selectedAdMediation->CheckRewardedAdReady(placement);
}

void AdMediationService::HandleInitialized() {
  isInitialized_ = true;
  OnInitialized.Invoke();
}

void AdMediationService::HandleClosed() { OnRewardedVideoClosed.Invoke(); }

void AdMediationService::HandleFailed(const std::string& error) { OnRewardedVideoFailed.Invoke(error); }

void AdMediationService::HandleReady(const std::string& placement) { OnRewardedVideoReady.Invoke(placement); }

void AdMediationService::HandleReward(const std::string& placement) {
  // Checked before anything is counted or marked. CollectReward empties the stored placement, so a
  // second report for a named placement already collected ends here too.
  if (placement != pendingPlacement_) throw AdMediationError(AdMediationErrorCodes::NotCorrectPlacementName);
  if (auto* stats = StatisticService::Instance()) {
    // Counted for the network that showed the video.
    switch (selectedType_) {
      case AdMediationType::DirectAds: stats->IncreaseStatistic(StatisticName::WatchedAdsDirectAds, 1); break;
      case AdMediationType::AdMob: stats->IncreaseStatistic(StatisticName::WatchedAdsAdMob, 1); break;
      case AdMediationType::IronSource: stats->IncreaseStatistic(StatisticName::WatchedAdsIronSource, 1); break;
    }
    stats->IncreaseStatistic(StatisticName::WatchedAds, 1);
  }
  // Set before the event, since a subscriber may call CollectReward from its handler and that
  // throws unless a reward is pending.
  isRewardPending_ = true;
  // Copies: a subscriber that collects clears the originals while this runs.
  std::string shownPlacement = pendingPlacement_;
  std::shared_ptr<IAdMediationReward> reward = pendingReward_;
  OnRewardedVideoReward.Invoke(shownPlacement, reward);
  // Requests the next video once the subscribers have run. The adapter is tested again because a
  // subscriber could have dropped it.
  if (_selectedAdMediation) _selectedAdMediation->LoadRewardedAd();
}

void AdMediationService::OnApplicationPause(bool paused) {
  if (!isInitialized_ || !_selectedAdMediation) return;
  _selectedAdMediation->UpdatePauseStatus(paused);
  // Runs on pausing and on resuming alike, so subscribers must expect the same reward more than
  // once until it is collected.
  if (isRewardPending_) OnRewardedVideoReward.Invoke(pendingPlacement_, pendingReward_);
}

}  // namespace Tillwright::AdMediation
