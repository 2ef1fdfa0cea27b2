#pragma once
// The adapter between the mediation service and one rewarded-video network.
#include <string>

#include "ads/ad_mediation_types.h"
#include "engine/event.h"

namespace Tillwright::AdMediation {

class IAdMediation {
 public:
  virtual ~IAdMediation() = default;

  virtual bool IsInitialized() const = 0;

  engine::Event<> OnAdMediationInitialized;
  // Ready and reward carry a placement text, failed an error text.
  engine::Event<std::string> OnRewardedVideoReady;
  engine::Event<std::string> OnRewardedVideoReward;
  engine::Event<std::string> OnRewardedVideoFailed;
  engine::Event<> OnRewardedVideoClosed;

  virtual void Init(const IAdMediationData& data) = 0;
  virtual void LoadRewardedAd() = 0;
  virtual void ShowRewardedAd(const std::string& placement) = 0;
  virtual void UpdatePauseStatus(bool pauseStatus) = 0;
  virtual bool CheckRewardedAdReady(const std::string& placement) const = 0;
};

}  // namespace Tillwright::AdMediation
