#pragma once
// Skips a farm object's timer for diamonds. Nothing opens it at present; it is registered as
// "WatchAdPopup" so it can be tried.
#include <memory>

#include "ads/ad_reward_targets.h"
#include "engine/object.h"
#include "ui/base_popup.h"

namespace engine {
class Text;
}

namespace Tillwright::AdRewards {

class WatchAdPopupData : public Manager::Popup::IPopupData {
 public:
  engine::Ref<IAdTimerSkippable> FarmObjectController;
};

class WatchAdPopup : public Manager::Popup::BasePopup {
 public:
  engine::Ref<engine::Text> DiamondCostText;

  void Open(std::shared_ptr<Manager::Popup::IPopupData> popupData) override;
  // Pays the cost and ends the timer when the bank can pay; otherwise nothing.
  void RemoveTimer();
  void OnCloseClick() { Close(); }

 private:
  engine::Ref<IAdTimerSkippable> farmObject_;
};

}  // namespace Tillwright::AdRewards
