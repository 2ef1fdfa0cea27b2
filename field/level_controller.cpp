/*
 * Runs one level from start through win to teardown. A fresh Init sets the starting suns and
 * starts the authored objects; the Init with save data runs seven loader routines that match
 * records to authored objects or create new ones. Both go through Prepare first and end with
 * IsRunning set and OnLevelLoaded raised. FieldObjects follows the field manager's init and
 * destroy events, with places_ as a hash table over it for duplicate checks. A goal balance that
 * reaches the target stops the level and opens the finish popup.
 */
#include "field/level_controller.h"

#include <cstdint>

#include <cmath>
#include <algorithm>
#include <exception>
#include <map>
#include <stdexcept>

#include "core/bank_manager.h"
#include "core/helpers.h"
#include "core/save_manager.h"
#include "engine/assets.h"
#include "engine/camera.h"
#include "engine/content_report.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "field/addon_controller.h"
#include "field/box_controller.h"
#include "field/cell_controller.h"
#include "field/chest_controller.h"
#include "field/droppable_controller.h"
#include "field/field_canvas.h"
#include "field/field_collect_resource_controller.h"
#include "field/field_data_assets.h"
#include "field/field_manager.h"
#include "field/grid_controller.h"
#include "field/level_finished_popup.h"
#include "field/object_factory.h"
#include "field/resource_controller.h"
#include "field/worker_controller.h"
#include "presentation/effect_manager.h"
#include "presentation/sound_manager.h"
#include "ui/drag_camera.h"
#include "ui/popup_manager.h"
#include "ui/ui_canvas_controller.h"

