#pragma once
// The popup templates of rewarded videos, registered under their addresses.
#include "ads/ad_reward_targets.h"
#include "engine/scene.h"

namespace engine {
class Assets;
}

namespace Tillwright::AdRewards {

inline constexpr const char* kFieldSpeedBoosterPopUp = "FieldSpeedBoosterPopUp";
inline constexpr const char* kFarmSpeedBoosterPopUp = "FarmSpeedBoosterPopUp";
inline constexpr const char* kWatchAdPopup = "WatchAdPopup";

// The two speed booster popups and the timer-skip popup.
void RegisterAdPopupTemplates(engine::Scene& scene, engine::Assets& assets, const AdRewardTargets& targets = {});

}  // namespace Tillwright::AdRewards
