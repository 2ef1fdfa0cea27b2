#include "field/drag_drop.h"

#include <cmath>

#include "engine/camera.h"
#include "engine/pointer.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "field/field_manager.h"
#include "field/grid_controller.h"
#include "field/worker_controller.h"

namespace Field {

bool LevelInteractable() {
  auto* fm = Tillwright::Manager::Games::FieldManager::Instance();
  return !fm || fm->IsLevelInteractable();
}

void DragDrop::Awake() { Worker = GetComponent<WorkerController>(); }

void DragDrop::Start() { Resolve(); }

void DragDrop::Resolve() {
  if (!Camera)
    if (engine::GameObject* go = gameObject()->scene()->FindWithTag("FieldCamera")) Camera = go->GetComponent<engine::Camera>();
  if (!Camera)
    if (auto* fm = Tillwright::Manager::Games::FieldManager::Instance()) Camera = fm->FieldCamera();
  if (!GridController) GridController = CurrentGrid();
}

engine::Vec3 DragDrop::PointerWorld() const {
  engine::Camera* cam = Camera.Get();
  engine::Vec2 screen = engine::Pointer::Current().Position();
  if (!cam) return {};
  engine::Ray ray = cam->ScreenPointToRay(screen);
  if (std::fabs(ray.direction.y) > 1e-5f) {
    float t = (yTemp - ray.origin.y) / ray.direction.y;
    if (t > 0) return ray.GetPoint(t);
  }
  return cam->ScreenToWorldPoint(screen, mZCoord);
}

void DragDrop::StopWorkOnce() {
  if (StopWorkingCalled) return;
  if (WorkerController* w = Worker.Get()) w->StopWorking();
  StopWorkingCalled = true;
}

void DragDrop::DragStarted() {
  if (!LevelInteractable()) return;
  Resolve();
  WorkerController* worker = Worker.Get();
  engine::Camera* cam = Camera.Get();
  if (!worker || !cam) return;
  // The worker may still be sliding onto its cell.
  engine::tween::Kill(&transform());
  engine::Vec3 position = transform().position();
  mZCoord = cam->WorldToScreenPoint(position).z;
  yTemp = position.y;
  _dragOffSet = position - PointerWorld();
  StopWorkOnce();
}

void DragDrop::Dragged() {
  if (!LevelInteractable()) return;
  Resolve();
  WorkerController* worker = Worker.Get();
  if (!worker || !Camera) return;
  IsMoving = true;
  engine::Vec3 p = PointerWorld();
  transform().SetPosition({p.x + _dragOffSet.x, yTemp, p.z + _dragOffSet.z});
  if (Field::GridController* grid = GridController.Get()) grid->UpdateGridCells(worker);
  StopWorkOnce();
}

void DragDrop::DragEnd() {
  if (IsMoving) {
    IsMoving = false;
    Field::GridController* grid = GridController.Get();
    if (grid) {
      grid->SetAllCellsToDefault();
      grid->MoveTo(Worker.Get(), grid->LastFreeCell.Get());
      grid->ResetLastHoveredWorkableCell();
    }
  } else if (StopWorkingCalled) {
    // Pressed and let go without moving: back to work where it stands, not idle for good.
    WorkerController* worker = Worker.Get();
    if (worker && worker->CurrentCell) worker->MoveToCell(worker->CurrentCell.Get());
  }
  IsMoving = false;
  StopWorkingCalled = false;
}

}  // namespace Field