namespace Field {

using BankSpace::CurrencyType;
using Tillwright::Manager::Games::FieldManager;
namespace Save = Tillwright::FieldSaveData;

namespace {

std::string At(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// The restore goes on past a bad record: the loaders warn and turn to the next one. Callers pass
// only the reason, as the ending is added here.
void Warn(const std::string& what) { engine::Log::Warning("Field restore: " + what + "; skipped"); }


bool HasLabel(const engine::Assets& assets, const std::string& address, const char* label) {
  return assets.HasLabel(address, label);
}

}  // namespace

engine::Camera* LevelController::Camera() const {
  auto* fm = FieldManager::Instance();
  return fm ? fm->FieldCamera() : nullptr;
}

// ---- starting ---------------------------------------------------------------------------------

namespace {
// Calls `f(resource, amount)` for every authored resource that counts towards the goal.
template <typename F>
void ForEachGoalResource(engine::GameObject* folder, F&& f) {
  if (!folder) return;
  for (const auto& childPtr : folder->children()) {
    auto* r = childPtr->GetComponent<ResourceController>();
    // Level picks the entry of FieldGoalAmounts, so it must be a valid index: a resource of level
    // 2 with only two amounts listed counts for nothing. Amounts in another currency are passed
    // over too.
    if (!r || !r->ResourceData || r->Level < 0 ||
        r->Level >= static_cast<int>(r->ResourceData->FieldGoalAmounts.size()))
      continue;
    const auto& amount = r->ResourceData->FieldGoalAmounts[static_cast<size_t>(r->Level)];
    if (amount.CurrencyType == CurrencyType::FieldGoal) f(*r, amount.Amount);
  }
}
}  // namespace

int LevelController::AuthoredGoal() const {
  int goal = 0;
  ForEachGoalResource(FieldObjectFolder.Get(), [&](const ResourceController&, int amount) { goal += amount; });
  return goal;
}

// Both Init calls come through here first. It has to read the authored resources before a restore
// destroys the harvested ones, or the goal would shrink.
void LevelController::Prepare() {
  // The goal counts every authored resource, harvested or not, so a restored level has the
  // goal of a fresh one.
  if (LevelData) {
    LevelData->TargetResource = {CurrencyType::FieldGoal, AuthoredGoal()};
    // The goal panel shows what counts: the kind that makes most of the goal.
    std::map<FieldResourceType, int> byKind;
    ForEachGoalResource(FieldObjectFolder.Get(),
                        [&](const ResourceController& r, int amount) { byKind[r.FieldResourceType] += amount; });
    // max_element returns the first of equal entries and the map is sorted by kind, so with 30 and
    // 30 the kind with the lower enum value gives the icon.
    auto top = std::max_element(byKind.begin(), byKind.end(),
                                [](const auto& a, const auto& b) { return a.second < b.second; });
    LevelData->TargetResourceIcon =
        top == byKind.end()
            ? std::string()
            : Tillwright::Core::Helper::GetCurrencyIconString(Tillwright::Core::Helper::GetCurrencyForFieldResource(top->first));
  }

  engine::Scene& scene = *gameObject()->scene();
  FireworksPosition = scene.FindWithTag("FieldFireWorksPosition");
  FieldCanvas = Field::FieldCanvas::Instance();
  if (LevelData)
    if (auto* drag = scene.FindObjectOfType<Tillwright::Manager::FieldDragCamera>(true))
      drag->SetAxisLimits(LevelData->MaxCameraMovementLimit);

  // places_ holds positions in FieldObjects, so the two are cleared together. IsRunning goes down
  // before subscribing, so a balance change during setup cannot end the level.
  FieldObjects.clear();
  places_.clear();
  IsRunning = false;
  Subscribe();

  if (engine::GameObject* folder = FieldObjectFolder.Get())
    for (const auto& childPtr : folder->children())
      if (auto* o = childPtr->GetComponent<FieldObjectController>()) List(o);

  if (LevelData) {
    try {
      LevelData->LoadExternalData();
    } catch (const std::exception& e) {
      engine::LogError(e, "Field: ");
    }
  }
  if (auto* fm = FieldManager::Instance()) fm->SetLevelController(this);
}

void LevelController::Subscribe() {
  // Drops the earlier handlers first, or a second Prepare would handle each event twice. The
  // handlers capture this, so they must be gone before the controller is.
  subscriptions_.Clear();
  if (auto* bank = BankSpace::BankManager::Instance())
    subscriptions_ += bank->OnUpdateBalance.Subscribe(
        [this](const BankSpace::CurrencyAmount& a) { OnUpdateBalance(a.CurrencyType, a.Amount); });
  if (auto* fm = FieldManager::Instance()) {
    subscriptions_ += fm->OnObjectDestroyEvent.Subscribe([this](FieldObjectController* o) { RemoveFieldObject(o); });
    subscriptions_ += fm->OnFieldObjectInitEvent.Subscribe([this](FieldObjectController* o) { AddFieldObject(o); });
  }
}

void LevelController::Init() {
  if (auto* bank = BankSpace::BankManager::Instance())
    if (LevelData) bank->Set(LevelData->StartSuns, false);
  Prepare();
  // Init may raise init events that append to the list: walk a copy.
  std::vector<engine::Ref<FieldObjectController>> authored = FieldObjects;
  for (const auto& ref : authored) {
    FieldObjectController* o = ref.Get();
    if (!o) continue;
    // One object that fails to start is logged and the others still start.
    try {
      o->Init();
    } catch (const std::exception& e) {
      engine::LogError(e, "Field: ");
    }
  }
  CurrentBoxID = 0;
  InitGoalPanel();
  // Set before the event so that listeners find a running level.
  IsRunning = true;
  OnLevelLoaded.Invoke();
}

void LevelController::Init(const Save::FieldSaveData& fieldSaveData) {
  Prepare();
  loading_ = true;
  // Each loader takes its records by value: the routine can outlive this call and the caller's
  // save data, and a reference could dangle after the first wait. The list starts them from left
  // to right, resources and chests before the workers that may target them.
  loaders_ = {StartRoutine(LoadResources(fieldSaveData.ResourcesSaveDatas)),
              StartRoutine(LoadChests(fieldSaveData.ChestSaveDatas)),
              StartRoutine(LoadAddons(fieldSaveData.AddonSaveDatas)),
              StartRoutine(LoadCollectables(fieldSaveData.FieldResourceSaveDatas)),
              StartRoutine(LoadDroppables(fieldSaveData.FieldDroppableSaveDatas)),
              StartRoutine(LoadWorkers(fieldSaveData.WorkerSaveDatas)),
              StartRoutine(LoadBoxes(fieldSaveData.BoxSaveDatas))};
  CurrentBoxID = fieldSaveData.LevelSaveData.CurrentBoxID;
  InitGoalPanel();
  StartRoutine(WaitForLoaders());
}

void LevelController::InitGoalPanel() {
  if (auto* fm = FieldManager::Instance())
    if (auto* hud = fm->UICanvas()) hud->InitFieldGoalPanel(LevelData);
}

int LevelController::ModulesLoaded() const {
  return static_cast<int>(std::count_if(loaders_.begin(), loaders_.end(), [](const auto& l) { return l && l->done; }));
}

engine::Routine LevelController::WaitForLoaders() {
  // Started after the loaders, so it sees the ones that end in a frame in that frame.
  float waited = 0;
  // Ends as soon as the modules are all done or the summed frame times pass the limit. Loaders
  // that are late are not stopped here.
  while (ModulesLoaded() < ModulesToLoad() && waited <= kRestoreTimeout) {
    co_await engine::NextFrame{};
    waited += engine::Time::deltaTime;
  }
  if (ModulesLoaded() < ModulesToLoad())
    engine::Log::Warning("Field restore: " + std::to_string(ModulesToLoad() - ModulesLoaded()) +
                         " module(s) not loaded in time; the level starts without them");
  Loaded();
}

void LevelController::Loaded() {
  loading_ = false;
  InitGoalPanel();
  // Must be set before the goal check below, because OnUpdateBalance ignores a level that is not
  // running.
  IsRunning = true;
  OnLevelLoaded.Invoke();
  // A game closed while the level-finished popup was up comes back with the goal reached and
  // nothing left to harvest: offer the reward again, or the level could never be left.
  auto* bank = BankSpace::BankManager::Instance();
  // A target of 0 is left out: a balance of 0 already reaches it, and the level would be won on
  // loading.
  if (bank && LevelData && LevelData->TargetResource.Amount > 0)
    OnUpdateBalance(CurrencyType::FieldGoal, bank->GetBalance(CurrencyType::FieldGoal).Amount);
}

CellController* LevelController::FindCell(int x, int y) const {
  GridController* grid = grid_.Get();
  if (!grid) {
    grid = gameObject()->GetComponentInChildren<GridController>(true);
    grid_ = grid;
  }
  return grid ? grid->FindByPosition(x, y) : nullptr;
}

// ---- the loaders ----------------------------------------------------------------------

namespace {

// The authored objects of type T that no record has claimed yet, found by their cell.
template <typename T>
class Unclaimed {
 public:
  // claimed_ is sized from all_ after the move, which works because all_ is declared first and so
  // initialised first. Objects without a cell stay out of byCell_: Take cannot return them and
  // Rest lists them.
  explicit Unclaimed(std::vector<T*> all) : all_(std::move(all)), claimed_(all_.size(), false) {
    for (size_t i = 0; i < all_.size(); ++i)
      if (CellController* c = all_[i]->GetCurrentCell()) byCell_[{c->X, c->Y}].push_back(i);
  }
  // The first unclaimed one standing on (x, y), or none.
  T* Take(int x, int y) {
    // Two records for the same cell get two different objects, in level order; a third gets null
    // when only two stand there.
    auto it = byCell_.find({x, y});
    if (it == byCell_.end()) return nullptr;
    for (size_t i : it->second)
      if (!claimed_[i]) {
        claimed_[i] = true;
        return all_[i];
      }
    return nullptr;
  }
  // What is left, in the order of the level.
  std::vector<T*> Rest() const {
    std::vector<T*> out;
    for (size_t i = 0; i < all_.size(); ++i)
      if (!claimed_[i]) out.push_back(all_[i]);
    return out;
  }

