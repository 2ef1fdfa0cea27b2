/*
 * Hands the seconds of a watched video's reward to the field level or to the farm. Opening a popup
 * runs the base popup's opening and then AdOpen. Collecting runs the base reward step, looks up
 * the receiver through the targets with the scene as fallback, applies the seconds and closes.
 */
#include "ads/speed_booster_popups.h"

#include "engine/log.h"
#include "engine/scene.h"

namespace Tillwright::AdRewards {

float RewardSeconds(const std::shared_ptr<AdRewardData>& reward) {
  auto time = std::dynamic_pointer_cast<AdTimeRewardData>(reward);
  return time ? time->SecondsReward : 0.0f;
}

IAdLevelController* FindCurrentLevel(engine::Scene& scene, const AdRewardTargets& targets) {
  // Either the function itself or its answer can be empty. In both cases the search falls through
  // to the scene, and the result may still be null, so callers test it.
  if (targets.CurrentLevel)
    if (IAdLevelController* level = targets.CurrentLevel()) return level;
  return scene.FindObjectOfType<IAdLevelController>();
}

IAdFarmSpeedBooster* FindFarm(engine::Scene& scene, const AdRewardTargets& targets) {
  if (targets.Farm)
    if (IAdFarmSpeedBooster* farm = targets.Farm()) return farm;
  return scene.FindObjectOfType<IAdFarmSpeedBooster>(true);
}

void FieldSpeedBoosterAdPopUp::Open(std::shared_ptr<Manager::Popup::IPopupData> popupData) {
  BasePopup::Open(std::move(popupData));
  AdOpen();
}

void FieldSpeedBoosterAdPopUp::CollectRewardClick() {
  BaseAdRewardPopUp::CollectRewardClick();
  if (IAdLevelController* level = FindCurrentLevel(*gameObject()->scene(), targets))
    level->ApplySpeedBooster(RewardSeconds(Reward));
  else
    engine::Log::Warning("Field speed booster collected with no level to speed up");
  Close();
}

void FarmSpeedBoosterAdPopUp::Open(std::shared_ptr<Manager::Popup::IPopupData> popupData) {
  BasePopup::Open(std::move(popupData));
  AdOpen();
}

void FarmSpeedBoosterAdPopUp::CollectRewardClick() {
  // Reward is read after the base step, and a reward of another type gives 0 seconds. The popup
  // closes even when no farm is found.
  BaseAdRewardPopUp::CollectRewardClick();
  // Until the farm is there, the boost has nothing to speed up.
  if (IAdFarmSpeedBooster* farm = FindFarm(*gameObject()->scene(), targets)) farm->ApplySpeedBooster(RewardSeconds(Reward));
  Close();
}

}  // namespace Tillwright::AdRewards
