#pragma once
// Harvestable things placed on a level: crops, tomatoes, sunflowers, coin rocks, stone and
// wood. Workers wear their health down; at 0 the resource is harvested, plays its death and
// leaves a collectable (or a skin token) on its cell.
#include <memory>
#include <optional>
#include <vector>

#include "engine/routine.h"
#include "field/field_data.h"
#include "field/field_object_controller.h"
#include "ui/i_panel.h"

namespace Tillwright::FieldSaveData {
struct ResourceSaveData;
}

namespace Field {

class ResourceController : public WorkableFieldObjectController {
 public:
  std::shared_ptr<Field::ResourceData> ResourceData;
  Field::FieldResourceType FieldResourceType = Field::FieldResourceType::Crop;
  int Level = 0;  // index into BaseHealth and FieldGoalAmounts
  std::shared_ptr<Field::FieldDroppableData> FieldDroppableData;

  // First frame: stands on the cell closest to it.
  void Start() override;
  // A fresh level: health from the description; one authored with no health is harvested
  // at once. Throws engine::Error when Level is beyond BaseHealth.
  void Init() override;
  // A restored level: the saved health. Exactly 0 (harvested, its drop not yet made) removes
  // the resource; below 0 harvests it again at once.
  void Init(const Tillwright::FieldSaveData::ResourceSaveData& saveData);
  // Raises the harvest event, then dies.
  void Harvest() override;
  void AnimateDeath() override;
  // Leaves the harvest result on the cell.
  void Drop() override;
  // The level-end harvest: pays the resource's level in suns through flyers.
  void LevelEndHarvest();

  // What a harvest of this resource leaves: the collectable's kind, icon currency and reward;
  // none when it leaves nothing (or a skin token).
  struct Payout {
    Field::FieldResourceType kind;
    BankSpace::CurrencyType icon;
    BankSpace::CurrencyAmount reward;
  };
  std::optional<Payout> HarvestPayout() const;
  std::string Description() const override { return "ResourceController"; }
  // Destruction step: also removes the panel.
  void OnDestroy() override;
  Tillwright::Manager::Panel::IPanel* Panel() const { return _panel.Get(); }

 protected:
  // The world panel (level, then progress while harvested).
  void CreatePanel();
  engine::Routine DeathRoutine();
  engine::Routine LevelEndRoutine();
  // Poof at the effect position and the model shrinking away.
  void PoofAndShrink();
  engine::Ref<Tillwright::Manager::Panel::IPanel> _panel;
};

// A separate kind for authoring; it behaves as any resource.
class Resource_GoldSpawn_Controller : public ResourceController {
 public:
  std::string Description() const override { return "Resource_GoldSpawn_Controller"; }
};

// Its death takes the boosted resources with it, one after another; they drop their results
// without being harvested.
class Resource_LineBoost_Controller : public ResourceController {
 public:
  std::vector<engine::Ref<ResourceController>> BoostResource;

  void AnimateDeath() override;
  std::string Description() const override { return "Resource_LineBoost_Controller"; }

 private:
  engine::Routine LineBoostRoutine();
};

}  // namespace Field
