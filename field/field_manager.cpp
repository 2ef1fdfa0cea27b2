/*
 * Runs the field's levels one after another: it builds a level, restores or freshly starts it,
 * relays its objects' events and, once it is finished, destroys it and builds the next. Init loads
 * the saved level number and starts a routine that waits for the managers before the first
 * StartLevel; the level's finish event then drives FinishLevel and FinishRoutine, which lead back
 * to StartLevel. The flags isLevelRunning_, startFresh_ and finishedLevel_ tie these steps to
 * event relaying, restoring and saving, so the order in which they change matters.
 */
#include "field/field_manager.h"

#include <algorithm>
#include <filesystem>

#include "analytics/statistic_service.h"
#include "story/story_manager.h"
#include "core/bank_manager.h"
#include "core/feature_manager.h"
#include "core/game_manager.h"
#include "core/save_json.h"
#include "core/save_manager.h"
#include "core/time_manager.h"
#include "engine/camera.h"
#include "engine/content.h"
#include "engine/content_report.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "field/addon_controller.h"
#include "field/box_controller.h"
#include "field/cell_controller.h"
#include "field/chest_controller.h"
#include "field/droppable_controller.h"
#include "field/field_collect_resource_controller.h"
#include "field/field_data.h"
#include "field/field_save_data.h"
#include "field/grid_controller.h"
#include "field/level_controller.h"
#include "field/resource_controller.h"
#include "field/worker_controller.h"
#include "presentation/sound_manager.h"
#include "ui/ui_canvas_controller.h"

