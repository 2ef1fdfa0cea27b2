#pragma once
// The field world's entry point: the current level and grid, the field camera, and every
// field object event passed on to the rest of the game. Events are raised only while a level
// exists (IsLevelRunning), so objects of a removed level never reach listeners. It chains the
// levels, hands a level its saved state, applies the time spent away and writes the field's
// save record ("FieldSaveData") before every save.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/game_links.h"
#include "core/manager.h"
#include "core/save_types.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/single_instance.h"
#include "field/level_loader.h"

namespace engine {
class Camera;
}

namespace Field {
class CellController;
class ChestController;
class FieldObjectController;
class GridController;
class LevelController;
class LevelData;
class ResourceController;
class WorkableFieldObjectController;
class WorkerController;
}  // namespace Field

namespace Tillwright::FieldSaveData {
struct FieldSaveData;
}

namespace Tillwright::Manager::Canvas {
class UICanvasController;
}

namespace Tillwright::Manager::Games {

class FieldManager : public engine::Component, public ManagerBase, public IFieldWorld, public engine::SingleInstance<FieldManager> {
 public:

  // Configured.
  engine::Ref<engine::Camera> fieldCamera;
  engine::Ref<engine::GameObject> levelParentTransform;
  // The levels by ID. Empty: the level templates of the content folder, level_00 upwards.
  std::vector<Field::LevelTemplate> LevelList;
  int HighestLevelID = 0;

  engine::Ref<Field::GridController> GridController;
  // Which look each kind of object shows on the current level (see field/field_looks.h).
  std::map<std::string, std::string> Looks;

  engine::Camera* FieldCamera() const;
  bool IsLevelRunning() const { return isLevelRunning_; }
  int CurrentLevelID() const { return currentLevelID_; }
  engine::GameObject* CurrentLevel() const { return currentLevel_.Get(); }
  const std::shared_ptr<Field::LevelData>& CurrentLevelData() const { return currentLevelData_; }
  // The current level, set by the level itself while it prepares.
  Field::LevelController* LevelController() const { return levelController_.Get(); }
  void SetLevelController(Field::LevelController* level);
  Canvas::UICanvasController* UICanvas() const { return _UICanvas.Get(); }
  // How many levels the chain has.
  int LevelCount() const;
  // The level the chain goes on with after the current one.
  int NextLevelID() const;
  // Time reported while no level was playable, waiting for the next one; -1 when none.
  double PendingTimePassed() const { return _timePassed; }

  engine::EventView<Field::FieldObjectController*> OnFieldObjectInitEvent{fieldObjectInitEvent_};
  engine::EventView<Field::WorkableFieldObjectController*> OnHarvestEvent{harvestEvent_};
  engine::EventView<Field::FieldObjectController*> OnPlaceEvent{placeEvent_};
  engine::EventView<Field::FieldObjectController*> OnObjectDestroyEvent{objectDestroyEvent_};
  engine::EventView<Field::FieldObjectController*> OnAnimateDeathEvent{animateDeathEvent_};
  engine::EventView<Field::WorkableFieldObjectController*> OnNoWorkersEvent{noWorkersEvent_};
  engine::EventView<Field::WorkableFieldObjectController*> OnAddWorkerEvent{addWorkerEvent_};
  engine::EventView<Field::FieldObjectController*> OnShowEvent{showEvent_};
  engine::EventView<Field::FieldObjectController*> OnHideEvent{hideEvent_};
  engine::EventView<Field::FieldObjectController*> OnSpawnEvent{spawnEvent_};
  engine::EventView<Field::ChestController*> OnUnlockChestEvent{unlockChestEvent_};
  engine::EventView<Field::ChestController*> OnOpenChestEvent{openChestEvent_};
  engine::EventView<> OnStartLevelEvent{startLevelEvent_};
  engine::EventView<> OnShowFieldEvent{showFieldEvent_};
  engine::EventView<> OnHideFieldEvent{hideFieldEvent_};
  engine::EventView<> OnFinishLevelEvent{finishLevelEvent_};

  void Awake() override;
  void OnDestroy() override;
  void Register() override { Init(); }
  void Init();

  // IFieldWorld.
  void Show() override;
  void Hide() override;
  // The current level is playable.
  bool IsLevelInteractable() const override;

