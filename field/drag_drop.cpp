/*
 * Moves a worker with the pointer and leaves the landing to the grid on release. DragStarted
 * records height, depth and grab offset, Dragged uses them to place the worker and refresh the
 * cell marks, and DragEnd has the grid move the worker and then lets ExplainDrop decide whether a
 * refusal message is due. IsMoving tells a real drag from a plain press, and StopWorkingCalled
 * keeps the worker from being stopped twice in one gesture; DragEnd clears both.
 */
#include "field/drag_drop.h"

#include <cctype>
#include <cmath>
#include <string>

#include "engine/camera.h"
#include "engine/pointer.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "field/field_manager.h"
#include "field/grid_controller.h"
#include "field/worker_controller.h"
#include "field/worker_intro.h"
#include "field/cell_controller.h"
#include "field/field_data.h"
#include "presentation/localization_manager.h"
#include "ui/toast.h"

namespace Field {

bool LevelInteractable() {
  auto* fm = Tillwright::Manager::Games::FieldManager::Instance();
  return !fm || fm->IsLevelInteractable();
}

void DragDrop::Awake() { Worker = GetComponent<WorkerController>(); }

void DragDrop::Start() { Resolve(); }

// Fills just the references that are still empty, so it can be called at every drag step. The
// tagged object is tried first and the field manager's camera second; Camera can still be empty
// afterwards, which is why the drag methods check it.
void DragDrop::Resolve() {
  if (!Camera)
    if (engine::GameObject* go = gameObject()->scene()->FindWithTag("FieldCamera")) Camera = go->GetComponent<engine::Camera>();
  if (!Camera)
    if (auto* fm = Tillwright::Manager::Games::FieldManager::Instance()) Camera = fm->FieldCamera();
  if (!GridController) GridController = CurrentGrid();
}

// Solves origin.y + t * direction.y = yTemp for t: a ray from height 10 with direction.y -0.5 and
// yTemp 0 gives t = 20. A ray almost parallel to the plane, or a hit behind the origin, falls back
// to the depth in mZCoord, so yTemp and mZCoord must both be set before the call.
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
  // The flag also tells DragEnd that a press began, even if nothing moved.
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
  // Height and depth are stored before PointerWorld runs, because it reads both. A worker at (3,
  // 0, 5) grabbed at (2.5, 0, 5.2) gets the offset (0.5, 0, -0.2); with the pointer later at (4,
  // 0, 6) Dragged puts it at (4.5, 0, 5.8), so it does not jump to the pointer.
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

namespace {

// The resource beside `cell` that `worker` stands idle next to: it cannot work it and has
// nothing else to work there.
WorkableFieldObjectController* IdleBeside(const GridController& grid, CellController* cell, WorkerController& worker) {
  if (!cell) return nullptr;
  WorkableFieldObjectController* unworkable = nullptr;
  for (CellController* n : grid.GetAdjacentCells(cell)) {
    auto* w = dynamic_cast<WorkableFieldObjectController*>(n->FieldObject.Get());
    if (!w || !w->IsActive) continue;
    // One workable neighbour settles the answer as null, whatever else stands around. Otherwise
    // the last active unworkable one in the grid's order is returned.
    if (worker.CheckCanWorkOnWorkable(w)) return nullptr;
    unworkable = w;
  }
  return unworkable;
}

}  // namespace

void DragDrop::DragEnd() {
  if (IsMoving) {
    IsMoving = false;
    Field::GridController* grid = GridController.Get();
    WorkerController* worker = Worker.Get();
    if (grid && worker) {
      // What the player let go over, to say why the worker did not do what was meant.
      CellController* over = grid->GetClosestCell(transform().position());
      // Read before MoveTo, which can change what stands on the cell and which cell the worker
      // holds.
      engine::Ref<FieldObjectController> there = over ? over->FieldObject.Get() : nullptr;
      CellController* own = worker->CurrentCell.Get();
      grid->SetAllCellsToDefault();
      // The grid's LastFreeCell decides the landing; the cell under the worker serves the
      // explanation alone.
      grid->MoveTo(worker, grid->LastFreeCell.Get());
      grid->ResetLastHoveredWorkableCell();
      if (Worker && !gameObject()->IsDestroyQueued()) ExplainDrop(over, there.Get(), own);
    } else if (grid) {
      grid->SetAllCellsToDefault();
      grid->MoveTo(worker, grid->LastFreeCell.Get());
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

// Runs after the move and shows one message at most, as each refusal returns before the next
// check.
void DragDrop::ExplainDrop(CellController* over, FieldObjectController* there, CellController* from) {
  WorkerController* worker = Worker.Get();
  Field::GridController* grid = GridController.Get();
  if (!worker || !grid) return;
  CellController* now = worker->CurrentCell.Get();
  auto* other = dynamic_cast<WorkerController*>(there);
  if (other && other != worker) {
    // Still two workers: the merge was refused.
    Tillwright::UI::RefuseKey("refuse_merge", other->gameObject());
    return;
  }
  // The last case is a worker that stayed on its old cell although it was let go over a different,
  // empty one.
  if (!over || over->IsBlocked || (now == from && over != from && !there)) {
    Tillwright::UI::RefuseKey("refuse_drop_cell", gameObject());
    return;
  }
  auto* workable = dynamic_cast<WorkableFieldObjectController*>(there);
  if (workable && workable->IsActive && !worker->CheckCanWorkOnWorkable(workable)) {
    Tillwright::UI::RefuseKey("refuse_worker_cannot_work", workable->gameObject(), (worker->WorkerData ? WorkableKindsText(*worker->WorkerData) : std::string()));
    return;
  }
  if (WorkableFieldObjectController* idle = IdleBeside(*grid, now, *worker))
    Tillwright::UI::RefuseKey("refuse_worker_cannot_work", idle->gameObject(), (worker->WorkerData ? WorkableKindsText(*worker->WorkerData) : std::string()));
}

}  // namespace Field
