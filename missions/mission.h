#pragma once
// Delivery orders. A mission item watches the bank balance of one good against its target; a
// mission is finished when all its items are, and shipping it takes the goods from the bank.
#include <memory>
#include <vector>

#include "core/currency.h"
#include "engine/event.h"

namespace Tillwright::MissionSystem {

enum class MissionState { InProgress = 0, Finished = 1, Collected = 2 };

class MissionItem {
 public:
  // Reads the bank's balance of the target currency and follows its updates from now on.
  explicit MissionItem(BankSpace::CurrencyAmount target);
  MissionItem(const MissionItem&) = delete;
  MissionItem& operator=(const MissionItem&) = delete;

  const BankSpace::CurrencyAmount& TargetAmount() const { return targetAmount_; }
  const BankSpace::CurrencyAmount& CurrentAmount() const { return currentAmount_; }
  bool IsFinished() const { return isFinished_; }
  // Current over target, at most 1.
  float GetProgress() const;

  engine::Event<MissionItem*> OnFinished;

  // A new balance of some currency (from the bank).
  void UpdateBalance(const BankSpace::CurrencyAmount& balance);
  // Stops following the bank.
  void Release() { bankSubscription_.Reset(); }

 private:
  BankSpace::CurrencyAmount targetAmount_;
  BankSpace::CurrencyAmount currentAmount_;
  bool isFinished_ = false;
  engine::Subscription bankSubscription_;
};

class Mission : public std::enable_shared_from_this<Mission> {
 public:
  using Items = std::vector<std::shared_ptr<MissionItem>>;

  // A mission built in progress listens to its items; one built finished or collected does not.
  Mission(Items items, BankSpace::CurrencyAmount reward, MissionState state);
  Mission(const Mission&) = delete;
  Mission& operator=(const Mission&) = delete;

  const Items& MissionItems() const { return missionItems_; }
  MissionState State() const { return missionState_; }
  const BankSpace::CurrencyAmount& Reward() const { return reward_; }
  // The mean of the items' progress (0 without items).
  float GetAverageItemProgress() const;

  engine::Event<Mission*> OnFinished;
  engine::Event<Mission*> OnCollected;

  // Ships a finished mission: takes each item's target from the bank (what the balance cannot
  // cover is skipped) and announces it. The reward is paid by whoever ships it. A mission that
  // is not finished is not shipped, so a second tap cannot take the goods twice.
  void Collect();
  // Off the board: no longer listens to its items, which stop following the bank.
  void Release();

 private:
  void ItemFinished(MissionItem* item);

  Items missionItems_;
  BankSpace::CurrencyAmount reward_;
  MissionState missionState_;
  std::vector<engine::Subscription> itemSubscriptions_;
};

}  // namespace Tillwright::MissionSystem
