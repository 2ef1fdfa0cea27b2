#pragma once
// Dragging a worker: the input manager calls DragStarted when the pointer goes down on it,
// Dragged every frame it stays down and DragEnd on release. The worker slides at its height
// under the pointer, the grid marks where it would land, and the release resolves the drop.
#include "engine/math.h"
#include "engine/object.h"
#include "ui/clickable.h"

namespace engine {
class Camera;
}

namespace Field {

class CellController;
class FieldObjectController;

class GridController;
class WorkerController;

class DragDrop : public engine::Component, public Tillwright::Manager::IDragable {
 public:
  float yTemp = 0;           // the worker's height at drag start
  engine::Vec3 _dragOffSet;  // worker position minus pointer position at drag start
  float mZCoord = 0;         // the worker's depth in front of the camera at drag start
  bool IsMoving = false;
  engine::Ref<engine::Camera> Camera;  // the camera of the object tagged "FieldCamera"
  engine::Ref<WorkerController> Worker;
  bool StopWorkingCalled = false;
  engine::Ref<Field::GridController> GridController;

  void Awake() override;
  void Start() override;

  void DragStarted() override;
  void Dragged() override;
  void DragEnd() override;

  std::string Description() const override { return "DragDrop"; }

 private:
  void Resolve();
  // The pointer on the horizontal plane at the worker's height, so the ground under the
  // finger stays under it with the tilted field camera.
  engine::Vec3 PointerWorld() const;
  void StopWorkOnce();
  // After a drop: a toast (and a shake of the cause) when the worker could not do what the drop
  // asked: a refused merge, a cell it cannot stand on, or a resource it cannot work.
  void ExplainDrop(CellController* over, FieldObjectController* there, CellController* from);
};

// The level can be played now (true without a field manager, so small scenes work).
bool LevelInteractable();

}  // namespace Field
