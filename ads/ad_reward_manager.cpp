/*
 * A second instance cannot claim the single-instance slot in Awake(), marks itself a duplicate and
 * skips Register(), so only the claiming instance reports itself initialized.
 */
#include "ads/ad_reward_manager.h"

#include "engine/log.h"
#include "engine/scene.h"

namespace Tillwright::AdRewards {

AdRewardManager::~AdRewardManager() {
  ReleaseInstance();
}

void AdRewardManager::Awake() {
  if (!ClaimInstance()) {
    duplicate_ = true;
    return;
  }
}

void AdRewardManager::OnDestroy() {
  ReleaseInstance();
}

void AdRewardManager::Register() {
  if (duplicate_) return;
  engine::Log::Debug("Initialized ad reward");
  SetInitialized(true);
}

}  // namespace Tillwright::AdRewards
