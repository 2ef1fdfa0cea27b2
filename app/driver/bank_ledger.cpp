/*
 * Keeps running totals of the amounts the bank reports, filed under each currency's enum name.
 * Follow moves the subscriptions to the current bank, while the totals carry over from one bank to
 * the next.
 */
#include "app/driver/bank_ledger.h"

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "core/bank_manager.h"
#include "core/enum_names.h"

namespace Tillwright::Driver {

void BankLedger::Follow() {
  auto* bank = BankSpace::BankManager::Instance();
  // Subscribing again to the same bank would count each amount twice.
  if (bank == bank_.Get()) return;
  subscriptions_.Clear();
  bank_.Reset(bank);
  if (!bank) return;
  subscriptions_ += bank->OnAdd.Subscribe(
      [this](const BankSpace::CurrencyAmount& a) { added_[Core::EnumToString(a.CurrencyType)] += a.Amount; });
  subscriptions_ += bank->OnSubtract.Subscribe(
      [this](const BankSpace::CurrencyAmount& a) { subtracted_[Core::EnumToString(a.CurrencyType)] += a.Amount; });
}

engine::Json BankLedger::ToJson() const {
  engine::Json j;
  // Set first, so a side without entries still comes out as {}.
  j["added"] = engine::Json::object();
  j["subtracted"] = engine::Json::object();
  for (const auto& [currency, amount] : added_) j["added"][currency] = amount;
  for (const auto& [currency, amount] : subtracted_) j["subtracted"][currency] = amount;
  return j;
}

}  // namespace Tillwright::Driver
