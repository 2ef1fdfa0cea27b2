/*
 * Takes a chest from Idle through Unlocked to Opened. One Init starts it fresh and the other
 * restores it from a save; Harvest leads to Unlock, and a tap then leads through Clicked to Open,
 * which hands out the rewards and removes the chest. IsActive goes false on unlocking, so it has
 * to agree with ChestState whenever either one is set.
 */
#include "field/chest_controller.h"

#include <exception>

#include "core/bank_manager.h"
#include "engine/animation.h"
#include "engine/effect.h"
#include "engine/error.h"
#include "engine/log.h"
#include "engine/model.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "field/drag_drop.h"
#include "field/field_canvas.h"
#include "field/field_manager.h"
#include "field/field_save_data.h"
#include "field/open_chest_popup.h"
#include "field/panels/field_panel_data.h"
#include "presentation/effect_manager.h"
#include "presentation/sound_manager.h"
#include "ui/popup_manager.h"

namespace Field {

using Tillwright::Manager::Games::FieldManager;

void ChestController::Awake() {
  WorkableFieldObjectController::Awake();
  if (!OpenableSparkle) OpenableSparkle = gameObject()->Find("OpenableSparkle");
  if (!OpenableSparkle) {
    engine::GameObject* sparkle = gameObject()->scene()->CreateObject("OpenableSparkle", gameObject());
    sparkle->transform().SetLocalPosition({0, 0.6f, 0});
    auto* effect = sparkle->AddComponent<engine::Effect>();
    effect->kind = EffectTypeName(EffectType::WorldSparkles);
    effect->lifetime = -1;
    OpenableSparkle = sparkle;
  }
  SetSparkle(false);
  // An authored collider is kept. The one made here is 0.7 high with its centre at 0.35, half of
  // that, so it reaches from 0 to 0.7 above the chest's origin.
  if (!gameObject()->GetComponent<engine::BoxCollider>()) {
    auto* collider = gameObject()->AddComponent<engine::BoxCollider>();
    collider->size = {0.8f, 0.7f, 0.8f};
    collider->center = {0, 0.35f, 0};
  }
}

void ChestController::Update(float dt) { Wiggle.Step(dt, Folder ? Folder.Get() : ObjectsFolder.Get()); }

void ChestController::OnDestroy() {
  Wiggle.Stop();
  WorkableFieldObjectController::OnDestroy();
  // The panel is made through the field canvas and not by the chest's own object, so it is removed
  // explicitly.
  RemovePanel();
}

void ChestController::SetSparkle(bool shown) {
  if (auto* s = OpenableSparkle.Get()) s->SetActive(shown);
}

bool ChestController::IsSparkling() const {
  auto* s = OpenableSparkle.Get();
  return s && s->activeSelf();
}

// Swaps in the look listed for the chest's type. The old model is destroyed only after a match is
// found, so an unknown type throws with that model still in place. Only a model made here is ever
// replaced, since activeChestObject is set nowhere else.
void ChestController::ApplyTypeModel() {
  if (ChestTypeDataList.empty() || !ChestData) return;
  for (const ChestTypeData& t : ChestTypeDataList) {
    if (t.ChestType != ChestData->ChestType) continue;
    engine::GameObject* parent = Folder ? Folder.Get() : gameObject();
    if (auto* old = activeChestObject.Get()) gameObject()->scene()->Destroy(old);
    engine::GameObject* model = gameObject()->scene()->CreateObject("ChestModel", parent);
    model->transform().SetLocalEulerAngles({0, 180, 0});
    model->AddComponent<engine::Model>()->look = t.ChestPrefab;
    activeChestObject = model;
    return;
  }
  throw engine::Error("Chest " + gameObject()->name() + ": no model for the chest type " +
                      Tillwright::Core::EnumToString(ChestData->ChestType));
}

void ChestController::Init() {
  ApplyTypeModel();
  WorkableFieldObjectController::Init();
  SetSparkle(false);
  ChestState = Field::ChestState::Idle;
  Health = ChestData ? ChestData->Health : 0;
  Place(GetCurrentCell());
  IsActive = true;
  // A change of 0 makes the base judge the starting health, which unlocks a chest authored with
  // none. It has to follow the lines that set Idle, IsActive and the hidden sparkle, as they would
  // otherwise undo that unlock.
  UpdateHealth(0);
  CreatePanel();
}

// Sets the state directly instead of calling Unlock, so a restored unlocked chest brings no sound,
// no burst and no second OnUnlock report. The cell must already be assigned, because it is read
// through GetCurrentCell.
void ChestController::Init(const Tillwright::FieldSaveData::ChestSaveData& save) {
  ApplyTypeModel();
  SetSparkle(false);
  Health = save.Health;
  if (save.ChestState == Field::ChestState::Opened) {
    // Opened chests pay out and go in the same step: one saved so was paid already.
    ClearCurrenctCell();
    DestroyFieldObject();
    // Leaving here keeps a paid chest from taking its cell again or getting a panel.
    return;
  }
  ChestState = save.ChestState;
  if (ChestState == Field::ChestState::Unlocked) SetSparkle(true);
  Place(GetCurrentCell());
  IsActive = ChestState != Field::ChestState::Unlocked;
  WorkableFieldObjectController::Init();
  CreatePanel();
}

void ChestController::Harvest() { Unlock(); }

void ChestController::Unlock() {
  IsActive = false;
  if (auto* sound = Tillwright::Core::SoundManager::Instance())
    sound->PlaySound(Tillwright::Core::SoundTag::Field_ChestUnlock);
  if (auto* effects = EffectManager::Instance())
    effects->CreateEffect(EffectType::GoldBurst, transform().position() + engine::Vec3{0, 0.5f, 0},
                          engine::Vec3{1, 1, 1});
  SetSparkle(true);
  // Set before the field manager is told, so whatever OnUnlock reads from the chest already shows
  // it unlocked.
  ChestState = Field::ChestState::Unlocked;
  if (auto* fm = FieldManager::Instance()) fm->OnUnlock(this);
  // Only a model under Folder is animated; without Folder the unlock shows just the burst and the
  // sparkle.
  engine::GameObject* model = Folder ? Folder.Get() : nullptr;
  if (auto* animation = model ? model->GetComponentInChildren<engine::Animation>() : nullptr) {
    animation->Stop();
    animation->Play();
  }
}

void ChestController::Clicked() {
  if (ChestState != Field::ChestState::Unlocked || !LevelInteractable()) return;
  // Changed before Open runs, so a second tap fails the state test above and cannot pay twice.
  ChestState = Field::ChestState::Opened;
  Open();
}

// Hands the rewards to the popup, or straight to the bank when the popup cannot be opened. Without
// ChestData both amounts are zero.
void ChestController::Open() {
  ClearCurrenctCell();
  BankSpace::CurrencyAmount gold = ChestData ? ChestData->Gold : BankSpace::CurrencyAmount{BankSpace::CurrencyType::Coin, 0};
  BankSpace::CurrencyAmount sun = ChestData ? ChestData->Sun : BankSpace::CurrencyAmount{BankSpace::CurrencyType::Sun, 0};
  bool shown = false;
  if (auto* popups = PopUpManager::Instance()) {
    try {
      auto data = std::make_shared<::Core::OpenChestPopupData>();
      data->GoldReward = gold;
      data->SunReward = sun;
      popups->OpenPopupOfAnyType(::Core::kOpenChestPopup, data);
      // Reached only if opening did not throw. After a throw shown stays false and the bank is
      // paid below, so the rewards go one way or the other.
      shown = true;
    } catch (const std::exception& e) {
      engine::Log::Error(e.what());
    }
  }
  if (!shown)
    // Without the popup the rewards would be lost with the chest.
    if (auto* bank = BankSpace::BankManager::Instance()) {
      // Zero amounts are skipped: with 50 coins and 0 suns, only the coins are added.
      if (gold.Amount > 0) bank->Add(gold);
      if (sun.Amount > 0) bank->Add(sun);
    }
  if (auto* fm = FieldManager::Instance()) fm->OnOpen(this);
  DestroyFieldObject();
}

void ChestController::CreatePanel() {
  // Removing the old panel first keeps a second Init from leaving two panels for one chest.
  RemovePanel();
  auto data = std::make_shared<ChestPanelData>();
  data->Chest = this;
  data->Canvas = FieldCanvas::Instance();
  // On the ground point of its own cell: the panel lays its pieces out inside that cell, where
  // they cannot cover a neighbour (the anchor above the model projects onto the cell behind).
  data->Target = gameObject();
  data->PanelType = Tillwright::Manager::Panel::PanelType::Field;
  _panel = CreateFieldPanel(kChestPanel, data, kFieldObjectPanelLayer);
}

void ChestController::RemovePanel() { RemoveFieldPanel(_panel); }

}  // namespace Field
