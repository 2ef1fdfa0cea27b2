/*
 * Gives a harvested reward a body on the field and pays it out once. Awake hides the object, Init
 * picks the model for its kind and places it, and Place starts the routine that shows it after the
 * effect. Clicked goes through the level check to Collect, which pays, frees the cell and destroys
 * the object.
 */
#include "field/field_collect_resource_controller.h"

#include "core/bank_manager.h"
#include "core/enum_names.h"
#include "engine/error.h"
#include "engine/log.h"
#include "engine/model.h"
#include "engine/scene.h"
#include "field/drag_drop.h"
#include "field/field_looks.h"
#include "field/field_manager.h"
#include "field/resource_collect_spawner.h"
#include "presentation/effect_manager.h"

namespace Field {

void FieldCollectResourceController::Awake() {
  FieldObjectController::Awake();
  if (!Folder) Folder = gameObject()->Find("Folder");
  if (engine::GameObject* folder = gameObject()->scene()->FindWithTag("FieldObjectsFolder"))
    gameObject()->SetParent(folder, true);
  Hide();
}

void FieldCollectResourceController::Init(BankSpace::CurrencyType dropType, BankSpace::CurrencyAmount reward,
                                          CellController* cell, Field::FieldResourceType kind) {
  CurrencyDropType = dropType;
  FieldResourceType = kind;
  engine::Log::Debug("DROPPING RESOURCE: " + Tillwright::Core::EnumToString(reward.CurrencyType));
  // Points at the look name for the kind. An unsupported kind throws here, before any model object
  // is made or the cell taken.
  const std::string* model = nullptr;
  switch (kind) {
    case Field::FieldResourceType::Crop: model = &CropPrefab; break;
    case Field::FieldResourceType::Tomato: model = &TomatoPrefab; break;
    case Field::FieldResourceType::SunFlower: model = &SunFlowerPrefab; break;
    case Field::FieldResourceType::Coin: model = &CoinPrefab; break;
    default:
      throw engine::Error("A collectable of kind " + Tillwright::Core::EnumToString(kind) + " has no model");
  }
  engine::GameObject* parent = Folder ? Folder.Get() : gameObject();
  engine::GameObject* m = gameObject()->scene()->CreateObject("Model", parent);
  m->AddComponent<engine::Model>()->look = LookFor("collectable/" + Tillwright::Core::EnumToString(kind), *model);
  // Hidden until the appear effect has played, so only the init is reported here.
  if (auto* fm = Tillwright::Manager::Games::FieldManager::Instance()) fm->OnInit(this);
  Place(cell);
  // Set last, so whatever OnInit reaches above does not see the reward or the new cell yet.
  RewardCurrency = reward;
}

// Every call starts the appear effect, so placing the object again plays it again.
void FieldCollectResourceController::Place(CellController* cell) {
  FieldObjectController::Place(cell);
  StartRoutine(AppearRoutine());
}

engine::Routine FieldCollectResourceController::AppearRoutine() {
  if (auto* effects = EffectManager::Instance())
    effects->CreateEffect(EffectType::Poof, engine::Vec3{0.2f, 0.2f, 0.2f}, gameObject());
  // During this wait the object already holds its cell though it is still hidden.
  co_await engine::Seconds{0.3f};
  Show();
}

void FieldCollectResourceController::Collect() {
  if (collected_) return;
  // Set before paying, so a second call cannot pay twice.
  collected_ = true;
  // The spawner is given the whole reward and the bank is the fallback, so just one of them is
  // called. The position is read while the object still exists.
  if (auto* spawner = General::ResourceCollectSpawner::Instance())
    spawner->SpawnCurrencyFromWorldSpace(RewardCurrency, transform().position(), CurrencyDropType);
  else if (auto* bank = BankSpace::BankManager::Instance())
    bank->Add(RewardCurrency);
  ClearCurrenctCell();
  DestroyFieldObject();
}

void FieldCollectResourceController::Clicked() {
  // The level check sits here and not in Collect, so code that calls Collect directly is not held
  // back by it.
  if (LevelInteractable()) Collect();
}

}  // namespace Field
