/*
 * Holds the balance table and keeps it in step with the save store. Register subscribes to
 * OnBeforeSave and then fills the table, either from the saved record or with the default balance.
 * Add and Subtract both go through ChangeBy and announce twice, once before the table changes and
 * once after it; Set writes the table directly. When a save is about to happen, OnSave copies the
 * whole table into a fresh record, so the table is the one source of what gets stored.
 */
#include "core/bank_manager.h"

#include <limits>

#include "core/save_record.h"
#include "core/save_manager.h"
#include "core/save_text.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace BankSpace {

using Tillwright::Core::EnumToString;
using Tillwright::Save::Json;

namespace {
// A balance that does not read would be lost, and the bank always writes every currency it
// holds: damage, and the previous file is read instead.
[[maybe_unused]] const bool kBankRules = Tillwright::Save::AddRecordRules(
    "BankSaveData", {{"BankSaveDatas", Tillwright::Save::MemberKind::Items},
                     {"BankSaveDatas/*/CurrencyType", Tillwright::Save::MemberKind::Whole},
                     {"BankSaveDatas/*/Amount", Tillwright::Save::MemberKind::Whole}});
// The same description serves writing and reading. Its quoted names also appear in the rules
// above, so a renamed member has to change in both places.
const auto kBankSaveData = Tillwright::Save::Record<BankSaveData>("BankSaveData",
                                                      Tillwright::Save::Member("CurrencyType", &BankSaveData::CurrencyType),
                                                      Tillwright::Save::Member("Amount", &BankSaveData::Amount));
const auto kBankManagerSaveData = Tillwright::Save::Record<BankManagerSaveData>(
    "BankManagerSaveData", Tillwright::Save::Member("BankSaveDatas", &BankManagerSaveData::BankSaveDatas));
}  // namespace

void to_json(Json& j, const BankSaveData& r) { Tillwright::Save::WriteRecord(j, r, kBankSaveData); }
void from_json(const Json& j, BankSaveData& r) {
  // The struct's own default of 0 is Coin, so an entry that lost its currency would be credited as
  // coins. Starting from -1 puts it outside the range Holdable accepts.
  BankSaveData start;
  start.CurrencyType = -1;  // an entry without a readable currency is dropped by the bank
  Tillwright::Save::ReadRecord(j, r, kBankSaveData, start);
}
void to_json(Json& j, const BankManagerSaveData& r) { Tillwright::Save::WriteRecord(j, r, kBankManagerSaveData); }
void from_json(const Json& j, BankManagerSaveData& r) { Tillwright::Save::ReadRecord(j, r, kBankManagerSaveData); }

void BankManager::Awake() {
  if (!ClaimInstance()) return;
}

void BankManager::OnDestroy() {
  ReleaseInstance();
  // The subscribed lambda captures this, so the subscription has to end with the component.
  saveSubscription_.Reset();
}

void BankManager::Register() { Init(); }

void BankManager::Init() {
  auto* save = Tillwright::Save::SaveManager::Instance();
  if (save)
    saveSubscription_ = save->OnBeforeSave.Subscribe([this](Tillwright::Save::SaveType t) { OnSave(t); });
  else
    engine::Log::Warning("Bank: no save store; balances will not be saved");
  // Opens the gate that Add, Subtract and Set check. AddSilent does not look at it.
  isActive_ = true;

  const Json* raw = save ? save->FindSaveData(SaveDataKey) : nullptr;
  if (raw) {
    auto it = raw->find("BankSaveDatas");
    // The raw record is examined before the typed read, so that one without an array gets the
    // default balance. An empty array does count as a record: Load then leaves the table empty and
    // every balance reads 0, without the 300 Sun of a new game.
    if (it != raw->end() && it->is_array()) {
      Load(save->GetSaveData<BankManagerSaveData>(SaveDataKey));
    } else {
      engine::Log::Warning("Bank: record 'BankSaveData' holds no balances; starting from the default balance");
      LoadDefaultBalance();
    }
  } else {
    LoadDefaultBalance();
  }
  // Comes after the balances are in place, because the game manager waits for its managers to be
  // initialised before play starts.
  SetInitialized(true);
  engine::Log::Debug("BANK Balance: " + std::to_string(GetBalance(CurrencyType::FieldGoal).Amount));
}

void BankManager::Load(const BankManagerSaveData& record) {
  balance_.Clear();
  Tillwright::Save::WarningSummary summary;
  for (const auto& e : record.BankSaveDatas) {
    // The cast accepts any number, so the range check has to come before the value is used as a
    // key.
    auto type = static_cast<CurrencyType>(e.CurrencyType);
    if (!Holdable(type)) {
      Tillwright::Save::WarnRecord("Bank: a saved balance of an unknown currency was dropped");
      continue;
    }
    int amount = e.Amount;
    if (amount < 0) {
      // No payment ever takes a balance below 0; a negative one is damage, read as nothing held.
      Tillwright::Save::WarnRecord("Bank: currency " + EnumToString(type) + " is saved below 0; read as 0");
      amount = 0;
    }
    // Add refuses a key that is already present. With Coin saved as 50 and again as 70, the table
    // keeps 50.
    if (!balance_.Add(type, amount))
      Tillwright::Save::WarnRecord("Bank: currency " + EnumToString(type) +
                                   " is saved twice; the first balance is kept");
  }
}

