#pragma once
// The field world's entry point: the current level and grid, the field camera, and every
// field object event passed on to the rest of the game. Events are raised only while a level
// exists (IsLevelRunning), so objects of a removed level never reach listeners.
#include <map>
#include <memory>
#include <string>

#include "core/game_links.h"
#include "core/manager.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"

namespace engine {
class Camera;
}

namespace Field {
class CellController;
class ChestController;
class FieldObjectController;
class GridController;
class LevelData;
class WorkableFieldObjectController;
class WorkerController;
struct BuiltLevel;
struct LevelTemplate;
}  // namespace Field

namespace Tillwright::Manager::Canvas {
class UICanvasController;
}

namespace Tillwright::Manager::Games {

class FieldManager : public engine::Component, public ManagerBase, public IFieldWorld {
 public:
  static FieldManager* Instance() { return instance_; }

  // Configured.
  engine::Ref<engine::Camera> fieldCamera;
  engine::Ref<engine::GameObject> levelParentTransform;
  int HighestLevelID = 0;

  engine::Ref<Field::GridController> GridController;
  // Which look each kind of object shows on the current level (see field/field_looks.h).
  std::map<std::string, std::string> Looks;

  engine::Camera* FieldCamera() const;
  bool IsLevelRunning() const { return isLevelRunning_; }
  int CurrentLevelID() const { return currentLevelID_; }
  engine::GameObject* CurrentLevel() const { return currentLevel_.Get(); }
  const std::shared_ptr<Field::LevelData>& CurrentLevelData() const { return currentLevelData_; }

  engine::Event<Field::FieldObjectController*> OnFieldObjectInitEvent;
  engine::Event<Field::WorkableFieldObjectController*> OnHarvestEvent;
  engine::Event<Field::FieldObjectController*> OnPlaceEvent;
  engine::Event<Field::FieldObjectController*> OnObjectDestroyEvent;
  engine::Event<Field::FieldObjectController*> OnAnimateDeathEvent;
  engine::Event<Field::WorkableFieldObjectController*> OnNoWorkersEvent;
  engine::Event<Field::WorkableFieldObjectController*> OnAddWorkerEvent;
  engine::Event<Field::FieldObjectController*> OnShowEvent;
  engine::Event<Field::FieldObjectController*> OnHideEvent;
  engine::Event<Field::FieldObjectController*> OnSpawnEvent;
  engine::Event<Field::ChestController*> OnUnlockChestEvent;
  engine::Event<Field::ChestController*> OnOpenChestEvent;
  engine::Event<> OnStartLevelEvent;
  engine::Event<> OnShowFieldEvent;
  engine::Event<> OnHideFieldEvent;
  engine::Event<> OnFinishLevelEvent;

  void Awake() override;
  void OnDestroy() override;
  void Register() override { Init(); }
  void Init();

  // IFieldWorld.
  void Show() override;
  void Hide() override;
  // The current level is playable.
  bool IsLevelInteractable() const override;

  // Builds the level of this ID from content/scenes/field and starts it fresh. Errors in the
  // level's files are logged and leave the field without a level.
  bool StartLevel(int levelID);
  // Builds and starts a level from a template (tests, tools); throws on a bad template.
  Field::BuiltLevel StartLevel(const Field::LevelTemplate& level);
  // Removes the current level with everything on it.
  void DestroyLevel();
  // Whether the current level takes player input (the level controller takes this over).
  void SetLevelRunning(bool running) { levelRunning_ = running; }

  void OnMerge(Field::WorkerController* w1, Field::WorkerController* w2);
  void OnInit(Field::FieldObjectController* o) { Raise(OnFieldObjectInitEvent, o); }
  void OnHarvest(Field::WorkableFieldObjectController* o) { Raise(OnHarvestEvent, o); }
  void OnPlace(Field::FieldObjectController* o) { Raise(OnPlaceEvent, o); }
  void OnObjectDestroy(Field::FieldObjectController* o) { Raise(OnObjectDestroyEvent, o); }
  void OnAnimateDeath(Field::FieldObjectController* o) { Raise(OnAnimateDeathEvent, o); }
  void OnNoWorkers(Field::WorkableFieldObjectController* o) { Raise(OnNoWorkersEvent, o); }
  void OnAddWorker(Field::WorkableFieldObjectController* o) { Raise(OnAddWorkerEvent, o); }
  void OnShow(Field::FieldObjectController* o) { Raise(OnShowEvent, o); }
  void OnHide(Field::FieldObjectController* o) { Raise(OnHideEvent, o); }
  void OnSpawn(Field::FieldObjectController* o) { Raise(OnSpawnEvent, o); }
  void OnUnlock(Field::ChestController* o) { Raise(OnUnlockChestEvent, o); }
  void OnOpen(Field::ChestController* o) { Raise(OnOpenChestEvent, o); }
  void OnDrop(Field::FieldObjectController*, Field::CellController*) {}
  void SetGridController(Field::GridController* gridController);

  std::string Description() const override { return "FieldManager"; }

 private:
  template <typename T>
  void Raise(const engine::Event<T*>& e, T* o) {
    if (isLevelRunning_) e.Invoke(o);
  }
  engine::Routine LevelStartRoutine();

  static inline FieldManager* instance_ = nullptr;
  engine::Ref<Canvas::UICanvasController> _UICanvas;
  bool isLevelRunning_ = false;
  bool levelRunning_ = false;
  int currentLevelID_ = -1;
  engine::Ref<engine::GameObject> currentLevel_;
  std::shared_ptr<Field::LevelData> currentLevelData_;
};

}  // namespace Tillwright::Manager::Games
