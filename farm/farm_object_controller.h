#pragma once
// Farm objects that are bought and may be blocked by a countdown: fog over a part of the farm,
// a fallen tree on a path. Inactive, then interactable (another object bought that lists it),
// then unlocked (bought). Fog fades away when unlocked and only then shows its unlocked look.
#include <string>
#include <vector>

#include "ads/ad_reward_targets.h"
#include "core/currency.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "farm/farm_enums.h"
#include "ui/clickable.h"

namespace engine {
class BoxCollider;
class Model;
}  // namespace engine

namespace Farm {

class BaseFarmObjectController : public engine::Component,
                                 public Tillwright::Manager::IClickable,
                                 public Tillwright::AdRewards::IAdTimerSkippable {
 public:
  // Set in the scene.
  BankSpace::CurrencyAmount UnlockCost;
  int ID = 0;
  Farm::QuestType QuestType = Farm::QuestType::MainQuest;
  std::vector<engine::Ref<BaseFarmObjectController>> UnlockObjectList;
  engine::Ref<engine::GameObject> UnlockedFolder;
  engine::Ref<engine::GameObject> LockedFolder;
  bool IsTimerBlocked = false;
  double BaseBlockerDuration = 0;
  double CurrentBlockerDuration = 0;
  BankSpace::CurrencyAmount TimerReduceCost_;
  engine::Ref<engine::GameObject> PanelAnchor;
  FarmObjectState ObjectState = FarmObjectState::Inactive;
  engine::Ref<engine::BoxCollider> BoxCollider;

  // Given by the farm manager from the place in the scene: the key of the object in the save.
  std::string Identifier;
  bool IsInit() const { return isInit_; }

  static inline engine::Event<BaseFarmObjectController*> OnInteractable;
  static inline engine::Event<BaseFarmObjectController*> EndBlockerTimer;
  static inline engine::Event<BaseFarmObjectController*> OnPurchaseBuilding;

  void Init();
  // Pays the price and unlocks; without enough currency nothing happens. True when bought.
  bool PurchaseBuilding();
  virtual void Unlock();
  void MakeInteractable();
  void UnlockConnectedBuildings();
  void EndBlocker() override;
  BankSpace::CurrencyAmount TimerReduceCost() const override { return TimerReduceCost_; }
  double GetCountDown() const { return BaseBlockerDuration - CurrentBlockerDuration; }
  engine::GameObject* GetPanelPosition() const;

  // IClickable: an interactable object, no longer blocked, asks to confirm its price.
  void Clicked() override;
  void Select() override {}
  void Deselect() override {}
  engine::GameObject* GetGameObject() override { return gameObject(); }

  void Awake() override;
  void Update(float dt) override;
  std::string Description() const override { return "BaseFarmObjectController"; }

 protected:
  void Lock();
  void ShowLooks(bool unlocked, bool locked);

 private:
  bool isInit_ = false;
  engine::Ref<engine::GameObject> panelAnchorPosition_;
};

class FogOfWarController : public BaseFarmObjectController {
 public:
  engine::Ref<engine::Model> mesh;
  engine::Color TargetColor{1, 1, 1, 0};
  bool IsHiding() const { return isHiding_; }

  void Unlock() override;
  void Awake() override;
  void Update(float dt) override;
  std::string Description() const override { return "FogOfWarController"; }

 private:
  bool isHiding_ = false;
};

}  // namespace Farm
