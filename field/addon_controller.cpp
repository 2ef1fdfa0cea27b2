/*
 * Runs an addon through its states: Locked, Unlocked, Running and Maxed. A harvest event of its
 * unlock resource moves it to Unlocked; clicks on its panel then pay for activation and for each
 * upgrade. While it produces, Update pays the bank once per tick, and GetIncome works out the
 * yield of a longer span without paying it. One of the two Init methods must run first, since
 * Update does nothing until they set IsActive. The panel holds no state of its own here: it is
 * handed a new snapshot from GetPanelData at each refresh.
 */
#include "field/addon_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/bank_manager.h"
#include "engine/error.h"
#include "engine/log.h"
#include "engine/model.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "field/cell_controller.h"
#include "field/field_data_assets.h"
#include "field/field_manager.h"
#include "field/field_save_data.h"
#include "field/grid_controller.h"
#include "field/level_loader.h"
#include "field/panels/addon_panel.h"
#include "field/panels/field_panel_data.h"
#include "field/resource_controller.h"
#include "presentation/effect_manager.h"
#include "ui/input_manager.h"

namespace Field {

using Tillwright::Manager::Games::FieldManager;
using Tillwright::Manager::Panel::IPanel;

void AddonController::Awake() {
  FieldObjectController::Awake();
  if (!panelPosition) panelPosition = gameObject()->Find("PanelPosition");
  if (!EffectPosition) EffectPosition = gameObject()->Find("EffectPosition");
  LoadTable();
  IsActive = false;
}

void AddonController::LoadTable() {
  // A table that already has rows is left alone, so calling this from both Awake and Init loads it
  // once.
  if (AddonData && AddonData->MaxLevel() == 0) AddonData->LoadCSV();
}

void AddonController::Init() {
  // Needed besides the call in Awake, because AddonData can be assigned after the component is
  // added, as BuildAddon does.
  LoadTable();
  TakeCell(GetCurrentCell());
  ResolveUnlockResource();
  // SetState builds the panel itself but ignores Locked, so an addon that stays locked gets its
  // panel from CreatePanel directly.
  if (AddonData && AddonData->AddonType == AddonType::Center) SetState(AddonState::Running);
  else CreatePanel();
  Subscribe();
  IsActive = true;
  FieldObjectController::Init();
  ApplyLook();
  RefreshPanel();
}

void AddonController::Init(const Tillwright::FieldSaveData::AddonSaveData& save) {
  LoadTable();
  RemovePanel();
  TakeCell(GetCurrentCell());
  ResolveUnlockResource();
  // Stored directly because SetState below returns at once for Locked and does not store Maxed;
  // for those two this line is what restores the state.
  AddonState = save.AddonState;
  Level = save.Level;
  int maxLevel = AddonData ? AddonData->MaxLevel() : 0;
  // With a table of 5 rows a saved level 7 becomes 4 and -1 becomes 0; with an empty table the
  // level is 0.
  if (Level < 0 || Level >= maxLevel) {
    // A table that lost rows since the save: keep what the player has, as far as it goes.
    int clamped = maxLevel > 0 ? std::clamp(Level, 0, maxLevel - 1) : 0;
    engine::Log::Warning("Addon " + (AddonData ? AddonData->Address : gameObject()->name()) + ": saved level " +
                         std::to_string(Level) + " is not in its table; level " + std::to_string(clamped) + " is used");
    Level = clamped;
  }
  SetState(save.AddonState);
  Subscribe();
  IsActive = true;
  FieldObjectController::Init();
  ApplyLook();
  RefreshPanel();
}

void AddonController::Subscribe() {
  // Cleared first so that a second Init does not make one harvest or click arrive twice.
  subscriptions_.Clear();
  if (auto* fm = FieldManager::Instance())
    subscriptions_ += fm->OnHarvestEvent.Subscribe([this](WorkableFieldObjectController* r) { Unlock(r); });
  if (auto* input = Tillwright::Manager::InputManager::Instance())
    subscriptions_ += input->OnClick.Subscribe([this](engine::Vec2 p, bool onUI) { Click(p, onUI); });
}

void AddonController::ResolveUnlockResource() {
  // A resource that is already set wins over the cell.
  if (UnlockResource || !UnlockResourceAt) return;
  auto [x, y] = *UnlockResourceAt;
  // Siblings under the same parent are searched first; the grid is asked only when none of them
  // stands on the cell.
  if (engine::GameObject* parent = gameObject()->parent())
    for (const auto& child : parent->children())
      if (auto* r = child->GetComponent<ResourceController>())
        if (CellController* c = r->GetCurrentCell(); c && c->X == x && c->Y == y) {
          UnlockResource = r;
          return;
        }
  if (GridController* grid = CurrentGrid())
    if (CellController* c = grid->FindByPosition(x, y))
      UnlockResource = dynamic_cast<ResourceController*>(c->FieldObject.Get());
}

void AddonController::ApplyLook() {
  engine::GameObject* folder = ObjectsFolder.Get();
  auto* model = folder ? folder->GetComponent<engine::Model>() : nullptr;
  if (!model) return;
  const std::string& look = AddonState == AddonState::Locked ? LookLocked : LookUnlocked;
  if (!look.empty()) model->look = look;
}

// Locked is refused, so nothing returns to it this way. Maxed is not stored and only rebuilds the
// panel, which suits the restoring Init, where the state is already set.
void AddonController::SetState(Field::AddonState state) {
  if (state == AddonState::Locked) return;
  if (state == AddonState::Running || state == AddonState::Unlocked) AddonState = state;
  RemovePanel();
  CreatePanel();
  ApplyLook();
}

BankSpace::CurrencyAmount AddonController::GetIncome(double passedTime) const {
  BankSpace::CurrencyAmount income{BankSpace::CurrencyType::Sun, 0};
  if (!IsProducing() || !AddonData || !AddonData->LevelDataAvailable(Level) || Level < 0) return income;
  double tick = AddonData->TickDuration;
  // Written as negated comparisons so that NaN is rejected too; a tick of 0 would otherwise divide
  // by zero.
  if (!(passedTime > 0) || !std::isfinite(passedTime) || !(tick > 0)) return income;
  // Unfinished ticks count in proportion and only the total is cut: 25 s at a tick of 10 s and 3
  // per tick is 7.5, so 7. Update, in contrast, pays at full ticks only.
  double amount = std::trunc(passedTime / tick * AddonData->GetGenerateResources(Level).Amount);
  // Clamped while still a double, because converting a value beyond int32_t is undefined.
  amount = std::clamp(amount, 0.0, static_cast<double>(std::numeric_limits<int32_t>::max()));
  income.Amount = static_cast<int32_t>(amount);
  return income;
}

void AddonController::Update(float dt) {
  if (!IsActive || !AddonData) return;
  if (AddonState == AddonState::Unlocked) {
    // The activation button follows the suns: one shown while they were short must come on
    // once they are there.
    RefreshPanel();
    return;
  }
  if (!IsProducing()) return;
  RunningTimer += dt;
  RefreshPanel();
  if (RunningTimer >= AddonData->TickDuration) {
    // Restarted before the row check, so a level without a row is tried again only after another
    // full tick.
    RunningTimer = 0;
    if (!AddonData->LevelDataAvailable(Level)) return;
    BankSpace::CurrencyAmount produced = AddonData->GetGenerateResources(Level);
    if (auto* bank = BankSpace::BankManager::Instance()) bank->Add(produced);
    if (AddonPanel* panel = Panel()) panel->TriggerProduceEffect(produced.Amount);
  }
}

void AddonController::OnDestroy() {
  RemovePanel();
  IsActive = false;
  subscriptions_.Clear();
  FieldObjectController::OnDestroy();
}

void AddonController::Clicked() {
  if (AddonPanel* panel = Panel()) panel->ToggleUpgradeButton();
}

void AddonController::Click(engine::Vec2, bool onUI) {
  auto* input = Tillwright::Manager::InputManager::Instance();
  // A tap on the UI or on something clickable is left to its own handler; otherwise the tap that
  // opens the upgrade button through Clicked could close it again.
  if (onUI || (input && input->OverClickable())) return;
  if (AddonPanel* panel = Panel()) panel->DeactivateUpgradeButton();
}

// The same click means upgrade or activate depending on the state; in Locked and Maxed it does
// nothing.
void AddonController::PanelClick() {
  if (AddonState == AddonState::Running) Upgrade();
  else if (AddonState == AddonState::Unlocked) Activate();
}

void AddonController::Unlock(FieldObjectController* resource) {
  // Only a locked addon: a running one must not fall back to waiting for its price.
  if (AddonState != AddonState::Locked || !resource || resource != UnlockResource.Get()) return;
  SetState(AddonState::Unlocked);
}

void AddonController::Activate() {
  auto* bank = BankSpace::BankManager::Instance();
  // The price is checked before it is taken, and the state changes only after payment. When the
  // bank cannot cover it, only the panel is refreshed.
  if (AddonData && bank && bank->SubtractPossible(AddonData->ActivateCost)) {
    bank->Subtract(AddonData->ActivateCost);
    SetState(AddonState::Running);
  }
  RefreshPanel();
}

void AddonController::Upgrade() {
  auto* bank = BankSpace::BankManager::Instance();
  // Tested before GetNextCost, which logs an error when there is no next row.
  if (AddonData && bank && Level + 1 < AddonData->MaxLevel()) {
    std::optional<BankSpace::CurrencyAmount> cost = GetNextCost();
    if (cost && bank->SubtractPossible(*cost)) {
      bank->Subtract(*cost);
      Level += 1;
      if (auto* effects = EffectManager::Instance())
        effects->CreateEffect(EffectType::GoldBurst, engine::Vec3{1.5f, 1.5f, 1.5f},
                              EffectPosition ? EffectPosition.Get() : gameObject());
      // Levels count from 0, so a table of 3 rows ends at level 2: the upgrade from 1 to 2 gives 2
      // + 1 >= 3 and sets Maxed. Production goes on, as IsProducing accepts Maxed.
      if (Level + 1 >= AddonData->MaxLevel()) AddonState = AddonState::Maxed;
    }
  }
  RefreshPanel();
}

std::optional<BankSpace::CurrencyAmount> AddonController::GetNextCost() const {
  // The price stands in the row being reached: going from level 0 to 1 costs what row 1 says.
  if (AddonData && AddonData->LevelDataAvailable(Level + 1)) return AddonData->GetLevelUpCost(Level + 1);
  engine::Log::Error("Next level data is not available");
  return std::nullopt;
}

std::shared_ptr<AddonPanelData> AddonController::GetPanelData() const {
  auto data = std::make_shared<AddonPanelData>();
  data->Target = panelPosition ? panelPosition.Get() : gameObject();
  data->PanelType = Tillwright::Manager::Panel::PanelType::Field;
  data->State = AddonState;
  // Carries the seconds already run in the current tick, counting up from 0 towards TickDuration.
  data->TimeLeft = RunningTimer;
  data->Level = Level;
  if (AddonData) {
    data->ActivationCost = AddonData->ActivateCost;
    if (AddonData->LevelDataAvailable(Level) && Level >= 0) data->Income = AddonData->GetGenerateResources(Level);
    data->IconSprite = AddonData->UIImage;
    data->TickDuration = AddonData->TickDuration;
    data->MaxLevel = AddonData->MaxLevel();
    // Asked first because this runs on every frame while producing; at the last level GetNextCost
    // would log an error each time.
    if (AddonData->LevelDataAvailable(Level + 1)) data->UpgradeCost = GetNextCost();
  }
  return data;
}

AddonPanel* AddonController::Panel() const { return _addonPanel.Get(); }

void AddonController::CreatePanel() {
  IPanel* panel = CreateFieldPanel(kAddonPanel, GetPanelData(), kAddonPanelLayer);
  _addonPanel = dynamic_cast<AddonPanel*>(panel);
  // The old subscription is dropped even when no AddonPanel was created, so no click of an earlier
  // panel still reaches PanelClick.
  panelClick_.Reset();
  if (AddonPanel* p = _addonPanel.Get()) panelClick_ = p->OnClick.Subscribe([this] { PanelClick(); });
}

void AddonController::RemovePanel() {
  panelClick_.Reset();
  if (AddonPanel* p = _addonPanel.Get()) p->Remove();
  _addonPanel = nullptr;
}

void AddonController::RefreshPanel() {
  if (AddonPanel* p = _addonPanel.Get()) p->Refresh(GetPanelData());
}

// ---- level object ----------------------------------------------------------------------------

namespace {

std::string LevelLook(const LevelTemplate& t, const std::string& key, const char* fallback) {
  auto it = t.Looks.find(key);
  return it != t.Looks.end() ? it->second : std::string(fallback);
}

FieldObjectController* BuildAddon(engine::Scene& scene, engine::GameObject* folder, const LevelObject& o,
                                  const LevelTemplate& t, engine::Vec3 position) {
  std::string error;
  auto data = LoadAddonData(o.Data, &error);
  if (!data) LevelObjectFault(t, o, "data", error.empty() ? "'" + o.Data + "' is not an AddonData" : error);
  // An unnamed object is named after its cell: (3, 5) gives addon_3_5.
  std::string name = !o.Name.empty() ? o.Name : "addon_" + std::to_string(o.Cell.first) + "_" + std::to_string(o.Cell.second);
  engine::GameObject* go = scene.CreateObject(name, folder);
  go->transform().SetPosition(position);
  engine::GameObject* model = scene.CreateObject("Folder", go);
  model->AddComponent<engine::Model>();
  // Awake finds this child and the next by name, so the names must match those there.
  scene.CreateObject("EffectPosition", go)->transform().SetLocalPosition({0, 1.0f, 0});
  scene.CreateObject("PanelPosition", go)->transform().SetLocalPosition({0, 1.3f, 0});
  auto* collider = go->AddComponent<engine::BoxCollider>();
  // Low and shallow: a tall collider would take the taps meant for the cell behind it.
  collider->size = {0.9f, 0.5f, 0.7f};
  collider->center = {0, 0.25f, 0};
  auto* addon = go->AddComponent<AddonController>();
  addon->AddonData = data;
  // A look given on the level object serves both states, so such an addon looks the same after
  // unlocking; otherwise the template's looks apply, then the built-in names.
  addon->LookLocked = !o.Look.empty() ? o.Look : LevelLook(t, "addon/Locked", "addon_locked");
  addon->LookUnlocked = !o.Look.empty() ? o.Look : LevelLook(t, "addon", "addon");
  // Only the cell is kept here; Init turns it into a resource, when the level's other objects can
  // be looked up.
  addon->UnlockResourceAt = o.UnlockResource;
  addon->Level = 0;
  // The look it has until the level starts.
  model->GetComponent<engine::Model>()->look =
      data->AddonType == AddonType::Center ? addon->LookUnlocked : addon->LookLocked;
  return addon;
}

}  // namespace

void RegisterAddonLevelObjectKind() { RegisterLevelObjectKind("addon", BuildAddon); }

}  // namespace Field