  // Builds the level of this ID (LevelList) and starts it: restored when the saved field
  // record is of this level, else fresh. Errors in the level's files are logged and leave the
  // field without a level.
  bool StartLevel(int levelID);
  // Builds and starts a level from a template (tests, tools); throws on a bad template.
  Field::BuiltLevel StartLevel(const Field::LevelTemplate& level);
  // Removes the current level with everything on it.
  void DestroyLevel();
  // Whether the current level takes player input (its IsRunning).
  void SetLevelRunning(bool running);

  // Seconds spent away (the clock). Negative times (the clock was set back) are ignored.
  void OnTimePassed(double seconds);
  void ApplySpeedBoosterToActiveResources(float seconds);
  // The field record of the current level, as the next save writes it.
  Tillwright::FieldSaveData::FieldSaveData BuildSaveData() const;
  void OnSave(Tillwright::Save::SaveType saveType);

  void OnMerge(Field::WorkerController* w1, Field::WorkerController* w2);
  void OnInit(Field::FieldObjectController* o);
  void OnHarvest(Field::WorkableFieldObjectController* o);
  void OnPlace(Field::FieldObjectController* o);
  void OnObjectDestroy(Field::FieldObjectController* o);
  void OnAnimateDeath(Field::FieldObjectController* o);
  void OnNoWorkers(Field::WorkableFieldObjectController* o);
  void OnAddWorker(Field::WorkableFieldObjectController* o);
  void OnShow(Field::FieldObjectController* o);
  void OnHide(Field::FieldObjectController* o);
  void OnSpawn(Field::FieldObjectController* o);
  void OnUnlock(Field::ChestController* o);
  void OnOpen(Field::ChestController* o);
  void OnDrop(Field::FieldObjectController*, Field::CellController*) {}
  void OnLevelEndHarvest(Field::ResourceController*) {}
  void SetGridController(Field::GridController* gridController);

  std::string Description() const override { return "FieldManager"; }

 private:
  friend struct FieldManagerTestPeer;  // tests fire events as the manager would
  template <typename T>
  void Raise(const engine::Event<T*>& e, T* o);
  // Objects of a level removed this frame still report their end; nobody is told.
  bool OfRemovedLevel(const engine::Component* o) const;
  engine::Routine LevelStartRoutine();
  engine::Routine FinishRoutine(int finishedLevelID);
  void InitLevel(Field::LevelController* level, int levelID);
  void FinishLevel(const Field::LevelData& levelData);
  void OnLevelLoaded();

  engine::Ref<Canvas::UICanvasController> _UICanvas;
  double _timePassed = -1;
  bool isLevelRunning_ = false;
  bool startFresh_ = false;
  bool finishedLevel_ = false;  // the reward is collected, the next level not yet started
  int currentLevelID_ = -1;
  mutable int levelCount_ = -1;
  engine::Ref<engine::GameObject> currentLevel_;
  engine::Ref<engine::GameObject> removedLevel_;
  engine::Ref<Field::LevelController> levelController_;
  std::shared_ptr<Field::LevelData> currentLevelData_;
  engine::SubscriptionBag subscriptions_;
  engine::SubscriptionBag levelSubscriptions_;
  // Fired only here; others subscribe through the views above.
  engine::Event<Field::FieldObjectController*> fieldObjectInitEvent_;
  engine::Event<Field::WorkableFieldObjectController*> harvestEvent_;
  engine::Event<Field::FieldObjectController*> placeEvent_;
  engine::Event<Field::FieldObjectController*> objectDestroyEvent_;
  engine::Event<Field::FieldObjectController*> animateDeathEvent_;
  engine::Event<Field::WorkableFieldObjectController*> noWorkersEvent_;
  engine::Event<Field::WorkableFieldObjectController*> addWorkerEvent_;
  engine::Event<Field::FieldObjectController*> showEvent_;
  engine::Event<Field::FieldObjectController*> hideEvent_;
  engine::Event<Field::FieldObjectController*> spawnEvent_;
  engine::Event<Field::ChestController*> unlockChestEvent_;
  engine::Event<Field::ChestController*> openChestEvent_;
  engine::Event<> startLevelEvent_;
  engine::Event<> showFieldEvent_;
  engine::Event<> hideFieldEvent_;
  engine::Event<> finishLevelEvent_;
};

}  // namespace Tillwright::Manager::Games
