#pragma once
// The player's units. A worker stands on a cell, picks a workable side neighbour it can work
// on, and takes its tick amount off that object's health every time its timer passes the tick
// duration. After every harvest or chest unlock on the field it looks for a target again.
#include <memory>

#include "engine/event.h"
#include "engine/routine.h"
#include "engine/tween.h"
#include "field/field_data.h"
#include "field/field_object_controller.h"
#include "ui/i_panel.h"

namespace Field {

class BaseAnimationController;

class WorkerController : public FieldObjectController {
 public:
  engine::Ref<BaseAnimationController> WorkerAnimationController;
  engine::Ref<engine::GameObject> Folder;  // parent of the animated model
  std::shared_ptr<Field::WorkerData> WorkerData;
  bool IsWorking = false;
  engine::Ref<WorkableFieldObjectController> TargetResource;
  float Timer = 0;  // seconds since the last tick

  // Creation step: idle, listens to harvests and chest unlocks, hidden until placed or spawned.
  void Awake() override;
  void Update(float dt) override;
  // Destruction step: leaves its cell and target and stops listening.
  void OnDestroy() override;

  // Takes the model and the kind of `data`; moves under the field objects folder.
  void Init(std::shared_ptr<Field::WorkerData> data);
  // The same, standing on `cell` at once (a restored worker).
  void Init(std::shared_ptr<Field::WorkerData> data, CellController* cell);
  // Takes the cell, slides there in 0.3 s, starts working and shows itself.
  void Place(CellController* cell) override;
  // Takes the cell at once and plays the spawn effect; shows itself after it.
  void Spawn(CellController* cell) override;
  void MoveToCell(CellController* cell);

  // One tick on the target.
  void Work();
  // Whole seconds of work at TickAmount per second, whatever the tick duration.
  void WorkForSeconds(double seconds);
  void SelectResource(WorkableFieldObjectController* resource);
  void StopWorking();
  bool CheckCanWorkOnWorkable(WorkableFieldObjectController* workable) const;
  // Asks the field manager to merge this (dragged) worker into farmer2.
  void Merge(WorkerController* farmer2);

  WorkableFieldObjectController* LastTargetResource() const { return _lastTargetResource.Get(); }
  Tillwright::Manager::Panel::IPanel* Panel() const { return _panel.Get(); }
  std::string Description() const override { return "WorkerController"; }

 private:
  void StartWorking();
  bool IsResoureSelectable(WorkableFieldObjectController* resource) const;
  Field::WorkerHeading GetRotationDirection(WorkableFieldObjectController* resource);
  void OnFieldObjectFinished(FieldObjectController* resource);
  void DeselectResource();
  void DeselectResource(FieldObjectController* resource);
  void CreatePanel();
  void ModelIdle();
  void TakeAndJump(CellController* cell);
  void InitModel(std::shared_ptr<Field::WorkerData> data);
  engine::Routine SpawnRoutine();

  engine::Ref<WorkableFieldObjectController> _lastTargetResource;
  engine::SubscriptionBag subscriptions_;
  engine::tween::Tween placeTween_;
  engine::Ref<Tillwright::Manager::Panel::IPanel> _panel;
};

// Merges the dragged worker into the one it was dropped on when their levels are equal: one
// new worker of the recipe's outcome spawns on the target's cell, both old ones go.
void MergeWorkers(WorkerController* workerBase, WorkerController* workerTarget);

}  // namespace Field
