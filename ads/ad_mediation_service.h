#pragma once
// The game's single front to rewarded videos. It hides the network behind IAdMediation, keeps
// at most one pending reward (watched, not yet collected), checks that a reward belongs to the
// placement shown, counts watched videos and offers an uncollected reward again until someone
// collects it.
#include <memory>
#include <string>

#include "ads/ad_mediation_types.h"
#include "ads/i_ad_mediation.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/single_instance.h"

namespace Tillwright::AdMediation {

class LocalVideoProvider;

class AdMediationService : public engine::Component, public engine::SingleInstance<AdMediationService> {
 public:
    ~AdMediationService() override;

  // Settings.
  AdMediationType adMediationType = AdMediationType::IronSource;
  AdMediationIronSourceData adMediationDataIronSource;
  AdMediationAdMobData adMediationDataAdMob;
  AdMediationDirectAdsData adMediationDataDirectAds;
  bool showAll = false;  // carried; nothing reads it
  // The network behind the IronSource adapter; one is added to this object when empty.
  engine::Ref<LocalVideoProvider> videoProvider;

  bool IsInitialized() const { return isInitialized_; }
  bool IsRewardPending() const { return isRewardPending_; }
  const std::shared_ptr<IAdMediationReward>& PendingReward() const { return pendingReward_; }
  const std::string& PendingPlacement() const { return pendingPlacement_; }
  IAdMediation* SelectedAdMediation() const { return _selectedAdMediation.get(); }

  engine::Event<> OnInitialized;
  engine::Event<std::string> OnRewardedVideoReady;
  engine::Event<std::string, std::shared_ptr<IAdMediationReward>> OnRewardedVideoReward;
  engine::Event<std::string> OnRewardedVideoFailed;
  engine::Event<> OnRewardedVideoClosed;

  // Chooses and starts the adapter of adMediationType. AdMob and DirectAds are not part of
  // this build: engine::Error, and the service stays uninitialised.
  void Register();
  void Deregister();
  // Throws AdMediationError NotInitialized or NoAdReady. With a reward pending it only
  // announces that reward again.
  void ShowRewardedAd(const std::string& placement, std::shared_ptr<IAdMediationReward> reward);
  // Throws AdMediationError NoRewardPending when there is nothing to collect.
  void CollectReward();
  bool CheckRewardedAdReady(const std::string& placement) const;
  // Takes effect at the next Register().
  void SetAdMediationType(AdMediationType type) { adMediationType = type; }

  // What the adapter reports. A reward for another placement than the one shown throws
  // AdMediationError NotCorrectPlacementName and counts nothing.
  void HandleInitialized();
  void HandleClosed();
  void HandleFailed(const std::string& error);
  void HandleReady(const std::string& placement);
  void HandleReward(const std::string& placement);

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  void DropAdapter();

  std::unique_ptr<IAdMediation> _selectedAdMediation;
  const IAdMediationData* _selectedAdMediationData = nullptr;
  AdMediationType selectedType_ = AdMediationType::IronSource;
  bool isInitialized_ = false;
  bool isRewardPending_ = false;
  std::shared_ptr<IAdMediationReward> pendingReward_;
  std::string pendingPlacement_;
  engine::SubscriptionBag adapterSubscriptions_;
};

}  // namespace Tillwright::AdMediation
