#pragma once
// A chest on the field: every worker may wear it down; once its health is used up it is
// unlocked (sparkling, no longer worked on), and a tap while the level runs opens it: the chest
// popup shows its coins and suns and the chest is gone.
#include <memory>
#include <string>
#include <vector>

#include "field/box_controller.h"
#include "field/field_data.h"
#include "field/field_object_controller.h"
#include "ui/clickable.h"
#include "ui/i_panel.h"

namespace Tillwright::FieldSaveData {
struct ChestSaveData;
}

namespace Field {

// The model a chest of a type shows (a look name).
struct ChestTypeData {
  Field::ChestType ChestType = Field::ChestType::Normal;
  std::string ChestPrefab;
};

class ChestController : public WorkableFieldObjectController, public Tillwright::Manager::IClickable {
 public:
  engine::Ref<engine::GameObject> OpenableSparkle;  // the child "OpenableSparkle" (made when missing)
  std::shared_ptr<Field::ChestData> ChestData;
  Field::ChestState ChestState = Field::ChestState::Idle;
  // The looks of the chest types; empty: the model the level gave it stays.
  std::vector<ChestTypeData> ChestTypeDataList;
  IdleWiggle Wiggle{4, 0.05f, 0.08f, true};

  // Creation step: the sparkle (hidden) and a collider for taps.
  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;

  // Fresh level: health from the description, stands on its cell, takes work; one authored
  // with no health is unlocked at once.
  void Init() override;
  // Restore: saved health and state. An unlocked chest sparkles and is not worked on again;
  // one saved as opened was paid already and goes.
  void Init(const Tillwright::FieldSaveData::ChestSaveData& chestSaveData);
  // Unlocked instead of harvested.
  void Harvest() override;
  void Unlock();

  void Select() override {}
  void Deselect() override {}
  // Opens an unlocked chest while the level runs.
  void Clicked() override;
  engine::GameObject* GetGameObject() override { return gameObject(); }
  // Frees the cell, shows the popup with the rewards (paid at once when there is no popup
  // manager) and goes.
  void Open();

  Tillwright::Manager::Panel::IPanel* Panel() const { return _panel.Get(); }
  bool IsSparkling() const;
  std::string Description() const override { return "ChestController"; }

 private:
  void ApplyTypeModel();
  void CreatePanel();
  void RemovePanel();
  void SetSparkle(bool shown);

  engine::Ref<engine::GameObject> activeChestObject;
  engine::Ref<Tillwright::Manager::Panel::IPanel> _panel;
};

}  // namespace Field
