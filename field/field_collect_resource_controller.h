#pragma once
// What a harvest leaves on its cell: a produce icon worth a currency amount. Tapping it, or
// dropping a worker on it, pays the amount into the bank and sends flyers to the HUD.
#include <string>

#include "core/currency.h"
#include "engine/routine.h"
#include "field/field_enums.h"
#include "field/field_object_controller.h"
#include "ui/clickable.h"

namespace Field {

class FieldCollectResourceController : public FieldObjectController, public Tillwright::Manager::IClickable {
 public:
  BankSpace::CurrencyAmount RewardCurrency;
  BankSpace::CurrencyType CurrencyDropType = BankSpace::CurrencyType::None;  // the flyers' icon
  Field::FieldResourceType FieldResourceType = Field::FieldResourceType::Coin;
  engine::Ref<engine::GameObject> Folder;  // parent of the model
  // The models of the four kinds that can be collected: look names.
  std::string CropPrefab = "collectable_crop";
  std::string TomatoPrefab = "collectable_tomato";
  std::string SunFlowerPrefab = "collectable_sunflower";
  std::string CoinPrefab = "collectable_coin";

  // Creation step: under the field objects folder, hidden until its appear effect played.
  void Awake() override;
  // Throws engine::Error for a kind without a model (anything but Crop, Tomato, SunFlower, Coin).
  void Init(BankSpace::CurrencyType dropType, BankSpace::CurrencyAmount reward, CellController* cell,
            Field::FieldResourceType fieldResourceType);
  // Takes the cell, then the appear effect: a poof, and shown 0.3 s later.
  void Place(CellController* cell) override;
  // Pays, sends the flyers, leaves the cell and goes.
  void Collect();
  bool IsCollected() const { return collected_; }

  void Select() override {}
  void Deselect() override {}
  // Collects while the level is playable.
  void Clicked() override;
  engine::GameObject* GetGameObject() override { return gameObject(); }
  std::string Description() const override { return "FieldCollectResourceController"; }

 private:
  engine::Routine AppearRoutine();
  bool collected_ = false;
};

}  // namespace Field
