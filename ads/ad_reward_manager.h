#pragma once
// The manager of ad rewards: it has no state of its own yet; the widgets apply their rewards.
#include <memory>

#include "core/manager.h"
#include "engine/object.h"
#include "engine/single_instance.h"

namespace Field {
class WorkableFieldObjectController;
}

namespace Tillwright::AdRewards {

class AdRewardData;
class AdTimeRewardData;

class AdRewardManager : public engine::Component, public Manager::ManagerBase, public engine::SingleInstance<AdRewardManager> {
 public:
    ~AdRewardManager() override;

  void Register() override;
  // Not in use at present.
  void TriggerCurrencyReward(const std::shared_ptr<AdRewardData>& reward) {}
  void TriggerBlockerTimeReward(const std::shared_ptr<AdTimeRewardData>& time,
                                Field::WorkableFieldObjectController* fieldObject) {}

  void Awake() override;
  void OnDestroy() override;
  std::string Description() const override { return "AdRewardManager"; }

 private:
  bool duplicate_ = false;
};

}  // namespace Tillwright::AdRewards
