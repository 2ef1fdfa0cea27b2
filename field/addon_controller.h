#pragma once
// Addons: authored buildings of a level that produce suns on a timer. A Center addon runs from
// the start; Left and Right ones are locked until one resource of the level is harvested, then
// the player activates them for their price and upgrades them row by row of their level table.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "core/currency.h"
#include "engine/event.h"
#include "engine/math.h"
#include "field/field_data.h"
#include "field/field_object_controller.h"
#include "ui/clickable.h"

namespace Tillwright::FieldSaveData {
struct AddonSaveData;
}

namespace Field {

class AddonPanel;
class AddonPanelData;
class CellController;
class ResourceController;

class AddonController : public FieldObjectController, public Tillwright::Manager::IClickable {
 public:
  std::shared_ptr<Field::AddonData> AddonData;
  engine::Ref<ResourceController> UnlockResource;
  // Where UnlockResource stands, when the level names it by cell; resolved at Init.
  std::optional<std::pair<int, int>> UnlockResourceAt;
  engine::Ref<engine::GameObject> panelPosition;   // the child "PanelPosition" when empty
  engine::Ref<engine::GameObject> EffectPosition;  // the child "EffectPosition" when empty
  // Looks of the model: while locked, and from unlocked on (empty: leave the model alone).
  std::string LookLocked;
  std::string LookUnlocked;
  int Level = 0;
  float RunningTimer = 0;
  Field::AddonState AddonState = Field::AddonState::Locked;

  // Creation step: not active until initialised.
  void Awake() override;
  // Fresh level: a Center addon starts running; the others show their panel as they are.
  void Init() override;
  // Restore: the saved state and level (a level beyond the table is brought back to its last
  // row); a saved Locked addon has no panel until it is unlocked.
  void Init(const Tillwright::FieldSaveData::AddonSaveData& addonSaveData);
  // What the addon would produce in that many seconds at its current level; nothing while it
  // does not produce (Locked, Unlocked) and for no or negative time. Offline income.
  BankSpace::CurrencyAmount GetIncome(double passedTime) const;

  void Update(float dt) override;
  void OnDestroy() override;

  void Select() override {}
  void Deselect() override {}
  // Shows or hides the upgrade button of the panel.
  void Clicked() override;
  engine::GameObject* GetGameObject() override { return gameObject(); }

  AddonPanel* Panel() const;
  std::shared_ptr<AddonPanelData> GetPanelData() const;
  bool IsProducing() const {
    return AddonState == Field::AddonState::Running || AddonState == Field::AddonState::Maxed;
  }
  std::string Description() const override { return "AddonController"; }

 private:
  void SetState(Field::AddonState state);
  void Subscribe();
  void CreatePanel();
  void RemovePanel();
  void RefreshPanel();
  void PanelClick();
  void Activate();
  void Upgrade();
  void Unlock(FieldObjectController* resource);
  void Click(engine::Vec2 position, bool onUI);
  std::optional<BankSpace::CurrencyAmount> GetNextCost() const;
  void LoadTable();
  void ResolveUnlockResource();
  void ApplyLook();

  engine::Ref<AddonPanel> _addonPanel;
  engine::SubscriptionBag subscriptions_;
  engine::Subscription panelClick_;
};

// Registers the level object kind "addon" ({"kind": "addon", "data": <AddonData address>,
// "cell": [x, y], "unlockResource": [x, y]}). Again is fine.
void RegisterAddonLevelObjectKind();

}  // namespace Field
