#include "ads/ad_reward_manager.h"

#include "engine/log.h"
#include "engine/scene.h"

namespace Tillwright::AdRewards {

AdRewardManager::~AdRewardManager() {
  if (instance_ == this) instance_ = nullptr;
}

void AdRewardManager::Awake() {
  if (instance_ && instance_ != this) {
    // The first one stays in charge.
    duplicate_ = true;
    gameObject()->scene()->Destroy(gameObject());
    return;
  }
  instance_ = this;
}

void AdRewardManager::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void AdRewardManager::Register() {
  if (duplicate_) return;
  engine::Log::Debug("Initialized ad reward");
  SetInitialized(true);
}

}  // namespace Tillwright::AdRewards
