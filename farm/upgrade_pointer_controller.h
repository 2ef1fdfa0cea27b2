#pragma once
// The pointer floating over a building the player may buy: bright when the coins are there,
// grey while they are not. It goes when the building gets its first skin.
#include <string>

#include "engine/event.h"
#include "engine/object.h"
#include "engine/tween.h"

namespace engine {
class Camera;
class Model;
}  // namespace engine

namespace Farm {

class FarmBuildingController;

class UpgradePointerController : public engine::Component {
 public:
  // Icon names of the four looks.
  std::string Main_EnoughMoney = "pointer_main";
  std::string Main_NotEnoughMoney = "pointer_main_wait";
  std::string Side_EnoughMoney = "pointer_side";
  std::string Side_NotEnoughMoney = "pointer_side_wait";
  engine::Ref<engine::Model> Pointer;  // its billboard shows the look

  void Awake() override;
  void Init(FarmBuildingController& building);
  void Update(float dt) override;
  void OnDestroy() override;

  FarmBuildingController* Building() const { return _building.Get(); }
  bool Affordable() const { return affordable_; }
  const std::string& CurrentSprite() const;
  std::string Description() const override { return "UpgradePointerController"; }

 private:
  void ChooseLook();
  void Remove();

  engine::Ref<FarmBuildingController> _building;
  engine::Ref<engine::Camera> _camera;
  bool affordable_ = false;
  engine::SubscriptionBag subscriptions_;
  engine::tween::Tween bounce_;
};

// The mark on the HUD's farm button: shown and bouncing while a building can be bought.
class FarmButtonNotificationIcon : public engine::Component {
 public:
  float PingInterval = 3;
  engine::Ref<engine::GameObject> Folder;

  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;
  bool IsActive() const { return _isActive; }
  std::string Description() const override { return "FarmButtonNotificationIcon"; }

 private:
  void ApplyState();
  float _timer = 0;
  bool _isActive = false;
  engine::SubscriptionBag subscriptions_;
};

}  // namespace Farm
