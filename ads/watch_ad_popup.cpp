/*
 * Shows what ending a farm object's timer costs and, when asked, takes that sum from the bank and
 * ends the timer. Open stores the farm object's reference for RemoveTimer.
 */
#include "ads/watch_ad_popup.h"

#include "core/bank_manager.h"
#include "engine/ui/text.h"

namespace Tillwright::AdRewards {

void WatchAdPopup::Open(std::shared_ptr<Manager::Popup::IPopupData> popupData) {
  BasePopup::Open(popupData);
  auto data = std::dynamic_pointer_cast<WatchAdPopupData>(popupData);
  farmObject_ = data ? data->FarmObjectController : engine::Ref<IAdTimerSkippable>();
  if (auto* text = DiamondCostText.Get()) {
    IAdTimerSkippable* farmObject = farmObject_.Get();
    text->text = "<sprite index=0>" + (farmObject ? std::to_string(farmObject->TimerReduceCost().Amount) : std::string());
  }
}

void WatchAdPopup::RemoveTimer() {
  IAdTimerSkippable* farmObject = farmObject_.Get();
  auto* bank = BankSpace::BankManager::Instance();
  if (!farmObject || !bank) return;
  // The cost is asked for again, so the player pays the current price even if it has moved since
  // Open wrote the text.
  const BankSpace::CurrencyAmount cost = farmObject->TimerReduceCost();
  if (!bank->SubtractPossible(cost)) return;
  bank->Subtract(cost);
  farmObject->EndBlocker();
  Close();
}

}  // namespace Tillwright::AdRewards
