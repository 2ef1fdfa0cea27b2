#pragma once
// A piece of litter on the farm. Free-standing litter waits for its trigger building to get a
// skin; building litter follows its building. Once cleanable, a tap opens its panel, where the
// player pays or watches a video to clean it.
#include <string>

#include "core/currency.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "farm/farm_enums.h"
#include "ui/clickable.h"

namespace engine {
class Animation;
class BoxCollider;
}  // namespace engine

namespace Farm {

inline constexpr const char* kLitterPanel = "LitterPanel";

class LitterController : public engine::Component, public Tillwright::Manager::IClickable {
 public:
  // Set in the scene.
  engine::Ref<engine::GameObject> selectionBox;
  engine::Ref<engine::Animation> animation;
  BankSpace::CurrencyAmount UnlockCost;
  std::string BuildingTriggerName;  // free-standing: the building whose skin makes it cleanable
  engine::Ref<engine::GameObject> Folder;
  engine::Ref<engine::BoxCollider> BoxCollider;
  engine::Vec3 sparkleScale{1, 1, 1};

  std::string Identifier;  // numbered by the farm manager at start
  LitterState State() const { return state_; }
  bool PanelOpen() const { return _panel.Get() != nullptr; }

  engine::Event<const std::string&> OnClean;

  // Free-standing litter at start: locked, waiting for its trigger building's skin.
  void Init();
  void Init(LitterState state);
  void Unlock();
  // Cleans it; the price, if any, is the caller's to take.
  void CleanLitter();
  void Clean() { CleanLitter(); }

  // IClickable.
  void Clicked() override;
  void Select() override {}
  void Deselect() override;
  engine::GameObject* GetGameObject() override { return gameObject(); }

  void OnDestroy() override;
  std::string Description() const override { return "LitterController"; }

 private:
  engine::GameObject* Look() const;
  void StopListening() { purchaseSubscription_ = {}; }

  LitterState state_ = LitterState::Locked;
  engine::Ref<engine::Component> _panel;
  engine::Subscription purchaseSubscription_;
  engine::Subscription panelSubscription_;
};

}  // namespace Farm
