/*
 * Tracks delivery orders against the bank. A balance update reaches the items, and one of the
 * matching currency announces itself once its target is covered; the mission then counts its
 * finished items and, when none is missing, changes state and announces that in turn. Collect and
 * Release end this chain.
 */
#include "missions/mission.h"

#include <algorithm>

#include "core/bank_manager.h"

namespace Tillwright::MissionSystem {

using BankSpace::BankManager;
using BankSpace::CurrencyAmount;

MissionItem::MissionItem(CurrencyAmount target) : targetAmount_(target), currentAmount_(target.CurrencyType, 0) {
  if (auto* bank = BankManager::Instance()) {
    bankSubscription_ = bank->OnUpdateBalance.Subscribe([this](const CurrencyAmount& a) { UpdateBalance(a); });
    currentAmount_ = bank->GetBalance(target.CurrencyType);
  }
}

float MissionItem::GetProgress() const {
  if (targetAmount_.Amount <= 0) return 1.0f;
  float p = static_cast<float>(currentAmount_.Amount) / static_cast<float>(targetAmount_.Amount);
  return std::clamp(p, 0.0f, 1.0f);
}

void MissionItem::UpdateBalance(const CurrencyAmount& balance) {
  if (balance.CurrencyType != targetAmount_.CurrencyType) return;
  currentAmount_ = balance;
  if (currentAmount_.Amount < targetAmount_.Amount) return;
  // Stays set when the balance falls again: with a target of 5, a balance of 7 finishes the item,
  // and a later 3 lowers its progress to 0.6 but leaves this flag.
  isFinished_ = true;
  OnFinished.Invoke(this);
}

Mission::Mission(Items items, CurrencyAmount reward, MissionState state)
    : missionItems_(std::move(items)), reward_(reward), missionState_(state) {
  if (missionState_ != MissionState::InProgress) return;
  // Subscription i belongs to item i; ItemFinished relies on the two lists matching.
  for (auto& item : missionItems_)
    itemSubscriptions_.push_back(item->OnFinished.Subscribe([this](MissionItem* i) { ItemFinished(i); }));
}

float Mission::GetAverageItemProgress() const {
  if (missionItems_.empty()) return 0.0f;
  float sum = 0;
  for (const auto& item : missionItems_) sum += item->GetProgress();
  return sum / static_cast<float>(missionItems_.size());
}

void Mission::ItemFinished(MissionItem* item) {
  // An item announces itself on every update at or above its target, so the mission stops
  // listening to it after the first.
  for (size_t i = 0; i < missionItems_.size() && i < itemSubscriptions_.size(); ++i)
    if (missionItems_[i].get() == item) itemSubscriptions_[i].Reset();
  size_t finished = std::count_if(missionItems_.begin(), missionItems_.end(),
                                  [](const auto& it) { return it->IsFinished(); });
  if (finished != missionItems_.size()) return;
  missionState_ = MissionState::Finished;
  itemSubscriptions_.clear();
  OnFinished.Invoke(this);
}

void Mission::Collect() {
  if (missionState_ != MissionState::Finished) return;
  auto keepAlive = weak_from_this().lock();  // the board lets go of it while it is announced
  // Set before the bank and the listeners are called, so a Collect made from inside them stops at
  // the check above.
  missionState_ = MissionState::Collected;
  if (auto* bank = BankManager::Instance())
    for (const auto& item : missionItems_) bank->Subtract(item->TargetAmount());
  OnCollected.Invoke(this);
}

void Mission::Release() {
  itemSubscriptions_.clear();
  // Items are shared, so each is told to leave the bank instead of relying on its destruction.
  for (auto& item : missionItems_) item->Release();
  missionItems_.clear();
}

}  // namespace Tillwright::MissionSystem