namespace Tillwright::Manager::Games {

namespace Records = Tillwright::FieldSaveData;
using Tillwright::Save::SaveLabel;
using Tillwright::Save::SaveManager;

namespace {
const std::string& FieldLabel() {
  static const std::string label = Tillwright::Save::LabelOf(SaveLabel::FieldSaveData);
  return label;
}
}  // namespace

void FieldManager::Awake() {
  if (!ClaimInstance()) return;
}

// The subscribed lambdas capture this, so both bags are emptied before the component goes.
void FieldManager::OnDestroy() {
  subscriptions_.Clear();
  levelSubscriptions_.Clear();
  ReleaseInstance();
}

engine::Camera* FieldManager::FieldCamera() const { return fieldCamera.Get(); }

void FieldManager::Init() {
  Hide();
  isLevelRunning_ = false;
  _UICanvas = gameObject()->scene()->FindObjectOfType<Canvas::UICanvasController>(true);
  // Emptied first so a second Init does not leave the handlers subscribed twice.
  subscriptions_.Clear();
  if (auto* clock = Time::TimeManager::Instance())
    subscriptions_ += clock->OnTimePassed.Subscribe([this](double seconds) { OnTimePassed(seconds); });
  if (auto* save = SaveManager::Instance()) {
    subscriptions_ += save->OnBeforeSave.Subscribe([this](Tillwright::Save::SaveType t) { OnSave(t); });
    if (const auto* record = save->FindSaveData(FieldLabel())) {
      Records::LevelSaveData level;
      // Only the level number is needed here; InitLevel reads the whole record once the level is
      // built.
      if (Save::ReadMember(*record, "FieldSaveData", "LevelSaveData", level)) HighestLevelID = level.LevelID;
    }
  }
  SetInitialized(true);
  if (GameManager::Instance()) StartRoutine(LevelStartRoutine());
}

// Checks once a frame until the manager service reports everything initialized, then starts the
// level; gives up if the game manager is gone.
engine::Routine FieldManager::LevelStartRoutine() {
  for (;;) {
    auto* game = GameManager::Instance();
    if (!game) co_return;
    if (game->GetManagerService().GetAllInitialized()) break;
    co_await engine::NextFrame{};
  }
  int count = LevelCount();
  if (count > 0 && (HighestLevelID < 0 || HighestLevelID >= count)) {
    // A save from a game with more levels than this one: go on with the last one there is.
    engine::Log::Warning("Field: there is no level " + std::to_string(HighestLevelID) + "; playing level " +
                         std::to_string(count - 1));
    // With 10 levels a saved 12 becomes 9, and a negative number becomes 0.
    HighestLevelID = HighestLevelID < 0 ? 0 : count - 1;
  }
  StartLevel(HighestLevelID);
}

// Template files are counted from 0 up to the first gap, so files 0, 1 and 3 give 2. The count is
// cached, even when it is 0, and files added later are not seen; a filled LevelList bypasses the
// cache.
int FieldManager::LevelCount() const {
  if (!LevelList.empty()) return static_cast<int>(LevelList.size());
  if (levelCount_ < 0) {
    int n = 0;
    std::error_code ec;
    while (std::filesystem::exists(engine::Content::Path(Field::LevelTemplatePath(n)), ec)) ++n;
    levelCount_ = n;
  }
  return levelCount_;
}

void FieldManager::Show() {
  if (engine::Camera* cam = fieldCamera.Get()) cam->SetEnabled(true);
  if (auto* level = levelController_.Get()) level->Show();
  if (auto* hud = _UICanvas.Get()) hud->ShowFieldUI();
}

void FieldManager::Hide() {
  if (engine::Camera* cam = fieldCamera.Get()) cam->SetEnabled(false);
  if (auto* level = levelController_.Get()) level->Hide();
}

bool FieldManager::IsLevelInteractable() const {
  Field::LevelController* level = levelController_.Get();
  return currentLevel_ && level && level->IsRunning;
}

void FieldManager::SetLevelRunning(bool running) {
  if (auto* level = levelController_.Get()) level->IsRunning = running;
}

void FieldManager::SetLevelController(Field::LevelController* level) { levelController_ = level; }

// Catches standard exceptions from both loading and building, so a bad level ends as a log entry
// and false. A list of 3 levels accepts 0 to 2.
bool FieldManager::StartLevel(int levelID) {
  try {
    if (!LevelList.empty()) {
      if (levelID < 0 || levelID >= static_cast<int>(LevelList.size()))
        throw std::out_of_range("the level list has no level " + std::to_string(levelID));
      StartLevel(LevelList[static_cast<size_t>(levelID)]);
    } else {
      StartLevel(Field::LoadLevelTemplate(levelID));
    }
    return true;
  } catch (const std::exception& e) {
    engine::LogError(e, "Field: level " + std::to_string(levelID) + " cannot start: ");
    DestroyLevel();
    return false;
  }
}

Field::BuiltLevel FieldManager::StartLevel(const Field::LevelTemplate& level) {
  DestroyLevel();
  if (auto* sound = Tillwright::Core::SoundManager::Instance()) sound->MusicFadeIn();
  // Set before building because Raise drops events while it is false, and objects may report
  // themselves as they are created.
  isLevelRunning_ = true;
  startLevelEvent_.Invoke();
  // LookFor reads this map, so it must hold the new level's names before BuildLevel runs.
  Looks = level.Looks;
  Field::BuiltLevel built;
  try {
    built = Field::BuildLevel(*gameObject()->scene(), level, levelParentTransform.Get());
  } catch (...) {
    // DestroyLevel has already cleared the level members, so only this flag has to be taken back
    // before the error goes on to the caller.
    isLevelRunning_ = false;
    throw;
  }
  currentLevel_ = built.Root;
  currentLevelID_ = built.LevelData ? built.LevelData->LevelID : level.LevelID;
  currentLevelData_ = built.LevelData;
  if (!fieldCamera && built.Camera) fieldCamera = built.Camera;

  auto* controller = built.Root->AddComponent<Field::LevelController>();
  controller->LevelData = built.LevelData;
  controller->FieldObjectFolder = built.FieldObjectFolder;
  levelController_ = controller;
  levelSubscriptions_.Clear();
  // Subscribed before InitLevel so that a loaded or finish event raised during the level's Init is
  // not missed.
  levelSubscriptions_ += controller->OnLevelFinish.Subscribe([this](const Field::LevelData& d) { FinishLevel(d); });
  levelSubscriptions_ += controller->OnLevelLoaded.Subscribe([this] { OnLevelLoaded(); });
  InitLevel(controller, currentLevelID_);
  if (auto* hud = _UICanvas.Get()) {
    // The level sets its suns and goal without a balance event; the counters must show them.
    if (auto* bank = BankSpace::BankManager::Instance()) {
      hud->UpdateBank(bank->GetBalance(BankSpace::CurrencyType::Sun));
      hud->UpdateBank(bank->GetBalance(BankSpace::CurrencyType::FieldGoal));
    }
    hud->UpdateUI();
  }
  return built;
}

// Restores the level only when the stored record has the same level number, is not marked Fresh
// and can still be won; otherwise sets the goal balance to 0 and calls the plain Init.
void FieldManager::InitLevel(Field::LevelController* level, int levelID) {
  bool fresh = startFresh_;
  startFresh_ = false;
  if (auto* save = SaveManager::Instance(); save && !fresh && save->HasSaveData(FieldLabel())) {
    auto record = save->GetSaveData<Records::FieldSaveData>(FieldLabel());
    if (record.LevelSaveData.LevelID == levelID && !record.LevelSaveData.Fresh) {
      // Nothing left to harvest or collect and the goal not reached: the level could never be
      // won from here, so it starts afresh.
      auto* bank = BankSpace::BankManager::Instance();
      const int target = level->AuthoredGoal();
      const int goal = bank ? bank->GetBalance(BankSpace::CurrencyType::FieldGoal).Amount : 0;
      // A goal of 40 out of 100 with both lists empty starts over; at 100 the record is still
      // restored, since the goal is already met.
      if (record.ResourcesSaveDatas.empty() && record.FieldResourceSaveDatas.empty() && goal < target) {
        engine::Log::Warning("Field: the saved level " + std::to_string(levelID) +
                             " has nothing left to win it with; it starts afresh");
      } else {
        level->Init(record);
        return;
      }
    }
  }
  if (auto* bank = BankSpace::BankManager::Instance()) bank->Set({BankSpace::CurrencyType::FieldGoal, 0}, false);
  level->Init();
}

// Can be called with no level: the members are then merely reset.
void FieldManager::DestroyLevel() {
  if (engine::GameObject* level = currentLevel_.Get()) {
    // Out of every search at once; removed at the end of the frame.
    if (auto* controller = levelController_.Get(); controller && controller->gameObject() == level) {
      // SetLevelController may have put in a controller from another object, so only one sitting
      // on the level's root is asked to remove it.
      controller->DestroyLevel();
    } else {
      level->SetActive(false);
      level->scene()->Destroy(level);
    }
    // Kept so Raise can still recognise late events from this level after the next StartLevel has
    // set isLevelRunning_ again.
    removedLevel_ = level;
  }
  levelSubscriptions_.Clear();
  currentLevel_ = nullptr;
  levelController_ = nullptr;
  currentLevelData_.reset();
  isLevelRunning_ = false;
}

template <typename T>
void FieldManager::Raise(const engine::Event<T*>& e, T* o) {
  // Two gates: no level running, or an object under the level just removed. The second matters
  // when a new level starts in the same frame as the old one is destroyed.
  if (isLevelRunning_ && !OfRemovedLevel(o)) e.Invoke(o);
}

void FieldManager::OnInit(Field::FieldObjectController* o) { Raise(fieldObjectInitEvent_, o); }
void FieldManager::OnHarvest(Field::WorkableFieldObjectController* o) { Raise(harvestEvent_, o); }
void FieldManager::OnPlace(Field::FieldObjectController* o) { Raise(placeEvent_, o); }
void FieldManager::OnObjectDestroy(Field::FieldObjectController* o) { Raise(objectDestroyEvent_, o); }
void FieldManager::OnAnimateDeath(Field::FieldObjectController* o) { Raise(animateDeathEvent_, o); }
void FieldManager::OnNoWorkers(Field::WorkableFieldObjectController* o) { Raise(noWorkersEvent_, o); }
void FieldManager::OnAddWorker(Field::WorkableFieldObjectController* o) { Raise(addWorkerEvent_, o); }
void FieldManager::OnShow(Field::FieldObjectController* o) { Raise(showEvent_, o); }
void FieldManager::OnHide(Field::FieldObjectController* o) { Raise(hideEvent_, o); }
void FieldManager::OnSpawn(Field::FieldObjectController* o) { Raise(spawnEvent_, o); }
void FieldManager::OnUnlock(Field::ChestController* o) { Raise(unlockChestEvent_, o); }
void FieldManager::OnOpen(Field::ChestController* o) { Raise(openChestEvent_, o); }

bool FieldManager::OfRemovedLevel(const engine::Component* o) const {
  engine::GameObject* removed = removedLevel_.Get();
  if (!removed || !o) return false;
  // Climbs from the object to the root, so anything nested at any depth under the removed level
  // matches.
  for (engine::GameObject* g = o->gameObject(); g; g = g->parent())
    if (g == removed) return true;
  return false;
}

// ---- time, the win and the chain -----------------------------------------------------------

void FieldManager::OnTimePassed(double seconds) {
  // Written as a negated test so that NaN is rejected along with negative values.
  if (!(seconds >= 0)) {
    engine::Log::Debug("Field: " + std::to_string(seconds) + " s passed (the clock went back); no work applied");
    return;
  }
  Field::LevelController* level = levelController_.Get();
  if (level && level->IsRunning) {
    // Time goes straight to a running level; clearing the stored value keeps OnLevelLoaded from
    // applying an older one on top.
    _timePassed = -1;
    level->TriggerTimePassed(seconds);
  } else {
    _timePassed = seconds;
  }
}

void FieldManager::OnLevelLoaded() {
  // Skips both -1 (nothing waiting) and 0. The value is reset afterwards so it is applied once,
  // and the field is announced only after that time was handed over.
  if (_timePassed > 0)
    if (auto* level = levelController_.Get()) level->TriggerTimePassed(_timePassed);
  _timePassed = -1;
  showFieldEvent_.Invoke();
}

void FieldManager::FinishLevel(const Field::LevelData& levelData) {
  // From now on the won level is paid for: a save before the next one stands names the next.
  finishedLevel_ = true;
  if (auto* bank = BankSpace::BankManager::Instance()) bank->Set({BankSpace::CurrencyType::Sun, 0}, true);
  // The routine takes the level number by value, because it uses it after DestroyLevel has
  // released the level data.
  StartRoutine(FinishRoutine(levelData.LevelID));
  using Tillwright::Statistics::StatisticName;
  if (auto* stats = Tillwright::Statistics::StatisticService::Instance()) {
    stats->IncreaseStatistic(StatisticName::LevelUps, 1);
    if (stats->GetOrZero(StatisticName::LevelUps) > 0)
      if (auto* features = Feature::FeatureManager::Current()) features->Unlock(Feature::FeatureType::LoginBonus);
  }
}

// Puts up the transition screen, waits a second, then removes the level before telling listeners
// and the story, so none of them finds the finished level still current.
engine::Routine FieldManager::FinishRoutine(int finishedLevelID) {
  if (auto* game = GameManager::Instance())
    if (auto* screens = game->LoadingScreenManager.Get()) screens->ShowScreen(LoadingScreenType::FieldLevelTransition);
  co_await engine::Seconds{1.0f};
  DestroyLevel();
  hideFieldEvent_.Invoke();
  finishLevelEvent_.Invoke();
  if (auto* story = Story::StoryManager::Instance()) story->LevelFinished(finishedLevelID);
  // The next one starts fresh. After the last level the chain plays it again.
  HighestLevelID = NextLevelID();
  // Makes InitLevel pass over the stored record, which matters when the last level is replayed
  // under the same number.
  startFresh_ = true;
  finishedLevel_ = false;
  StartLevel(HighestLevelID);
  if (auto* save = SaveManager::Instance()) save->RequestSave();
}

// With 10 levels, 8 leads to 9 and 9 stays at 9. A count of 0 puts no upper limit on the number.
int FieldManager::NextLevelID() const {
  int count = LevelCount();
  return HighestLevelID + 1 < count || count == 0 ? HighestLevelID + 1 : HighestLevelID;
}

void FieldManager::ApplySpeedBoosterToActiveResources(float seconds) {
  if (auto* level = levelController_.Get()) level->ApplySpeedBooster(seconds);
}

void FieldManager::OnMerge(Field::WorkerController* w1, Field::WorkerController* w2) {
  if (!isLevelRunning_) return;
  if (auto* level = levelController_.Get()) level->Merge(w1, w2);
  else Field::MergeWorkers(w1, w2);
}

void FieldManager::SetGridController(Field::GridController* gridController) { GridController = gridController; }

// ---- the save record ------------------------------------------------------------------------

Records::FieldSaveData FieldManager::BuildSaveData() const {
  // Each kind of object gets its own pass over one filtered list and lands in its own list of the
  // record; without a level the record stays at its defaults.
  Records::FieldSaveData data;
  Field::LevelController* level = levelController_.Get();
  if (!level) return data;
  auto at = [](Field::FieldObjectController* o) {
    Field::CellController* c = o->GetCurrentCell();
    return std::pair<int, int>{c ? c->X : 0, c ? c->Y : 0};
  };
  // Objects on their way out this frame (an opened box, a collected reward) are gone already
  // as far as the save goes; keeping them would bring them back beside what replaced them.
  std::vector<Field::FieldObjectController*> objects;
  for (Field::FieldObjectController* o : level->GetFieldObjects())
    if (!o->gameObject()->IsDestroyQueued()) objects.push_back(o);

  for (auto* o : objects)
    if (auto* r = dynamic_cast<Field::ResourceController*>(o)) {
      int health = r->Health;
      if (!r->IsActive && health <= 0) {
        // Harvested and dying. Once its drop stands on the cell, the drop is what is left;
        // before that it is saved as still to be harvested, so a restore makes the drop
        // (saved at 0 it would vanish without one, and the level's goal could never be met).
        Field::CellController* c = r->GetCurrentCell();
        if (c && c->FieldObject.Get() != r) continue;
        health = std::min(health, -1);
      }
      auto [x, y] = at(r);
      data.ResourcesSaveDatas.emplace_back(x, y, health);
    }
  for (auto* o : objects)
    if (auto* w = dynamic_cast<Field::WorkerController*>(o)) {
      auto [x, y] = at(w);
      Field::WorkableFieldObjectController* target = w->TargetResource.Get();
      // The flag written beside these coordinates tells a missing target from one on cell 0,0.
      auto [tx, ty] = target ? at(target) : std::pair<int, int>{0, 0};
      data.WorkerSaveDatas.emplace_back(w->WorkerData ? w->WorkerData->Addressable : std::string(), x, y,
                                        target != nullptr, tx, ty);
    }
  for (auto* o : objects)
    if (auto* c = dynamic_cast<Field::ChestController*>(o)) {
      auto [x, y] = at(c);
      data.ChestSaveDatas.emplace_back(x, y, c->Health, c->ChestState);
    }
  for (auto* o : objects)
    if (auto* a = dynamic_cast<Field::AddonController*>(o))
      data.AddonSaveDatas.emplace_back(a->AddonData ? a->AddonData->Address : std::string(), a->AddonState, a->Level);
  for (auto* o : objects)
    if (auto* c = dynamic_cast<Field::FieldCollectResourceController*>(o)) {
      auto [x, y] = at(c);
      data.FieldResourceSaveDatas.emplace_back(x, y, c->RewardCurrency.CurrencyType, c->RewardCurrency.Amount,
                                               c->FieldResourceType);
    }
  for (auto* o : objects)
    if (auto* d = dynamic_cast<Field::FieldDroppableController*>(o)) {
      auto [x, y] = at(d);
      data.FieldDroppableSaveDatas.emplace_back(x, y, d->FieldDroppableData ? d->FieldDroppableData->Addressable : "");
    }
  for (auto* o : objects)
    if (auto* b = dynamic_cast<Field::BoxController*>(o)) {
      auto [x, y] = at(b);
      data.BoxSaveDatas.emplace_back(b->BoxData.ID, x, y);
    }
  data.LevelSaveData = {level->LevelData ? level->LevelData->LevelID : currentLevelID_, level->CurrentBoxID};
  return data;
}

// Runs before a save and ends in one of three ways: nothing is touched, a Fresh record naming the
// next level is written, or the current level is recorded.
void FieldManager::OnSave(Tillwright::Save::SaveType) {
  // Without a level, or while one is still being restored, the stored record stays: a half
  // restored level would lose what its loaders have not brought back yet.
  auto* save = SaveManager::Instance();
  if (!save) return;
  if (finishedLevel_) {
    // Between a collected reward and the next level: the won level must not come back (its
    // reward would be offered again), the next one is where the game goes on.
    Records::FieldSaveData next;
    next.LevelSaveData = {NextLevelID(), 0};
    // InitLevel refuses to restore from a Fresh record, so on a restart Init picks up the level
    // number and the level is built new.
    next.LevelSaveData.Fresh = true;
    save->SetSaveData(FieldLabel(), next);
    return;
  }
  Field::LevelController* level = levelController_.Get();
  if (!level || level->IsLoading()) return;
  save->SetSaveData(FieldLabel(), BuildSaveData());
}

}  // namespace Tillwright::Manager::Games
