/*
 * Runs a harvestable resource from its placement on a cell, through the wearing down of its
 * health, to its death and payout. Both Init overloads set Health, take the cell and mark the
 * resource active before UpdateHealth(0) looks at that health. Harvest announces the event and
 * starts a death routine, which plays the effects, calls Drop and only then destroys the object.
 * LevelEndHarvest is a separate ending that pays suns and leaves nothing on the cell. The
 * line-boost variant replaces the death routine with one that also starts the deaths of its listed
 * resources.
 */
#include "field/resource_controller.h"

#include "core/bank_manager.h"
#include "core/helpers.h"
#include "engine/camera.h"
#include "engine/error.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "field/cell_controller.h"
#include "field/droppable_controller.h"
#include "field/field_canvas.h"
#include "field/field_collect_resource_controller.h"
#include "field/field_manager.h"
#include "field/field_save_data.h"
#include "field/grid_controller.h"
#include "field/object_factory.h"
#include "field/panels/field_panel_data.h"
#include "field/resource_collect_spawner.h"
#include "presentation/effect_manager.h"
#include "presentation/sound_manager.h"

namespace Field {

using Tillwright::Manager::Games::FieldManager;

void ResourceController::Start() {
  if (GridController* grid = CurrentGrid())
    if (CellController* c = grid->GetClosestCell(transform().position())) CurrentCell = c;
}

void ResourceController::Init() {
  FieldObjectController::Init();
  // Level is checked before it indexes BaseHealth, so missing data or a bad level fails with the
  // object's name instead of reading out of range. With three entries, levels 0 to 2 pass and 3
  // throws.
  if (!ResourceData || Level < 0 || Level >= static_cast<int>(ResourceData->BaseHealth.size()))
    throw engine::Error("Resource " + gameObject()->name() + " has no health for level " + std::to_string(Level));
  Health = ResourceData->BaseHealth[static_cast<size_t>(Level)];
  Place(GetCurrentCell());
  IsActive = true;
  UpdateHealth(0);
  CreatePanel();
}

void ResourceController::Init(const Tillwright::FieldSaveData::ResourceSaveData& saveData) {
  Health = saveData.CurrentHealth;
  // The return comes before Place and CreatePanel, so a harvested resource is not put back on the
  // grid and gets no panel. Negative health goes on to UpdateHealth(0) below.
  if (Health == 0) {
    DestroyFieldObject();
    return;
  }
  Place(GetCurrentCell());
  IsActive = true;
  FieldObjectController::Init();
  UpdateHealth(0);
  CreatePanel();
}

void ResourceController::CreatePanel() {
  // Dropping the old panel first keeps a repeated call from leaving two panels on one resource.
  RemoveFieldPanel(_panel);
  auto data = std::make_shared<ResourcePanelData>();
  data->ResourceController = this;
  data->Canvas = FieldCanvas::Instance();
  // On the ground point of its own cell: the panel lays its pieces out inside that cell, where
  // they cannot cover a neighbour (the anchor above the model projects onto the cell behind).
  data->Target = gameObject();
  data->PanelType = Tillwright::Manager::Panel::PanelType::Field;
  _panel = CreateFieldPanel(kResourcePanel, data, kFieldObjectPanelLayer);
}

void ResourceController::OnDestroy() {
  WorkableFieldObjectController::OnDestroy();
  RemoveFieldPanel(_panel);
}

void ResourceController::Harvest() {
  if (auto* fm = FieldManager::Instance()) fm->OnHarvest(this);
  AnimateDeath();
}

void ResourceController::AnimateDeath() { StartRoutine(DeathRoutine()); }

void ResourceController::PoofAndShrink() {
  if (auto* effects = EffectManager::Instance()) {
    engine::GameObject* at = DestroyEffectPosition ? DestroyEffectPosition.Get() : gameObject();
    effects->CreateEffect(EffectType::Poof, engine::Vec3{0.2f, 0.2f, 0.2f}, at);
  }
  // The shrink runs on its own for 0.5 seconds; the calling routines do not wait for it.
  if (engine::GameObject* folder = Folder.Get()) engine::tween::Scale(folder->transform(), 0.0f, 0.5f);
}

engine::Routine ResourceController::DeathRoutine() {
  FieldObjectController::AnimateDeath();
  co_await engine::Seconds{0.2f};
  if (auto* sound = Tillwright::Core::SoundManager::Instance()) sound->PlaySound(Tillwright::Core::SoundTag::Field_Harvest);
  PoofAndShrink();
  co_await engine::Seconds{0.3f};
  // The drop is made while the object still exists, because it reads the resource's cell and data.
  // The object goes 0.1 seconds later, about 0.6 seconds after the routine began.
  Drop();
  co_await engine::Seconds{0.1f};
  DestroyFieldObject();
}

std::optional<ResourceController::Payout> ResourceController::HarvestPayout() const {
  if (FieldDroppableData || !ResourceData || Level < 0 ||
      Level >= static_cast<int>(ResourceData->FieldGoalAmounts.size()))
    return std::nullopt;
  // Stone and wood pay out as coins: a Wood resource at level 1 gives kind Coin, the icon looked
  // up for Coin and the reward FieldGoalAmounts[1]. Only this local copy changes; the field stays
  // Wood, because workers match their kinds against it.
  Field::FieldResourceType kind = FieldResourceType;
  if (kind == Field::FieldResourceType::Stone || kind == Field::FieldResourceType::Wood) kind = Field::FieldResourceType::Coin;
  return Payout{kind, Tillwright::Core::Helper::GetCurrencyForFieldResource(kind),
                ResourceData->FieldGoalAmounts[static_cast<size_t>(Level)]};
}

void ResourceController::Drop() {
  // A skin token replaces the payout, so this branch returns even when no token could be created.
  if (FieldDroppableData) {
    if (FieldDroppableController* token = CreateFieldDroppableObject()) {
      token->Init(FieldDroppableData, GetCurrentCell());
      token->AnimateSpawn();
    }
    return;
  }
  auto payout = HarvestPayout();
  if (!payout) return;
  FieldCollectResourceController* collectable = CreateFieldResourceObject();
  if (!collectable) return;
  collectable->Init(payout->icon, payout->reward, GetCurrentCell(), payout->kind);
}

void ResourceController::LevelEndHarvest() { StartRoutine(LevelEndRoutine()); }

engine::Routine ResourceController::LevelEndRoutine() {
  co_await engine::Seconds{0.2f};
  if (auto* sound = Tillwright::Core::SoundManager::Instance()) sound->PlaySound(Tillwright::Core::SoundTag::Field_Harvest);
  PoofAndShrink();
  co_await engine::Seconds{0.3f};
  // The level itself is the number of suns, so level 3 pays 3. The bank is called directly only
  // without a spawner, since SpawnCurrency already pays it and doing both would pay twice.
  BankSpace::CurrencyAmount suns{BankSpace::CurrencyType::Sun, Level};
  if (auto* spawner = General::ResourceCollectSpawner::Instance())
    spawner->SpawnCurrency(suns, spawner->WorldToCanvasPosition(transform().position()));
  else if (auto* bank = BankSpace::BankManager::Instance())
    bank->Add(suns);
  co_await engine::Seconds{0.1f};
  DestroyFieldObject();
}

// ---- Resource_LineBoost_Controller ---------------------------------------------------------

void Resource_LineBoost_Controller::AnimateDeath() { StartRoutine(LineBoostRoutine()); }

engine::Routine Resource_LineBoost_Controller::LineBoostRoutine() {
  co_await engine::Seconds{0.2f};
  PoofAndShrink();
  Drop();
  // Each entry's reference is read after its 0.3 second wait, so a resource destroyed meanwhile
  // comes back null and is skipped. With three live entries the deaths start about 0.5, 0.8 and
  // 1.1 seconds after the routine began. The list belongs to this object, which therefore has to
  // outlive the loop and is destroyed last.
  for (size_t i = 0; i < BoostResource.size(); ++i) {
    co_await engine::Seconds{0.3f};
    ResourceController* boosted = BoostResource[i].Get();
    // One that is already dying (harvested meanwhile) must not die, and drop, twice; one that
    // starts dying takes no more work, so no tick can harvest it again.
    if (!boosted || !boosted->IsActive) continue;
    boosted->IsActive = false;
    boosted->AnimateDeath();
  }
  co_await engine::Seconds{0.3f};
  DestroyFieldObject();
}

}  // namespace Field