void BankManager::LoadDefaultBalance() {
  balance_.Clear();
  // Gives each holdable currency an entry, so that a new game's record lists them all, in this
  // order.
  for (CurrencyType t : {CurrencyType::Diamond, CurrencyType::Sun, CurrencyType::Coin,
                         CurrencyType::FieldGoal, CurrencyType::Tomato, CurrencyType::SunFlower,
                         CurrencyType::Crop, CurrencyType::Egg, CurrencyType::Peach,
                         CurrencyType::Lemon, CurrencyType::Apple})
    balance_.Add(t, 0);
  // These go through AddSilent so that OnAdd and OnUpdateBalance fire, even for an amount of 0.
  // Sun ends at 300 and the rest stay at 0.
  AddSilent(CurrencyAmount(CurrencyType::Coin, 0));
  AddSilent(CurrencyAmount(CurrencyType::Diamond, 0));
  AddSilent(CurrencyAmount(CurrencyType::Sun, 300));
}

void BankManager::OnSave(Tillwright::Save::SaveType) {
  auto* save = Tillwright::Save::SaveManager::Instance();
  if (!save) return;
  BankManagerSaveData record;
  for (const auto& [type, amount] : balance_)
    record.BankSaveDatas.push_back({static_cast<int>(type), amount});
  save->SetSaveData(SaveDataKey, record);
}

bool BankManager::Holdable(CurrencyType type) {
  int v = static_cast<int>(type);
  // Coin is 0 and None is 11, so 0 to 10 pass while -1 and 11 are refused. A new currency has to
  // be numbered between them to be held.
  return v >= static_cast<int>(CurrencyType::Coin) && v < static_cast<int>(CurrencyType::None);
}

void BankManager::ChangeBy(CurrencyType type, int64_t delta) {
  // Balances stay within 32 bits instead of wrapping round.
  int64_t v = static_cast<int64_t>(balance_.GetOr(type, 0)) + delta;
  // The sum is made in 64 bits so that it can be compared before narrowing: 2147483600 plus 100 is
  // stored as 2147483647.
  if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) v = std::numeric_limits<int32_t>::min();
  // Indexing creates the entry when the currency has none yet, which is why callers check Holdable
  // first.
  balance_[type] = static_cast<int32_t>(v);
}

void BankManager::AddSilent(const CurrencyAmount& a) {
  if (!Holdable(a.CurrencyType)) {
    engine::Log::Warning("Bank: cannot hold currency " + EnumToString(a.CurrencyType));
    return;
  }
  // A handler of OnAdd that asks for the balance still gets the old one. Adding 20 to 100, it
  // reads 100, and OnUpdateBalance then carries 120. OnAdd carries the requested amount even when
  // ChangeBy has to cap the result.
  OnAdd.Invoke(a);
  ChangeBy(a.CurrencyType, a.Amount);
  OnUpdateBalance.Invoke(GetBalance(a.CurrencyType));
}

void BankManager::Add(const CurrencyAmount& a) {
  if (!isActive_) return;
  AddSilent(a);
}

bool BankManager::SubtractPossible(const CurrencyAmount& a) const {
  if (!isActive_) return false;
  // Spending the exact balance is allowed: 50 minus 50 gives 0 and passes. The 64-bit difference
  // cannot overflow for any pair of 32-bit values.
  return static_cast<int64_t>(balance_.GetOr(a.CurrencyType, 0)) - a.Amount >= 0;
}

void BankManager::Subtract(const CurrencyAmount& a) {
  // A payment that cannot be met ends here without an event or a log line. A caller that needs to
  // know the outcome asks SubtractPossible beforehand.
  if (!isActive_ || !SubtractPossible(a)) return;
  if (!Holdable(a.CurrencyType)) {
    engine::Log::Warning("Bank: cannot hold currency " + EnumToString(a.CurrencyType));
    return;
  }
  OnSubtract.Invoke(a);
  // Widened before the sign changes, since the lowest 32-bit value has no positive counterpart in
  // 32 bits.
  ChangeBy(a.CurrencyType, -static_cast<int64_t>(a.Amount));
  OnUpdateBalance.Invoke(GetBalance(a.CurrencyType));
  // Every purchase is a subtraction: a crash after it must not give the price back.
  if (auto* save = Tillwright::Save::SaveManager::Instance()) save->RequestSave();
}

void BankManager::Set(const CurrencyAmount& a, bool invokeEvent) {
  if (!isActive_) return;
  if (!Holdable(a.CurrencyType)) {
    engine::Log::Warning("Bank: cannot hold currency " + EnumToString(a.CurrencyType));
    return;
  }
  // Replaces the balance with the amount as given. Unlike Subtract it requests no save, so the new
  // value is stored with the next one.
  balance_[a.CurrencyType] = a.Amount;
  if (invokeEvent) OnUpdateBalance.Invoke(GetBalance(a.CurrencyType));
}

CurrencyAmount BankManager::GetBalance(CurrencyType type) const {
  return CurrencyAmount(type, balance_.GetOr(type, 0));
}

// The pointer leads into CurrencieDatas and holds only until that list is changed.
const CurrencyData* BankManager::GetCurrencyData(CurrencyType type) const {
  for (const auto& d : CurrencieDatas)
    if (d.CurrencyType == type) return &d;
  return nullptr;
}

}  // namespace BankSpace
