#pragma once
// The two speed booster popups opened by the HUD's ad reward buttons: watch a video, collect,
// and the field level or the farm jumps ahead by the reward's seconds.
#include <memory>

#include "ads/ad_reward_targets.h"
#include "ads/base_ad_reward_popup.h"

namespace Tillwright::AdRewards {

// Seconds of an AdTimeRewardData; 0 for any other reward or none.
float RewardSeconds(const std::shared_ptr<AdRewardData>& reward);

class FieldSpeedBoosterAdPopUp : public BaseAdRewardPopUp {
 public:
  AdRewardTargets targets;  // set by the template
  void Open(std::shared_ptr<Manager::Popup::IPopupData> popupData) override;
  // Collects, applies the seconds to the current level once, closes.
  void CollectRewardClick() override;
};

class FarmSpeedBoosterAdPopUp : public BaseAdRewardPopUp {
 public:
  AdRewardTargets targets;  // set by the template
  void Open(std::shared_ptr<Manager::Popup::IPopupData> popupData) override;
  // Collects, applies the seconds to the farm's running productions, closes.
  void CollectRewardClick() override;
};

// The current field level: the one the targets name, else any in the scene.
IAdLevelController* FindCurrentLevel(engine::Scene& scene, const AdRewardTargets& targets);
IAdFarmSpeedBooster* FindFarm(engine::Scene& scene, const AdRewardTargets& targets);

}  // namespace Tillwright::AdRewards
