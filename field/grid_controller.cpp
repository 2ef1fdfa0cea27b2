#include "field/grid_controller.h"

#include <cmath>

#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "field/cell_controller.h"
#include "field/field_collect_resource_controller.h"
#include "field/field_manager.h"
#include "field/recipe_manager.h"
#include "field/worker_controller.h"
#include "presentation/sound_manager.h"

namespace Field {

using Tillwright::Manager::Games::FieldManager;

namespace {
// (X, Y+1), (X, Y-1), (X+1, Y), (X-1, Y), then the corners.
constexpr int kSurrounding[8][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
// Left, right, up, down: the order workers pick targets in.
constexpr int kSides[4][2] = {{-1, 0}, {1, 0}, {0, 1}, {0, -1}};
}  // namespace

GridController* CurrentGrid() {
  if (auto* fm = FieldManager::Instance())
    if (GridController* g = fm->GridController.Get()) return g;
  auto* rt = engine::Runtime::CurrentOrNull();
  return rt ? rt->GetScene().FindObjectOfType<GridController>() : nullptr;
}

void GridController::Awake() {
  if (auto* fm = FieldManager::Instance()) fm->SetGridController(this);
  CollectCells();
}

void GridController::OnDestroy() {
  if (auto* fm = FieldManager::Instance())
    if (fm->GridController.Get() == this) fm->SetGridController(nullptr);
}

void GridController::CollectCells() {
  GridCells.clear();
  index_.clear();
  for (const auto& child : gameObject()->children())
    if (auto* cell = child->GetComponent<CellController>()) {
      GridCells.emplace_back(cell);
      index_.try_emplace(Key(cell->X, cell->Y), cell);
    }
}

CellController* GridController::FindByPosition(int X, int Y) const {
  auto it = index_.find(Key(X, Y));
  if (it != index_.end())
    if (CellController* c = it->second.Get(); c && c->X == X && c->Y == Y) return c;
  // Off the grid (workers ask beyond the edge all the time): once a frame, make sure no cell
  // changed its coordinates since it was indexed; then a miss is a miss.
  if (it == index_.end() && checkedFrame_ == engine::Time::frameCount) return nullptr;
  bool moved = it != index_.end();  // indexed, but that cell has moved away
  CellController* found = nullptr;
  for (const auto& ref : GridCells) {
    CellController* c = ref.Get();
    if (!c) continue;
    if (!found && c->X == X && c->Y == Y) found = c;
    if (!moved) {
      auto at = index_.find(Key(c->X, c->Y));
      CellController* there = at == index_.end() ? nullptr : at->second.Get();
      moved = !there || there->X != c->X || there->Y != c->Y;
    }
  }
  if (moved) {
    index_.clear();
    for (const auto& ref : GridCells)
      if (CellController* c = ref.Get()) index_.try_emplace(Key(c->X, c->Y), c);
  }
  checkedFrame_ = engine::Time::frameCount;
  return found;
}

CellController* GridController::GetClosestCell(engine::Vec3 p) const {
  CellController* best = nullptr;
  float bestDistance = 0;
  for (const auto& ref : GridCells) {
    CellController* c = ref.Get();
    if (!c) continue;
    engine::Vec3 q = c->transform().position();
    float d = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z));
    if (!best || d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

bool GridController::HasFreeAdjacentCell(CellController* cell) const {
  if (!cell) return false;
  for (const auto& o : kSurrounding)
    if (CellController* c = FindByPosition(cell->X + o[0], cell->Y + o[1]); c && c->IsFree) return true;
  return false;
}

CellController* GridController::GetAdjacentFreeCell(CellController* cell, WorkerController* worker) const {
  if (!cell) return nullptr;
  for (const auto& o : kSurrounding) {
    CellController* c = FindByPosition(cell->X + o[0], cell->Y + o[1]);
    if (!c) continue;
    if (c->IsFree || (worker && c->FieldObject.Get() == worker)) return c;
  }
  return nullptr;
}

bool GridController::IsAdjacend(CellController* startCell, CellController* compareCell) const {
  if (!startCell || !compareCell) return false;
  for (const auto& o : {std::pair{0, 1}, std::pair{0, -1}, std::pair{1, 0}, std::pair{-1, 0}})
    if (FindByPosition(startCell->X + o.first, startCell->Y + o.second) == compareCell) return true;
  return false;
}

std::vector<CellController*> GridController::GetAdjacentCells(CellController* cell) const {
  std::vector<CellController*> out;
  if (!cell) return out;
  for (const auto& o : kSides)
    if (CellController* c = FindByPosition(cell->X + o[0], cell->Y + o[1]); c && c->FieldObject) out.push_back(c);
  return out;
}

WorkableFieldObjectController* GridController::GetClosestWorkableFieldObject(CellController* cell,
                                                                            WorkerController* worker) const {
  for (CellController* c : GetAdjacentCells(cell)) {
    auto* workable = dynamic_cast<WorkableFieldObjectController*>(c->FieldObject.Get());
    // Skips what is already harvested (dying on its cell), so a worker whose target just went
    // moves on to the next one instead of standing idle beside it.
    if (workable && workable->IsActive && worker && worker->CheckCanWorkOnWorkable(workable)) return workable;
  }
  return nullptr;
}

void GridController::SetAllCellsToDefault() {
  for (const auto& ref : GridCells)
    if (CellController* c = ref.Get()) c->ShowDefault();
}

void GridController::UpdateGridCells(WorkerController* worker) {
  if (!worker) return;
  CellController* c = GetClosestCell(worker->transform().position());
  if (!c || c == _lastSelectedCell.Get()) return;
  SetAllCellsToDefault();
  _lastSelectedCell = c;
  CellController* own = worker->CurrentCell.Get();

  if (c->IsBlocked) {
    c->ShowDefault();
    return;
  }
  if (c->IsFree || c == own) {
    if (auto* sound = Tillwright::Core::SoundManager::Instance()) sound->PlaySound(Tillwright::Core::SoundTag::Field_DragWorker);
    c->ShowFreePosition();
    LastFreeCell = c;
    return;
  }
  FieldObjectController* held = c->FieldObject.Get();
  if (dynamic_cast<FieldCollectResourceController*>(held)) {
    c->ShowMerge();
    LastFreeCell = c;
    return;
  }
  if (auto* other = dynamic_cast<WorkerController*>(held)) {
    auto* recipes = RecipeManager::Instance();
    if (recipes && recipes->HasRecipe(worker->WorkerData, other->WorkerData)) {
      c->ShowMerge();
      LastFreeCell = c;
      return;
    }
  }
  if (HasFreeAdjacentCell(c)) {
    CellController* f = GetAdjacentFreeCell(c, worker);
    LastFreeCell = f;
    if (f) f->ShowFreePosition();
    if (dynamic_cast<WorkableFieldObjectController*>(held)) {
      c->ShowWorkable();
      LastHoveredWorkableCell = c;
    }
    return;
  }
  if (own) own->ShowFreePosition();
  LastFreeCell = own;
}

void GridController::MoveTo(WorkerController* worker, CellController* target) {
  if (!worker) return;
  CellController* own = worker->CurrentCell.Get();
  if (!target || target->IsBlocked) target = own;
  if (target && !target->IsFree && target->FieldObject.Get() != worker) {
    FieldObjectController* held = target->FieldObject.Get();
    auto* other = dynamic_cast<WorkerController*>(held);
    auto* recipes = RecipeManager::Instance();
    if (auto* collectable = dynamic_cast<FieldCollectResourceController*>(held)) {
      collectable->Collect();
    } else if (other && recipes && recipes->HasRecipe(worker->WorkerData, other->WorkerData)) {
      // Workers of different levels don't merge; the dragged one goes home like any refused drop.
      if (worker->WorkerData && other->WorkerData && worker->WorkerData->Level == other->WorkerData->Level) {
        worker->Merge(other);
        return;
      }
      target = own;
    } else {
      target = own;
    }
  }
  if (target) worker->MoveToCell(target);
}

}  // namespace Field
