#pragma once
// The popup of an opened chest: it shows the coins and suns inside, offers a video that
// multiplies both, and its collect button sends them to the HUD counters.
#include <memory>

#include "ads/base_ad_reward_popup.h"
#include "core/currency.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Assets;
class RectTransform;
class Scene;
class Text;
}  // namespace engine

namespace Core {

inline constexpr const char* kOpenChestPopup = "OpenChestPopup";

class OpenChestPopupData : public Tillwright::Manager::Popup::IPopupData {
 public:
  BankSpace::CurrencyAmount SunReward{BankSpace::CurrencyType::Sun, 0};
  BankSpace::CurrencyAmount GoldReward{BankSpace::CurrencyType::Coin, 0};
};

class OpenChestPopUp : public Tillwright::AdRewards::BaseAdRewardPopUp {
 public:
  static constexpr float kCloseDelay = 1;

  // Template settings.
  engine::Ref<engine::RectTransform> sunSpawnPosition;
  engine::Ref<engine::RectTransform> goldSpawnPosition;
  engine::Ref<engine::Text> sunRewardText;
  engine::Ref<engine::Text> goldRewardText;

  void Open(std::shared_ptr<Tillwright::Manager::Popup::IPopupData> popupData) override;
  // The video was watched: collected from the service, both amounts times the reward's
  // multiplier.
  void ApplyReward() override;
  // Pays both amounts through flyers, once, and closes a second later.
  void OnCollectClick();

  const BankSpace::CurrencyAmount& SunReward() const { return _sunReward; }
  const BankSpace::CurrencyAmount& GoldReward() const { return _goldReward; }
  bool IsCollected() const { return collected_; }
  std::string Description() const override { return "OpenChestPopUp"; }

 private:
  void RefreshTexts();
  engine::Routine CloseLater();

  BankSpace::CurrencyAmount _sunReward{BankSpace::CurrencyType::Sun, 0};
  BankSpace::CurrencyAmount _goldReward{BankSpace::CurrencyType::Coin, 0};
  bool collected_ = false;
};

void RegisterOpenChestPopup(engine::Scene& scene, engine::Assets& assets);

}  // namespace Core
