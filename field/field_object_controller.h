#pragma once
// The bases of everything that stands on a field cell. A field object is tied to one cell and
// reports each step of its life to the field manager, which passes it on as an event while a
// level exists. Workable objects (resources, chests) add health and the workers on them.
#include <string>
#include <vector>

#include "engine/object.h"

namespace Tillwright::FieldSaveData {

// Cell coordinates of field objects and of the save records that carry a position.
class IGridPosition {
 public:
  virtual ~IGridPosition() = default;
  virtual int GetPositionX() = 0;
  virtual int GetPositionY() = 0;
};

class IFieldObject {
 public:
  virtual ~IFieldObject() = default;
  virtual void FieldObjectDestroy() = 0;
  virtual bool IsFieldObjectInit() = 0;
};

}  // namespace Tillwright::FieldSaveData

namespace Field {

class CellController;
class WorkerController;

class FieldObjectController : public engine::Component, public Tillwright::FieldSaveData::IGridPosition {
 public:
  engine::Ref<CellController> CurrentCell;
  engine::Ref<engine::GameObject> PanelPosition;  // anchor of the world info panel
  engine::Ref<engine::GameObject> ObjectsFolder;  // what Show and Hide switch
  bool IsActive = false;

  int GetPositionX() override;
  int GetPositionY() override;
  // Creation step: ObjectsFolder := the child "Folder", PanelPosition := "PanelPosition".
  void Awake() override;
  virtual void Place(CellController* cell);
  virtual void Init();
  virtual void Spawn(CellController* cell);
  // Removal at the end of the frame; code later in the frame still sees the object.
  virtual void DestroyFieldObject();
  virtual void AnimateDeath();
  virtual void Show();
  virtual void Hide();
  // Destruction step: leaves the cell (unless another object took it) and reports it.
  void OnDestroy() override;

  // CurrentCell; when unset, the cell closest to the object, which is then kept.
  CellController* GetCurrentCell();
  // Frees the current cell, but only while it still holds this object.
  void ClearCurrenctCell();
  // Whether Show or Hide was called last (the folder's state).
  bool IsShown() const;

 protected:
  // Leaves the current cell, takes `cell` and stands on it.
  void TakeCell(CellController* cell);
  void JumpToCell();
};

class WorkableFieldObjectController : public FieldObjectController {
 public:
  engine::Ref<engine::GameObject> DestroyEffectPosition;  // the child "EffectPosition"
  engine::Ref<engine::GameObject> Folder;                 // the child "Folder": the model
  int Health = 0;
  std::vector<engine::Ref<WorkerController>> RegisteredWorkers;

  void Awake() override;
  virtual bool HasWorker() const;
  virtual float GetTotalTickAmount() const;
  // Work passes negative values. Ignored while inactive; at 0 or less the object turns
  // inactive and is harvested, once.
  virtual void UpdateHealth(int value);
  virtual void Harvest();
  virtual void Drop();

  void RegisterWorker(WorkerController* worker);
  void UnregisterWorker(WorkerController* worker);
  bool IsRegistered(const WorkerController* worker) const;
};

}  // namespace Field
