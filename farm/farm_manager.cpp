/*
 * Runs the farm: it sets up buildings, skins, litter and farm objects, from the save or from
 * scratch, and gathers their state into a record when a save is about to happen. Init subscribes
 * to the save, time and bank managers, then waits for the bank and the popups before FreshStart or
 * the restore routine takes over. Until one of these marks the manager initialised, saves are
 * ignored and passed time is stored. Afterwards building events lead to payment, effects and the
 * opening of connected buildings, and passed time goes to the registered productions.
 */
#include "farm/farm_manager.h"

#include <algorithm>

#include "core/bank_manager.h"
#include "core/game_manager.h"
#include "core/save_json.h"
#include "core/save_manager.h"
#include "core/time_manager.h"
#include "engine/assets.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "farm/farm_building_controller.h"
#include "farm/farm_data.h"
#include "farm/farm_model_controller.h"
#include "farm/farm_production_controller.h"
#include "farm/farm_object_controller.h"
#include "farm/litter_controller.h"
#include "farm/upgrade_pointer_controller.h"
#include "field/building_skin_data.h"
#include "field/resource_collect_spawner.h"
#include "presentation/effect_manager.h"
#include "ui/input_manager.h"
#include "ui/popup_manager.h"

namespace Farm {

using BankSpace::BankManager;
using BankSpace::CurrencyType;
using Tillwright::Save::SaveLabel;
using Tillwright::Save::SaveManager;

namespace {

// The label is built on the first call and kept, so the returned reference stays usable between
// calls.
const std::string& FarmLabel() {
  static const std::string label = Tillwright::Save::LabelOf(SaveLabel::FarmSaveData);
  return label;
}

// Whether an address is registered as that kind: a load of another kind is refused.
bool IsKind(const std::string& address, const char* label) {
  auto* rt = engine::Runtime::CurrentOrNull();
  if (!rt) return false;
  auto all = rt->GetAssets().Locations(label);
  return std::find(all.begin(), all.end(), address) != all.end();
}

}  // namespace

void FarmManager::Awake() {
  // A second instance leaves here, so it does not move the camera.
  if (!ClaimInstance()) return;
  if (auto* cam = FarmCamera.Get()) {
    cam->transform().SetPosition(CameraStartPosition);
    cam->transform().SetEulerAngles(CameraStartAngle);
  }
}

void FarmManager::OnDestroy() {
  // The handlers capture this object, so they are dropped while it still exists; an event arriving
  // later would otherwise call into a destroyed manager.
  subscriptions_.Clear();
  buildingSubscriptions_.Clear();
  productionSubscriptions_.clear();
  productions_.clear();
  ReleaseInstance();
}

void FarmManager::Init() {
  // A skin a field token carries stays locked until the token is found; the save says when.
  for (auto& skin : BuildingSkinDatas)
    if (skin) skin->State = skin->FoundOnField ? BuildingSkinState::Locked : BuildingSkinState::Unlocked;
  // Litter is numbered by its place in the scene: the free-standing litter first, then the
  // litter of the buildings.
  int counter = 0;
  // The counter runs on across both folders: with three pieces in the first, the second folder
  // starts at "3". Saved litter is matched by this number, so reordering or inserting pieces in
  // the scene shifts saved states to other pieces.
  for (auto* folder : {LitterFolder.Get(), UnlockablesLitterFolder.Get()})
    if (folder)
      for (LitterController* l : folder->GetComponentsInChildren<LitterController>()) l->Identifier = std::to_string(counter++);
  // The index counts empty slots too, so a missing object does not renumber those after it.
  for (size_t i = 0; i < FarmObjects.size(); ++i)
    if (auto* o = FarmObjects[i].Get()) o->Identifier = std::to_string(i);
  _loadingModules = 0;
  // Clearing first keeps a repeated Init from subscribing twice and handling each event double.
  subscriptions_.Clear();
  if (auto* save = SaveManager::Instance())
    subscriptions_ += save->OnBeforeSave.Subscribe([this](Tillwright::Save::SaveType t) { OnSave(t); });
  // Productions registered before this point are forgotten, so registration has to come after
  // Init.
  productions_.clear();
  productionSubscriptions_.clear();
  if (auto* clock = Tillwright::Manager::Time::TimeManager::Instance())
    subscriptions_ += clock->OnTimePassed.Subscribe([this](double s) { OnTimePassed(s); });
  if (auto* bank = BankManager::Instance())
    subscriptions_ += bank->OnUpdateBalance.Subscribe([this](const BankSpace::CurrencyAmount& a) {
      // Purchase readiness is measured in coins, so changes of other currencies are skipped.
      if (a.CurrencyType == CurrencyType::Coin) CheckHasBuildingsReadyToPurchase();
    });
  // The subscriptions above are already in place, so time that passes during this wait reaches
  // OnTimePassed and is stored.
  StartRoutine(WaitForManagers());
}

// Looks once per frame until the bank and the popup manager both exist and are initialised; there
// is no timeout. The mere presence of a farm record then picks the restore, and a record that
// turns out to be unreadable falls back to FreshStart from there.
engine::Routine FarmManager::WaitForManagers() {
  for (;;) {
    auto* bank = BankManager::Instance();
    auto* popups = PopUpManager::Instance();
    if (bank && bank->IsInitialized() && popups && popups->IsInitialized()) break;
    co_await engine::NextFrame{};
  }
  auto* save = SaveManager::Instance();
  if (save && save->FindSaveData(FarmLabel())) StartRoutine(Init_IEnumerator());
  else FreshStart();
}

// Adds to one shared bag without looking for an earlier subscription. Subscribing a building twice
// would charge each purchase twice, which is why both start paths clear the bag before they begin.
void FarmManager::SubscribeBuilding(FarmBuildingController* b) {
  if (!b) return;
  buildingSubscriptions_ += b->OnPurchaseSkin.Subscribe(
      [this](FarmBuildingController* building, const std::shared_ptr<BuildingSkinData>& skin) {
        PurchaseSkinBuilding(building, skin);
      });
  buildingSubscriptions_ += b->OnSelectSkin.Subscribe(
      [this](FarmBuildingController* building, const std::shared_ptr<BuildingSkinData>& skin) {
        OnSelectSkinBuilding(building, skin);
      });
  buildingSubscriptions_ += b->OnAvailable.Subscribe([this](FarmBuildingController* building) {
    OnBuildingAvailable(building);
  });
}

void FarmManager::FreshStart() {
  buildingSubscriptions_.Clear();
  for (auto& ref : FarmBuildings)
    if (auto* b = ref.Get()) {
      b->Init();
      SubscribeBuilding(b);
    }
  // This comes after the loop so that the building is already subscribed: its OnAvailable then
  // reaches OnBuildingAvailable, which places the upgrade pointer.
  if (auto* start = StartBuilding.Get()) start->SetBuildingAvailable(std::vector<std::string>{});
  engine::Log::Info("Initialized Farm manager");
  // Time away reaches the productions of a new farm too: a farm bought in this session and
  // left in the background still grows.
  _isLoadingFinished = true;
  SetInitialized(true);
  // The start building is available by now, so it takes part in this count.
  CheckHasBuildingsReadyToPurchase();
  GatherLitter();
  InitFarmObjects(std::nullopt);
}

// Saved values are copied into the matching objects first and Init runs on all objects afterwards,
// so Init starts from the restored state. Objects without an entry, or all of them when there is
// no list, keep their scene values.
void FarmManager::InitFarmObjects(const std::optional<std::vector<FarmObjectSaveData>>& entries) {
  if (entries)
    for (const auto& e : *entries)
      for (auto& ref : FarmObjects)
        if (auto* o = ref.Get(); o && o->Identifier == e.Identifier) {
          o->ObjectState = e.ObjectState;
          o->CurrentBlockerDuration = e.CurrentBlockerDuration;
          // The flag is only cleared here, not set: with a base duration of 60, a saved 60 lifts
          // the block and a saved 59 leaves the flag as the scene has it.
          if (o->CurrentBlockerDuration >= o->BaseBlockerDuration) o->IsTimerBlocked = false;
          break;
        }
  for (auto& ref : FarmObjects)
    if (auto* o = ref.Get()) o->Init();
}

// Collects the free-standing litter only. Litter of buildings is saved with its building, as the
// unlocked list, and would be recorded twice if it were gathered here.
void FarmManager::GatherLitter() {
  _litters.clear();
  if (auto* folder = LitterFolder.Get())
    for (LitterController* l : folder->GetComponentsInChildren<LitterController>()) {
      _litters.emplace_back(l);
      l->Init();
    }
}

engine::Routine FarmManager::Init_IEnumerator() {
  // While this is set, OnTimePassed stores time instead of handing it to half-restored
  // productions. Both ways out have to reset it: the fallback below and FinishRestore.
  restoring_ = true;
  FarmManagerSaveData record;
  if (auto* save = SaveManager::Instance())
    if (const auto* j = save->FindSaveData(FarmLabel())) {
      try {
        // The conversion throws when the stored JSON does not fit the record; no building has been
        // touched yet, so a fresh start is still possible.
        record = j->get<FarmManagerSaveData>();
      } catch (const std::exception& e) {
        engine::Log::Warning(std::string("FarmSaveData cannot be read (") + e.what() + "); starting the farm fresh");
        restoring_ = false;
        FreshStart();
        co_return;
      }
    }
  buildingSubscriptions_.Clear();
  skippedEntries_.clear();
  unknownEntries_.clear();
  // Each of the three loaders adds one to _loadingModules when it ends, even if it skipped
  // entries, and the loop below waits for three. A loader that returned early without counting
  // would leave the farm uninitialised, and therefore unsaved.
  StartRoutine(LoadFarmBuildings(record.FarmBuildingSaveDatas));
  StartRoutine(LoadFarmBuildingSkins(record.FarmBuildingSkinDatas));
  // Has to run before LoadLitter, which searches the list built here and replaces the default
  // state with the saved one.
  GatherLitter();
  StartRoutine(LoadLitter(record.LitterSaveDatas));
  while (_loadingModules < 3) co_await engine::NextFrame{};
  // Farm objects wait until buildings, skins and litter are restored.
  InitFarmObjects(record.FarmObjectSaveDatas);
  FinishRestore();
}

void FarmManager::FinishRestore() {
  restoring_ = false;
  SetInitialized(true);
  CheckHasBuildingsReadyToPurchase();
  if (pendingTime_ > 0) {
    // The stored time is taken out and zeroed before it is handed over, so the same seconds cannot
    // be paid out twice.
    double seconds = pendingTime_;
    pendingTime_ = 0;
    // Adding time can set off handlers that register or unregister productions. The loop therefore
    // walks a copy and checks each pointer against the live list before using it: if A's handler
    // unregisters B, B is skipped rather than touched after it may be gone.
    auto snapshot = productions_;
    for (auto* p : snapshot)
      if (std::find(productions_.begin(), productions_.end(), p) != productions_.end()) p->AddTime(seconds);
  }
}

// The entries are taken by value because the coroutine keeps using them across its waits. An entry
// ends in one of three ways: restored, started fresh with its record kept, or set aside because
// the farm has no such building.
engine::Routine FarmManager::LoadFarmBuildings(std::vector<FarmBuildingSaveData> entries) {
  engine::Assets& assets = engine::Runtime::Current().GetAssets();
  for (const auto& entry : entries) {
    engine::Log::Debug("LOADING: Farmmanager LoadFarmBuildings FarmBuildingSaveDataFarmBuildingID: " + entry.FarmBuildingID +
                       "| FarmModelPrefabAddress : " + entry.FarmModelPrefabAddress);
    std::shared_ptr<FarmModelTemplate> model;
    // An address of another kind leaves the model null, and the checks below deal with that.
    if (IsKind(entry.FarmModelPrefabAddress, kFarmModelLabel)) {
      auto op = assets.LoadAsync<FarmModelTemplate>(entry.FarmModelPrefabAddress);
      co_await op;
      model = op.Result();
    }
    engine::Log::Debug("Buildingskinddress: " + entry.BuildingSkinDataAddress);
    std::shared_ptr<BuildingSkinData> skin;
    if (IsKind(entry.BuildingSkinDataAddress, "BuildingSkinData")) {
      auto op = assets.LoadAsync<BuildingSkinData>(entry.BuildingSkinDataAddress);
      co_await op;
      skin = op.Result();
    }
    FarmBuildingController* building = GetBuilding(entry.FarmBuildingID);
    if (!building) {
      engine::Log::Warning("Farm: the saved building '" + entry.FarmBuildingID + "' is not on the farm; skipped");
      // BuildSaveData writes these entries back unchanged, so a building missing from the scene
      // does not lose its progress.
      unknownEntries_.push_back(entry);
      continue;
    }
    // Subscribing before Init means that an event raised during the restore already reaches the
    // manager.
    SubscribeBuilding(building);
    bool bought = entry.FarmBuildingState == FarmBuildingState::Purchased;
    // Only a bought building needs both assets; one that is merely available is restored without
    // them.
    if (bought && (!model || !skin)) {
      engine::Log::Warning("Farm: building '" + entry.FarmBuildingID + "': " +
                           (!model ? "the model '" + entry.FarmModelPrefabAddress + "'"
                                   : "the skin '" + entry.BuildingSkinDataAddress + "'") +
                           " cannot be loaded; the building starts fresh");
      // The original entry is kept so that a failed load does not erase the purchase: the next
      // save writes it again as long as the building is still NotAvailable.
      skippedEntries_[entry.FarmBuildingID] = entry;
      building->Init();
      continue;
    }
    // Without production the values are Idle and -1, the same pair BuildSaveData writes for that
    // case.
    FarmProductionState productionState = entry.HasProduction ? entry.FarmProductionState : FarmProductionState::Idle;
    float timer = entry.HasProduction ? entry.Countdown : -1.0f;
    building->Init(entry.FarmBuildingState, skin, model, productionState, timer, entry.UnlockedLitter);
    // Listeners hear of a restored purchase as they would of a new one. The event is invoked
    // directly, not through PurchaseSkinBuilding, so this step takes no price and starts no
    // fireworks. The skin named by the model goes before the one in the entry.
    if (bought && OnBuildingPurchaseSkinEvent.ListenerCount() > 0)
      OnBuildingPurchaseSkinEvent.Invoke(building, model ? model->BuildingSkinData : skin);
  }
  ++_loadingModules;
}

engine::Routine FarmManager::LoadFarmBuildingSkins(std::vector<Tillwright::FieldSaveData::FarmBuildingSkinSaveData> entries) {
  engine::Assets& assets = engine::Runtime::Current().GetAssets();
  for (const auto& entry : entries) {
    engine::Log::Debug("LOADING: Farmmanager LoadFarmBuildingSkins Addressable:" + entry.Addressable());
    if (!IsKind(entry.Addressable(), "BuildingSkinData")) {
      engine::Log::Warning("Farm: the saved skin '" + entry.Addressable() + "' is not a skin; skipped");
      continue;
    }
    auto op = assets.LoadAsync<BuildingSkinData>(entry.Addressable());
    co_await op;
    auto skin = op.Result();
    if (!skin) {
      engine::Log::Warning("Farm: the saved skin '" + entry.Addressable() + "' cannot be loaded; skipped");
      continue;
    }
    engine::Log::Debug(skin->Addressable);
    // Replaces the default that Init derived from FoundOnField.
    skin->State = entry.State();
  }
  // Buildings may still be loading at this point. Time is held back regardless, because
  // OnTimePassed tests restoring_ before it looks at this flag.
  _isLoadingFinished = true;
  ++_loadingModules;
}

engine::Routine FarmManager::LoadLitter(std::vector<Tillwright::FieldSaveData::LitterSaveData> entries) {
  for (const auto& entry : entries) {
    engine::Log::Debug("LOADING: Farmmanager LoadLitter Identifier:" + entry.Identifier);
    // The first piece with the same identifier takes the state; an entry that matches none is
    // passed over.
    for (auto& ref : _litters)
      if (auto* l = ref.Get(); l && l->Identifier == entry.Identifier) {
        l->Init(entry.LitterState);
        break;
      }
  }
  ++_loadingModules;
  // This wait is what makes the function a coroutine, as its body has no other suspension or
  // co_return. The loader has already been counted by then.
  co_await engine::NextFrame{};
}

void FarmManager::Show() {
  shown_ = true;
  if (auto* cam = FarmCamera.Get()) cam->gameObject()->SetActive(true);
  if (auto* canvas = FarmCanvas.Get()) canvas->SetEnabled(true);
}

// Only the camera object and the canvas are switched off. The manager stays subscribed, so
// productions go on receiving time while the farm is hidden.
void FarmManager::Hide() {
  shown_ = false;
  if (auto* cam = FarmCamera.Get()) cam->gameObject()->SetActive(false);
  if (auto* canvas = FarmCanvas.Get()) canvas->SetEnabled(false);
}

// An unknown tag still shows the farm and leaves the camera where it is. A building without a
// focus object is focused at its own position.
void FarmManager::ShowAndFocus(const std::string& buildingTag) {
  Show();
  FarmBuildingController* b = GetBuilding(buildingTag);
  if (!b) return;
  engine::GameObject* focus = b->CameraFocusPosition ? b->CameraFocusPosition.Get() : b->gameObject();
  if (auto* input = Tillwright::Manager::InputManager::Instance()) input->MoveCamera(focus->transform().position());
}

// Gives the first match, or null; buildings without data are passed over.
FarmBuildingController* FarmManager::GetBuilding(const std::string& tag) const {
  for (const auto& ref : FarmBuildings)
    if (auto* b = ref.Get(); b && b->BuildingData && b->BuildingData->BuildingID == tag) return b;
  return nullptr;
}

void FarmManager::ApplySpeedBooster(float seconds) {
  // Written as a negation so that a value that is not a number is refused along with zero and
  // negatives.
  if (!(seconds > 0)) return;
  // The running productions are picked before any time is added, so one that starts because
  // another finished gets nothing from this booster.
  std::vector<FarmProductionController*> running;
  for (auto* p : productions_)
    if (p->State() == FarmProductionState::IsProducing) running.push_back(p);
  for (auto* p : running)
    if (std::find(productions_.begin(), productions_.end(), p) != productions_.end()) p->AddTime(seconds);
}

void FarmManager::OnTimePassed(double seconds) {
  if (!(seconds >= 0)) return;  // negative or not a number: no production runs backwards
  // Holds the latest amount, not a sum.
  _timePassed = seconds;
  if (restoring_ || !IsInitialized()) {
    // Amounts add up: 30 and then 45 seconds reach the productions as a single 75 in
    // FinishRestore.
    pendingTime_ += seconds;
    return;
  }
  if (!_isLoadingFinished) return;
  auto snapshot = productions_;
  for (auto* p : snapshot)
    if (std::find(productions_.begin(), productions_.end(), p) != productions_.end()) p->AddTime(seconds);
}

// Expects a production that is not registered yet: a second entry would give it time twice and
// handle each collect twice.
void FarmManager::RegisterFarmProduction(FarmProductionController* p) {
  if (!p) return;
  productions_.push_back(p);
  // Each production has its own bag, so unregistering one drops its handlers without disturbing
  // the others.
  auto& bag = productionSubscriptions_[p];
  bag += p->OnProductionFinished.Subscribe([](FarmProductionController*) {});
  bag += p->OnProductCollect.Subscribe([this](FarmProductionController* c) { OnProductCollect(c); });
}

// Calling this for a production that is not registered changes nothing.
void FarmManager::UnRegisterFarmProduction(FarmProductionController* p) {
  productions_.erase(std::remove(productions_.begin(), productions_.end(), p), productions_.end());
  productionSubscriptions_.erase(p);
}

// The product is credited by one route only: through the spawner when there is one, otherwise
// straight to the bank. Doing both here could pay it twice. The spawn point is the effect
// position, or the production's own position if none is set.
void FarmManager::OnProductCollect(FarmProductionController* p) {
  if (!p || !p->ProductionData) return;
  const BankSpace::CurrencyAmount& amount = p->ProductionData->ProductionAmount;
  engine::Vec3 at = p->transform().position();
  if (auto* e = p->EffectPosition.Get()) at = e->transform().position();
  if (auto* spawner = General::ResourceCollectSpawner::Instance())
    spawner->SpawnCurrencyFromWorldSpace(amount, at, CurrencyType::None);
  else if (auto* bank = BankManager::Instance())
    bank->Add(amount);
}

// SetBuildingAvailable acts only from NotAvailable, so repeating this on every later skin change
// does not reset a connected building.
void FarmManager::MakeConnectedAvailable(FarmBuildingController* building) {
  for (auto& ref : building->ConnectedBuildings)
    if (auto* c = ref.Get()) c->SetBuildingAvailable(std::vector<std::string>{});
}

// Connected buildings open before the price is taken, so a balance event caused by the payment
// already counts them in the readiness check. The manager's own event comes last, when skin,
// neighbours and balance are settled.
void FarmManager::PurchaseSkinBuilding(FarmBuildingController* building, const std::shared_ptr<BuildingSkinData>& skin) {
  if (!building || !skin) return;
  skin->Purchase();
  MakeConnectedAvailable(building);
  if (auto* effects = EffectManager::Instance()) effects->CreateBuildingFireWorks(building->BuildingEffectPosition.Get());
  if (auto* bank = BankManager::Instance()) bank->Subtract(skin->UnlockCost);
  OnBuildingPurchaseSkinEvent.Invoke(building, skin);
}

// The unpaid counterpart of PurchaseSkinBuilding: the skin is marked as purchased but the bank is
// not touched. Here listeners are told before the connected buildings open.
void FarmManager::OnSelectSkinBuilding(FarmBuildingController* building, const std::shared_ptr<BuildingSkinData>& skin) {
  if (!building || !skin) return;
  skin->Purchase();
  if (auto* effects = EffectManager::Instance()) effects->CreateBuildingFireWorks(building->BuildingEffectPosition.Get());
  OnBuildingPurchaseSkinEvent.Invoke(building, skin);
  MakeConnectedAvailable(building);
}

void FarmManager::OnBuildingAvailable(FarmBuildingController* building) {
  if (!building) return;
  engine::Scene* scene = gameObject()->scene();
  // A scene without this template gets no pointer, and the building stays available all the same.
  engine::GameObject* pointer = scene->HasTemplate(UpgradePointerPrefab)
                                    ? scene->Instantiate(UpgradePointerPrefab, building->gameObject())
                                    : nullptr;
  if (!pointer) return;
  pointer->transform().SetPosition(building->GetPointerPosition());
  if (auto* c = pointer->GetComponent<UpgradePointerController>()) c->Init(*building);
}

// A building counts when it is available and its target is covered, equality included: 500 coins
// cover targets of 300 and 500 but not 800. Without a bank the balance is taken as 0. The event
// fires on every call, even if the answer has not changed, so listeners have to read the flag
// themselves.
void FarmManager::CheckHasBuildingsReadyToPurchase() {
  int coins = 0;
  if (auto* bank = BankManager::Instance()) coins = bank->GetBalance(CurrencyType::Coin).Amount;
  int count = 0;
  for (const auto& ref : FarmBuildings)
    if (auto* b = ref.Get(); b && b->State() == FarmBuildingState::Available && b->BuildingData &&
                             b->BuildingData->TargetResource.Amount <= coins)
      ++count;
  hasBuildingsReady_ = count > 0;
  OnHasBuildingsReadyToPurchase.Invoke();
}

FarmManagerSaveData FarmManager::BuildSaveData() const {
  FarmManagerSaveData record;
  for (const auto& ref : FarmBuildings) {
    FarmBuildingController* b = ref.Get();
    if (!b) continue;
    auto kept = skippedEntries_.find(b->BuildingID());
    // Once the building has left NotAvailable, its live state is saved and the kept entry no
    // longer applies.
    if (kept != skippedEntries_.end() && b->State() == FarmBuildingState::NotAvailable) {
      record.FarmBuildingSaveDatas.push_back(kept->second);
      continue;
    }
    FarmModelController* model = b->MainModel.Get();
    FarmProductionController* p = b->HasProduction() ? b->FarmProduction.Get() : nullptr;
    record.FarmBuildingSaveDatas.emplace_back(
        b->BuildingID(), model && model->BuildingSkinData ? model->BuildingSkinData->Addressable : std::string(),
        model ? model->Address : std::string(), b->State(), p != nullptr,
        p ? p->State() : FarmProductionState::Idle, p ? p->CurrentProductionTimer() : -1.0f, b->UnlockedLitter());
  }
  for (const auto& e : unknownEntries_) record.FarmBuildingSaveDatas.push_back(e);
  for (const auto& skin : BuildingSkinDatas)
    if (skin) record.FarmBuildingSkinDatas.emplace_back(skin->Addressable, skin->State);
  for (const auto& ref : _litters)
    if (auto* l = ref.Get()) record.LitterSaveDatas.emplace_back(l->Identifier, l->State());
  // The list is created even when there are no objects, so a new save holds an empty list rather
  // than no value.
  record.FarmObjectSaveDatas.emplace();
  for (const auto& ref : FarmObjects)
    if (auto* o = ref.Get())
      record.FarmObjectSaveDatas->push_back({o->Identifier, o->ObjectState, o->CurrentBlockerDuration});
  return record;
}

void FarmManager::OnSave(Tillwright::Save::SaveType) {
  // A farm that has not finished its restore would overwrite the saved one with fresh data.
  if (!IsInitialized()) return;
  if (auto* save = SaveManager::Instance()) save->SetSaveData(FarmLabel(), BuildSaveData());
}

}  // namespace Farm
