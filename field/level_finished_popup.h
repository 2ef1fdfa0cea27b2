#pragma once
// The win popup of a field level: shows the coin reward; its collect button pays it and ends
// the level.
#include <memory>

#include "core/currency.h"
#include "engine/object.h"
#include "ui/base_popup.h"

namespace engine {
class Assets;
class RectTransform;
class Scene;
class Text;
}  // namespace engine
namespace Field {
class LevelController;
}

namespace Core {

inline constexpr const char* kLevelFinishedPopup = "LevelFinishedPopup";

class LevelFinishedPopupData : public Tillwright::Manager::Popup::IPopupData {
 public:
  BankSpace::CurrencyAmount SunReward{BankSpace::CurrencyType::Sun, 0};  // not shown nor paid
  BankSpace::CurrencyAmount GoldReward{BankSpace::CurrencyType::Coin, 0};
  engine::Ref<Field::LevelController> LevelController;
};

class LevelFinishedPopup : public Tillwright::Manager::Popup::BasePopup {
 public:
  // Degrees per second.
  static constexpr float kRotateSpeed = 50;

  engine::Ref<engine::Text> GoldRewardText;
  engine::Ref<engine::GameObject> RotateEffect;
  engine::Ref<engine::RectTransform> GoldSpawnPosition;

  void Open(std::shared_ptr<Tillwright::Manager::Popup::IPopupData> popupData) override;
  void Update(float dt) override;
  void OnCollectClick();

  const BankSpace::CurrencyAmount& GoldReward() const { return _goldReward; }
  std::string Description() const override { return "LevelFinishedPopup"; }

 private:
  BankSpace::CurrencyAmount _goldReward{BankSpace::CurrencyType::Coin, 0};
  engine::Ref<Field::LevelController> _levelController;
  bool collected_ = false;
};

// "LevelFinishedPopup".
void RegisterLevelFinishedPopup(engine::Scene& scene, engine::Assets& assets);

}  // namespace Core
