#pragma once
// One field level while it is played: its live objects, the box it sells next, the goal and
// the win. A level starts fresh or from the saved field state; a restore runs a loader routine
// per kind of record (some wait for descriptions to load) and the level becomes playable when
// all of them have ended, or after 5 s at the latest.
#include <memory>
#include <optional>
#include <vector>

#include "ads/ad_reward_targets.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "field/field_data.h"
#include "field/field_enums.h"
#include "field/field_save_data.h"

namespace engine {
class Camera;
}

namespace Field {

class AddonController;
class CellController;
class FieldCanvas;
class FieldObjectController;
class GridController;
class WorkerController;

class LevelController : public engine::Component, public Tillwright::AdRewards::IAdLevelController {
 public:
  // A restore that is not done by then makes the level playable anyway.
  static constexpr float kRestoreTimeout = 5.0f;
  // Loaders a restore runs: resources, chests, addons, collectables, droppables, workers, boxes.
  static constexpr int kRestoreModules = 7;

  std::shared_ptr<Field::LevelData> LevelData;
  engine::Ref<engine::GameObject> FieldObjectFolder;
  engine::Ref<engine::GameObject> FireworksPosition;
  engine::Ref<Field::FieldCanvas> FieldCanvas;
  int CurrentBoxID = 0;
  // The live objects in order of registration; entries of objects gone meanwhile are skipped
  // by every reader.
  // Written only by the level itself (Add/RemoveFieldObject keep `listed_` in step).
  std::vector<engine::Ref<FieldObjectController>> FieldObjects;
  bool IsRunning = false;

  engine::Event<const Field::LevelData&> OnLevelFinish;
  engine::Event<> OnLevelLoaded;

  engine::Camera* Camera() const;

  void Init();
  void Init(const Tillwright::FieldSaveData::FieldSaveData& fieldSaveData);

  std::vector<FieldObjectController*> GetFieldObjects() const;
  template <typename T>
  std::vector<T*> GetFieldObjectsOfType() const {
    std::vector<T*> out;
    for (FieldObjectController* o : GetFieldObjects())
      if (auto* t = dynamic_cast<T*>(o)) out.push_back(t);
    return out;
  }
  AddonController* GetAddon(Field::AddonType addonType) const;

  void IncrementBox() { ++CurrentBoxID; }
  // None once the boxes are sold out.
  std::optional<BoxData> GetCurrentBox() const;
  bool HasCurrentBox() const override { return GetCurrentBox().has_value(); }
  std::string CurrentBoxIcon() const override;

  // Every worker works for that long (time spent away).
  void TriggerTimePassed(double seconds);
  void ApplySpeedBooster(float seconds) override;
  void Merge(WorkerController* workerBase, WorkerController* workerTarget);

  void Show();
  void Hide();
  void Finish();
  void DebugFinishLevel();
  void StartLevelEndHarvest();
  void DestroyLevel();

  // A restore has started and the level is not playable yet.
  bool IsLoading() const { return loading_; }
  // The loaders of the last restore, and how many of them have ended.
  int ModulesToLoad() const { return static_cast<int>(loaders_.size()); }
  int ModulesLoaded() const;
  // The cell of this level at (x, y), or none.
  CellController* FindCell(int x, int y) const;

  void OnDestroy() override;
  std::string Description() const override { return "LevelController"; }

  // The level's goal: what every authored resource pays towards it, harvested or not.
  int AuthoredGoal() const;

 private:
  // Places in FieldObjects by object address (open addressing, 0 free, else place + 1), to
  // refuse a second entry without walking the list. One block, no allocation per object: the
  // objects made meanwhile stay close together in memory. An entry whose object is gone
  // matches nothing (its address may be taken by a newcomer).
  std::vector<unsigned> places_;  // empty: to be made again from FieldObjects
  void List(FieldObjectController* o);
  bool Listed(const FieldObjectController* o);
  void Reindex();
  void Prepare();
  void Subscribe();
  void AddFieldObject(FieldObjectController* o);
  void RemoveFieldObject(FieldObjectController* o);
  void OnUpdateBalance(BankSpace::CurrencyType type, int amount);
  void OpenLevelFinishPopUp();
  void InitGoalPanel();
  void Loaded();

  engine::Routine LoadResources(std::vector<Tillwright::FieldSaveData::ResourceSaveData> records);
  engine::Routine LoadChests(std::vector<Tillwright::FieldSaveData::ChestSaveData> records);
  engine::Routine LoadAddons(std::vector<Tillwright::FieldSaveData::AddonSaveData> records);
  engine::Routine LoadCollectables(std::vector<Tillwright::FieldSaveData::FieldResourceSaveData> records);
  engine::Routine LoadDroppables(std::vector<Tillwright::FieldSaveData::FieldDroppableSaveData> records);
  engine::Routine LoadWorkers(std::vector<Tillwright::FieldSaveData::WorkerSaveData> records);
  engine::Routine LoadBoxes(std::vector<Tillwright::FieldSaveData::BoxSaveData> records);
  engine::Routine WaitForLoaders();
  engine::Routine LevelEndHarvest();

  std::vector<std::shared_ptr<engine::RoutineState>> loaders_;
  mutable engine::Ref<GridController> grid_;  // the level's own grid, found once
  bool loading_ = false;
  engine::SubscriptionBag subscriptions_;
};

// On the win fireworks: their sound loop, until the next level is on its way.
class LevelWonFireworksController : public engine::Component {
 public:
  void Start() override;
  void OnDestroy() override;
  std::string Description() const override { return "LevelWonFireworksController"; }

 private:
  engine::Routine SoundLoop();
  engine::Subscription finishSubscription_;
};

// Debug control: wins the level in the scene at once, popup and reward included.
class DebugWinLevelButtonController : public engine::Component {
 public:
  void OnClick();
  std::string Description() const override { return "DebugWinLevelButtonController"; }
};

// Debug control: ends its level when pressed, without the popup and its reward.
class TempFinishLevelButtonController : public engine::Component {
 public:
  engine::Ref<Field::LevelController> LevelController;
  void OnPressed();
  std::string Description() const override { return "TempFinishLevelButtonController"; }
};

}  // namespace Field
