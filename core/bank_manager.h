#pragma once
// The bank: the player's balance of every currency, changed on request and announced.
#include <cstdint>
#include <vector>

#include "engine/json.h"

#include "core/currency.h"
#include "core/manager.h"
#include "core/ordered_table.h"
#include "core/save_types.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/single_instance.h"

namespace BankSpace {

// Save record element: one balance.
struct BankSaveData {
  int CurrencyType = 0;
  int32_t Amount = 0;
  bool operator==(const BankSaveData&) const = default;
};

// Save record under "BankSaveData": every balance in table order.
struct BankManagerSaveData {
  std::vector<BankSaveData> BankSaveDatas;
  bool operator==(const BankManagerSaveData&) const = default;
};

void to_json(engine::Json& j, const BankSaveData& r);
void from_json(const engine::Json& j, BankSaveData& r);
void to_json(engine::Json& j, const BankManagerSaveData& r);
void from_json(const engine::Json& j, BankManagerSaveData& r);

using BalanceTable = Tillwright::Core::OrderedTable<CurrencyType, int32_t>;

class BankManager : public engine::Component, public Tillwright::Manager::ManagerBase, public engine::SingleInstance<BankManager> {
 public:
  static constexpr const char* SaveDataKey = "BankSaveData";

  // Gate for every public change; set when the bank initialises.
  bool IsActive() const { return isActive_; }

  // Configured icons.
  std::vector<CurrencyData> CurrencieDatas;

  engine::Event<const CurrencyAmount&> OnAdd;
  engine::Event<const CurrencyAmount&> OnSubtract;
  engine::Event<const CurrencyAmount&> OnUpdateBalance;

  void Add(const CurrencyAmount& a);
  void Subtract(const CurrencyAmount& a);
  bool SubtractPossible(const CurrencyAmount& a) const;
  // Never fires OnAdd or OnSubtract; OnUpdateBalance only when asked.
  void Set(const CurrencyAmount& a, bool invokeEvent);
  // A currency without an entry has the balance 0.
  CurrencyAmount GetBalance(CurrencyType type) const;
  const BalanceTable& Balance() const { return balance_; }
  // The first configured entry of that type, or nullptr.
  const CurrencyData* GetCurrencyData(CurrencyType type) const;
  void LoadDefaultBalance();

  void Register() override;
  void OnSave(Tillwright::Save::SaveType saveType);

  void Awake() override;
  void OnDestroy() override;

 private:
  void AddSilent(const CurrencyAmount& a);
  void ChangeBy(CurrencyType type, int64_t delta);
  static bool Holdable(CurrencyType type);
  void Init();
  void Load(const BankManagerSaveData& record);

  bool isActive_ = false;
  BalanceTable balance_;
  engine::Subscription saveSubscription_;
};

}  // namespace BankSpace
