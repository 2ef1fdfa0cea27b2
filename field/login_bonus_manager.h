#pragma once
// The login bonus: when the player comes back, the suns the addons of the current level would
// have made while they were away, up to a cap that grows with the rewarded videos they have
// watched, offered in the "LoginBonusPopUp". A feature, locked until the first level is won.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/currency.h"
#include "core/feature_manager.h"
#include "core/manager.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/single_instance.h"
#include "ui/base_popup.h"

namespace engine {
class Assets;
class Button;
class Scene;
class Text;
}  // namespace engine

namespace Tillwright::Manager::LoginBonus {

inline constexpr const char* kLoginBonusPopup = "LoginBonusPopUp";

// One tier: from NeededVideoAds watched videos on, up to OfflineIncome seconds away are paid.
struct LoginBonusOfflineIncome {
  int NeededVideoAds = 0;
  int OfflineIncome = 0;
};

// Exists for symmetry with the other managers; the login bonus stores nothing.
struct LoginBonusManagerSaveData {};

class LoginBonusPopupData : public Popup::IPopupData {
 public:
  BankSpace::CurrencyAmount SunReward{BankSpace::CurrencyType::Sun, 0};
  int NextAdAmount = 0;      // watched videos of the next tier (the current one at the top)
  int NextIncomeAmount = 0;  // its cap in seconds
  double MaxPassedTime = 0;  // the current cap in seconds
  double PassedTime = 0;     // the time actually away
};

class LoginBonusManager : public Feature::FeatureBase, public ManagerBase, public engine::SingleInstance<LoginBonusManager> {
 public:

  // Settings.
  // Away for less is no real absence (a glance at another app): no popup.
  float minTimePassed = 180;
  std::vector<LoginBonusOfflineIncome> offlineIncome{{0, 3600}, {10, 7200}, {50, 14400}};

  // Creation step: the feature type and the tier table.
  void Awake() override;
  void OnDestroy() override;
  void Register() override { SetInitialized(true); }
  void AllRegistered() override;

  // Builds the tier table again from offlineIncome (after changing the setting).
  void LoadTiers();
  // Watched rewarded videos (0 without the statistic).
  int WatchedAds() const;
  // The tier keys for `watchedAds` videos: the current one and the next one (the current one
  // when there is no higher tier).
  int GetCurrentTierKey(int watchedAds) const;
  int GetNextAdUnlock(int watchedAds) const;
  // The cap in seconds of the tier with that key.
  int GetOfflineIncome(int tierKey) const;
  int GetActualMaxTimePassed() const { return GetOfflineIncome(GetCurrentTierKey(WatchedAds())); }

  void OnTimePassed(double timePassed);
  // What the popup offers for that time away on the current level (which must exist).
  std::shared_ptr<LoginBonusPopupData> BuildPopupData(double timePassed) const;

 private:
  engine::Routine OpenLoginBonus(double timePassed);

  // NeededVideoAds -> OfflineIncome, in configuration order.
  std::vector<std::pair<int, int>> _offlineIncome;
  engine::Subscription timeSubscription_;
};

class LoginBonusPopup : public Popup::BasePopup {
 public:
  static constexpr float kCloseDelay = 1.0f;

  engine::Ref<engine::Text> headerText;
  engine::Ref<engine::Text> headerSubText;
  engine::Ref<engine::Text> amountText;
  engine::Ref<engine::Text> collectButtonText;
  engine::Ref<engine::Text> descriptionText;
  engine::Ref<engine::Button> collectButton;

  void Open(std::shared_ptr<Popup::IPopupData> popupData) override;
  // Pays the reward at once; the popup closes a second later.
  void Collect();

  const BankSpace::CurrencyAmount& SunReward() const { return sunReward_; }
  const LoginBonusPopupData* Data() const { return data_.get(); }
  bool IsCollected() const { return collected_; }
  std::string Description() const override { return "LoginBonusPopup"; }

 private:
  engine::Routine CloseLater();
  BankSpace::CurrencyAmount sunReward_{BankSpace::CurrencyType::Sun, 0};
  std::shared_ptr<LoginBonusPopupData> data_;
  bool collected_ = false;
};

// The description of the popup for `watchedAds` videos: how many more raise the cap, and to
// what; or that the cap is at its highest.
std::string LoginBonusDescription(const LoginBonusPopupData& data, int watchedAds);

// "LoginBonusPopUp".
void RegisterLoginBonusPopup(engine::Scene& scene, engine::Assets& assets);
// The manager below the game manager's object (so the boot registers it) and its popup.
LoginBonusManager* BuildLoginBonus(engine::Scene& scene, engine::GameObject* gameManagerObject);

}  // namespace Tillwright::Manager::LoginBonus
