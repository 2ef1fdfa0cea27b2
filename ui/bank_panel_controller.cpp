/*
 * Shows the bank's current balance of the configured currency; without a bank or a text widget,
 * nothing is written.
 */
#include "ui/bank_panel_controller.h"

#include "core/bank_manager.h"
#include "core/helpers.h"
#include "engine/ui/text.h"

namespace BankSpace {

void BankPanelController::UpdatePanel() {
  auto* bank = BankManager::Instance();
  auto* text = AmountText.Get();
  if (!bank || !text) return;
  text->text = Utils::NiceNumber(bank->GetBalance(CurrencyType).Amount);
}

}  // namespace BankSpace