 private:
  std::vector<T*> all_;
  std::vector<bool> claimed_;
  std::map<std::pair<int, int>, std::vector<size_t>> byCell_;
};

// Asks for a description and waits for it; null when it cannot be loaded or is not a T.
template <typename T>
engine::AsyncOp<T> FetchDescription(const std::string& address, const char* label) {
  // An address that exists without the expected label gives an empty operation, with nothing to
  // wait for. That is why callers test State before co_await.
  engine::Assets& assets = FieldAssets();
  if (assets.Has(address) && !HasLabel(assets, address, label)) return {};
  return assets.LoadAsync<T>(address);
}

}  // namespace

engine::Routine LevelController::LoadResources(std::vector<Save::ResourceSaveData> records) {
  // Works on its own list of pointers, so destroying the leftovers below can take entries out of
  // FieldObjects without upsetting the loop.
  Unclaimed<ResourceController> unclaimed(GetFieldObjectsOfType<ResourceController>());
  for (const auto& r : records) {
    ResourceController* resource = unclaimed.Take(r.Position_X, r.Position_Y);
    if (!resource) {
      Warn("no resource of the level stands on " + At(r.Position_X, r.Position_Y));
      continue;
    }
    // The resource is already claimed at this point, so a failed Init leaves it standing instead
    // of having it destroyed as harvested.
    try {
      resource->Init(r);
    } catch (const std::exception& e) {
      engine::LogError(e, "Field restore: ");
    }
  }
  // The ones without a record were harvested before the save.
  for (ResourceController* gone : unclaimed.Rest()) gone->DestroyFieldObject();
  // Nothing here waits; co_return is what makes the function a coroutine at all.
  co_return;
}

engine::Routine LevelController::LoadChests(std::vector<Save::ChestSaveData> records) {
  Unclaimed<ChestController> unclaimed(GetFieldObjectsOfType<ChestController>());
  for (const auto& r : records) {
    ChestController* chest = unclaimed.Take(r.Position_X, r.Position_Y);
    if (!chest) {
      Warn("no chest of the level stands on " + At(r.Position_X, r.Position_Y));
      continue;
    }
    try {
      chest->Init(r);
    } catch (const std::exception& e) {
      engine::LogError(e, "Field restore: ");
    }
  }
  // The ones without a record were opened before the save.
  for (ChestController* gone : unclaimed.Rest()) gone->DestroyFieldObject();
  co_return;
}

// Addons are part of the level and are found by the type in their description, not by cell. One
// without a record is left as it is. r stays valid across the wait because the records live in the
// coroutine's frame.
engine::Routine LevelController::LoadAddons(std::vector<Save::AddonSaveData> records) {
  for (const auto& r : records) {
    engine::AsyncOp<AddonData> op = FetchDescription<AddonData>(r.Address, "AddonData");
    if (op.State()) co_await op;
    std::shared_ptr<AddonData> data = op.Result();
    if (!data) {
      Warn("the addon description '" + r.Address + "' cannot be loaded");
      continue;
    }
    AddonController* addon = GetAddon(data->AddonType);
    if (!addon) {
      Warn("the level has no " + Tillwright::Core::EnumToString(data->AddonType) + " addon for '" + r.Address + "'");
      continue;
    }
    try {
      addon->Init(r);
    } catch (const std::exception& e) {
      engine::LogError(e, "Field restore: ");
    }
  }
}

engine::Routine LevelController::LoadCollectables(std::vector<Save::FieldResourceSaveData> records) {
  for (const auto& r : records) {
    CellController* cell = FindCell(r.Position_X, r.Position_Y);
    if (!cell) {
      Warn("a collectable stands on " + At(r.Position_X, r.Position_Y) + ", which is no cell of the level");
      continue;
    }
    FieldCollectResourceController* c = CreateFieldResourceObject();
    if (!c) continue;
    try {
      c->Init(Tillwright::Core::Helper::GetCurrencyForFieldResource(r.FieldResourceType),
              {r.CurrencyType, r.CurrencyAmount}, cell, r.FieldResourceType);
    } catch (const std::exception& e) {
      Warn(std::string("a collectable cannot be made: ") + e.what());
      // Init may have thrown with the cell already assigned, so that link is dropped before the
      // object goes.
      c->ClearCurrenctCell();
      c->DestroyFieldObject();
    }
  }
  co_return;
}

engine::Routine LevelController::LoadDroppables(std::vector<Save::FieldDroppableSaveData> records) {
  for (const auto& r : records) {
    engine::AsyncOp<FieldObjectData> op = FetchDescription<FieldObjectData>(r.Address, "FieldDroppableData");
    if (op.State()) co_await op;
    // A description that loaded but is of another kind becomes null here and takes the same way
    // out as a failed load.
    auto data = std::dynamic_pointer_cast<FieldDroppableData>(op.Result());
    if (!data) {
      Warn("the droppable description '" + r.Address + "' cannot be loaded");
      continue;
    }
    CellController* cell = FindCell(r.Position_X, r.Position_Y);
    if (!cell) {
      Warn("a droppable stands on " + At(r.Position_X, r.Position_Y) + ", which is no cell of the level");
      continue;
    }
    FieldDroppableController* droppable = CreateFieldDroppableObject();
    if (droppable) droppable->Init(data, cell);
  }
}

engine::Routine LevelController::LoadWorkers(std::vector<Save::WorkerSaveData> records) {
  // Ask for every description at once: they arrive together, not one worker a frame.
  std::map<std::string, engine::AsyncOp<FieldObjectData>> ops;
  // One request per address: ten workers with two addresses between them ask twice.
  for (const auto& r : records)
    if (!ops.count(r.Address)) ops.emplace(r.Address, FetchDescription<FieldObjectData>(r.Address, "WorkerData"));
  // Waiting one after another costs little more than the slowest load, since the requests are all
  // under way already.
  for (auto& [address, op] : ops)
    if (op.State() && !op.IsDone()) co_await op;
  for (const auto& r : records) {
    auto data = std::dynamic_pointer_cast<WorkerData>(ops[r.Address].Result());
    if (!data) {
      Warn("the worker description '" + r.Address + "' cannot be loaded");
      continue;
    }
    CellController* cell = FindCell(r.Position_X, r.Position_Y);
    if (!cell) {
      Warn("a worker stands on " + At(r.Position_X, r.Position_Y) + ", which is no cell of the level");
      continue;
    }
    WorkerController* worker = CreateWorkerObject(data);
    if (!worker) continue;
    worker->Init(data, cell);
    // The target is saved as a cell, so its resource or chest must already stand there; if nothing
    // workable does, the worker is not given a target here.
    if (r.HasTargetResource)
      if (CellController* target = FindCell(r.TargetPosition_X, r.TargetPosition_Y))
        if (auto* workable = dynamic_cast<WorkableFieldObjectController*>(target->FieldObject.Get()))
          worker->SelectResource(workable);
  }
}

engine::Routine LevelController::LoadBoxes(std::vector<Save::BoxSaveData> records) {
  for (const auto& r : records) {
    std::optional<BoxData> box = LevelData ? LevelData->GetBox(r.ID) : std::nullopt;
    if (!box) {
      Warn("the box " + std::to_string(r.ID) + " is not in the level's box list");
      continue;
    }
    CellController* cell = FindCell(r.Position_X, r.Position_Y);
    if (!cell) {
      Warn("a box stands on " + At(r.Position_X, r.Position_Y) + ", which is no cell of the level");
      continue;
    }
    BoxController* b = CreateBoxObject();
    if (b) b->Init(*box, cell);
  }
  co_return;
}

// ---- the live objects -------------------------------------------------------------------------

std::vector<FieldObjectController*> LevelController::GetFieldObjects() const {
  // A snapshot without the dead references. Callers can change FieldObjects while they walk it,
  // but the raw pointers keep nothing alive.
  std::vector<FieldObjectController*> out;
  out.reserve(FieldObjects.size());
  for (const auto& ref : FieldObjects)
    if (FieldObjectController* o = ref.Get()) out.push_back(o);
  return out;
}

namespace {
size_t PlaceHash(const FieldObjectController* o, size_t mask) {
  // The low four bits are dropped because alignment leaves them much the same for heap objects.
  // The multiplication spreads near addresses apart and the shift takes better mixed bits; mask
  // must be a power of two minus one.
  return ((reinterpret_cast<std::uintptr_t>(o) >> 4) * 0x9e3779b97f4a7c15ull >> 20) & mask;
}
}  // namespace

// places_ is an open hash table of positions plus one, with 0 for an empty place. It is built here
// if a removal cleared it. The probe ends because the table is kept at most half full, so an empty
// place is always met.
bool LevelController::Listed(const FieldObjectController* o) {
  if (places_.empty()) {
    if (FieldObjects.empty()) return false;
    Reindex();
  }
  const size_t mask = places_.size() - 1;
  for (size_t i = PlaceHash(o, mask); places_[i] != 0; i = (i + 1) & mask)
    if (FieldObjects[places_[i] - 1].Get() == o) return true;
  return false;
}

// Every live entry again, in a table at most half full.
void LevelController::Reindex() {
  // A power of two, as the mask needs: 8 entries fit in 16 places, while 9 need 18 and get 32.
  size_t size = 16;
  while (size < FieldObjects.size() * 2) size *= 2;
  places_.assign(size, 0);
  const size_t mask = size - 1;
  for (size_t k = 0; k < FieldObjects.size(); ++k)
    if (const FieldObjectController* o = FieldObjects[k].Get()) {
      size_t i = PlaceHash(o, mask);
      while (places_[i] != 0) i = (i + 1) & mask;
      places_[i] = static_cast<unsigned>(k + 1);
    }
}

// Appends without looking for duplicates: Prepare starts from an empty list and AddFieldObject
// asks Listed first.
void LevelController::List(FieldObjectController* o) {
  FieldObjects.emplace_back(o);
  if (places_.empty() || FieldObjects.size() * 2 > places_.size()) {
    Reindex();
    return;
  }
  const size_t mask = places_.size() - 1;
  size_t i = PlaceHash(o, mask);
  while (places_[i] != 0) i = (i + 1) & mask;
  // The size after the append is the new entry's position plus one.
  places_[i] = static_cast<unsigned>(FieldObjects.size());
}

void LevelController::AddFieldObject(FieldObjectController* o) {
  // Prepare has listed the authored objects already, so init events they raise later are ignored
  // here.
  if (!o || Listed(o)) return;
  List(o);
}

void LevelController::RemoveFieldObject(FieldObjectController* o) {
  const size_t before = FieldObjects.size();
  // Dead references go out in the same pass, so the list does not fill up with them.
  std::erase_if(FieldObjects, [o](const engine::Ref<FieldObjectController>& ref) { return !ref || ref.Get() == o; });
  // The places behind the ones taken out moved: the table is made again when next asked (a
  // level taken down removes thousands in a row and asks nothing).
  if (FieldObjects.size() != before) places_.clear();
}

AddonController* LevelController::GetAddon(Field::AddonType addonType) const {
  for (AddonController* a : GetFieldObjectsOfType<AddonController>())
    if (a->AddonData && a->AddonData->AddonType == addonType) return a;
  return nullptr;
}

std::optional<BoxData> LevelController::GetCurrentBox() const {
  // CurrentBoxID is a position in the list: with 3 boxes, 0 to 2 are valid and 3 means none is
  // left.
  if (!LevelData || CurrentBoxID < 0 || CurrentBoxID >= static_cast<int>(LevelData->BoxDataList.size()))
    return std::nullopt;
  return LevelData->BoxDataList[static_cast<size_t>(CurrentBoxID)];
}

void LevelController::TriggerTimePassed(double seconds) {
  for (WorkerController* w : GetFieldObjectsOfType<WorkerController>()) w->WorkForSeconds(seconds);
}

std::string LevelController::CurrentBoxIcon() const {
  std::optional<BoxData> box = GetCurrentBox();
  return box ? BoxIcon(box->BoxType) : std::string();
}

void LevelController::ApplySpeedBooster(float seconds) {
  for (WorkableFieldObjectController* w : GetFieldObjectsOfType<WorkableFieldObjectController>()) {
    if (!w->HasWorker()) continue;
    // Whole points only: a tick total of 3 over 2.5 seconds gives 7.5 and takes 7 health, while 1
    // over 0.5 seconds takes none.
    double damage = std::trunc(static_cast<double>(w->GetTotalTickAmount()) * seconds);
    if (!std::isfinite(damage) || damage <= 0) continue;
    // Capped at the largest int, since converting a greater double is undefined behaviour; its
    // negative still fits.
    w->UpdateHealth(-static_cast<int>(std::min(damage, 2147483647.0)));
  }
}

void LevelController::Merge(WorkerController* workerBase, WorkerController* workerTarget) {
  MergeWorkers(workerBase, workerTarget);
}

// ---- showing, the goal and the win ------------------------------------------------------------

void LevelController::Show() {
  if (auto* canvas = FieldCanvas.Get()) canvas->SetVisible(true);
  if (engine::Camera* cam = Camera()) cam->SetEnabled(true);
}

void LevelController::Hide() {
  if (auto* canvas = FieldCanvas.Get()) canvas->SetVisible(false);
  if (engine::Camera* cam = Camera()) cam->SetEnabled(false);
}

void LevelController::OnUpdateBalance(CurrencyType type, int amount) {
  if (!IsRunning || type != CurrencyType::FieldGoal || !LevelData) return;
  // amount is the whole balance, not the change: with a target of 120, 119 goes on and 120 or more
  // wins.
  if (amount < LevelData->TargetResource.Amount) return;
  // Cleared before the popup opens, so a further goal payment cannot open a second one.
  IsRunning = false;
  OpenLevelFinishPopUp();
  // A won level is kept at once; a crash now brings back the reward popup.
  if (auto* save = Tillwright::Save::SaveManager::Instance()) save->RequestSave();
}

void LevelController::OpenLevelFinishPopUp() {
  if (auto* sound = Tillwright::Core::SoundManager::Instance()) sound->MusicFadeOut();
  if (auto* effects = EffectManager::Instance()) {
    // Without the tagged object the fireworks go off at the level's own position.
    engine::Vec3 at = FireworksPosition ? FireworksPosition->transform().position() : transform().position();
    if (engine::GameObject* fireworks = effects->CreateFireworks(at))
      fireworks->AddComponent<LevelWonFireworksController>();
  }
  auto data = std::make_shared<::Core::LevelFinishedPopupData>();
  if (LevelData) {
    if (auto gold = LevelData->GetReward(CurrencyType::Coin)) data->GoldReward = *gold;
    if (auto sun = LevelData->GetReward(CurrencyType::Sun)) data->SunReward = *sun;
  }
  data->LevelController = this;
  // A popup that cannot open is logged, not thrown on, because this can run inside the bank's
  // balance event and the save request must still follow.
  try {
    auto* popups = PopUpManager::Instance();
    if (!popups) throw std::runtime_error("no popup manager");
    popups->OpenPopup<::Core::LevelFinishedPopup>(::Core::kLevelFinishedPopup, data);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Field: the level-finished popup cannot open: ") + e.what());
  }
}

void LevelController::Finish() {
  IsRunning = false;
  if (LevelData) OnLevelFinish.Invoke(*LevelData);
}

void LevelController::DebugFinishLevel() {
  // Goes straight to the popup, past the goal check and the save request of OnUpdateBalance.
  IsRunning = false;
  OpenLevelFinishPopUp();
}

void LevelController::StartLevelEndHarvest() { StartRoutine(LevelEndHarvest()); }

engine::Routine LevelController::LevelEndHarvest() {
  // Held as references because the routine waits between harvests and a resource can be destroyed
  // meanwhile.
  std::vector<engine::Ref<ResourceController>> resources;
  for (ResourceController* r : gameObject()->scene()->FindObjectsOfType<ResourceController>()) resources.emplace_back(r);
  for (const auto& ref : resources) {
    if (ResourceController* r = ref.Get()) r->LevelEndHarvest();
    // The pause follows each entry, gone or not: ten resources take about 1.2 seconds.
    co_await engine::Seconds{0.12f};
  }
}

void LevelController::DestroyLevel() {
  // Gone for the game at once, though the objects stay until the end of the frame.
  IsRunning = false;
  subscriptions_.Clear();
  // Ends loaders and a harvest that still wait; they would otherwise go on working on a level that
  // is being taken down.
  StopAllRoutines();
  gameObject()->SetActive(false);
  gameObject()->scene()->Destroy(gameObject());
}

void LevelController::OnDestroy() {
  subscriptions_.Clear();
  // Another level may have registered by the time this one is destroyed at the end of the frame;
  // its entry must stay.
  if (auto* fm = FieldManager::Instance())
    if (fm->LevelController() == this) fm->SetLevelController(nullptr);
}

// ---- fireworks --------------------------------------------------------------------------------

void LevelWonFireworksController::Start() {
  if (auto* fm = FieldManager::Instance())
    finishSubscription_ = fm->OnFinishLevelEvent.Subscribe([this] { gameObject()->scene()->Destroy(gameObject()); });
  StartRoutine(SoundLoop());
}

// The handler captures this, so it must not outlive the component.
void LevelWonFireworksController::OnDestroy() { finishSubscription_.Reset(); }

engine::Routine LevelWonFireworksController::SoundLoop() {
  using Tillwright::Core::SoundTag;
  static constexpr SoundTag kBangs[] = {SoundTag::Fireworks_1, SoundTag::Fireworks_2, SoundTag::Fireworks_3};
  co_await engine::Seconds{0.2f};
  auto& random = engine::Runtime::Current().GetRandom();
  // Has no exit of its own and runs until the routine is stopped, with a new random pick and pause
  // each time.
  for (;;) {
    if (auto* sound = Tillwright::Core::SoundManager::Instance()) sound->PlaySound(kBangs[random.Range(0, 3)]);
    co_await engine::Seconds{random.Range(0.4f, 0.8f)};
  }
}

// ---- debug controls ---------------------------------------------------------------------------

void DebugWinLevelButtonController::OnClick() {
  if (auto* level = gameObject()->scene()->FindObjectOfType<LevelController>()) level->DebugFinishLevel();
}

void TempFinishLevelButtonController::OnPressed() {
  Field::LevelController* level = LevelController.Get();
  if (!level) return;
  // Does what Finish does: the level ends without the popup.
  level->IsRunning = false;
  if (level->LevelData) level->OnLevelFinish.Invoke(*level->LevelData);
}

}  // namespace Field
