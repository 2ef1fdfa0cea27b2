#pragma once
// The adapter for the IronSource choice of AdMediationType. This build has no network SDK: the
// adapter drives the local video provider, which answers like one.
#include <string>

#include "ads/i_ad_mediation.h"
#include "ads/local_video_provider.h"
#include "engine/event.h"
#include "engine/object.h"

namespace Tillwright::AdMediation {

class AdMediationIronSource : public IAdMediation {
 public:
  explicit AdMediationIronSource(LocalVideoProvider* sdk) : sdk_(sdk) {}

  // Kept from Init.
  AdMediationIronSourceData AdMediationData;

  bool IsInitialized() const override { return isInitialized_; }
  // Needs an AdMediationIronSourceData; throws engine::Error for any other configuration.
  void Init(const IAdMediationData& data) override;
  void LoadRewardedAd() override;
  void ShowRewardedAd(const std::string& placement) override;
  void UpdatePauseStatus(bool pauseStatus) override;
  // Whether a video is loaded, whatever the placement.
  bool CheckRewardedAdReady(const std::string& placement) const override;

  LocalVideoProvider* Sdk() const { return sdk_.Get(); }

 private:
  engine::Ref<LocalVideoProvider> sdk_;
  bool _loadVideoManual = false;
  bool isInitialized_ = false;
  engine::SubscriptionBag subscriptions_;
};

}  // namespace Tillwright::AdMediation
