/*
 * Finds cells by coordinates or by world position and settles where a dragged worker may stand.
 * Coordinate lookups use a hash index that is rebuilt when a cell's X or Y has changed; position
 * lookups use buckets laid over the cells' ground positions. Both caches are refilled from
 * GridCells, which CollectCells must have gathered first. During a drag, UpdateGridCells takes the
 * nearest cell, shows the markers and notes the drop cell in LastFreeCell; MoveTo then judges the
 * target it is given afresh.
 */
#include "field/grid_controller.h"

#include <algorithm>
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

// Withdraws only while this grid is still the registered one, so a grid that registered later
// keeps its place.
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
      // try_emplace keeps the first cell when two share coordinates, as FindByPosition promises.
      // Key takes y as unsigned, so (0, -1) becomes 4294967295 and its sign bits do not spill into
      // the half that holds x.
      index_.try_emplace(Key(cell->X, cell->Y), cell);
    }
}

// A hit counts only if the cell still has the coordinates it was indexed under, since X and Y can
// change without the grid hearing of it. Otherwise the whole list is walked and the index rebuilt
// if need be.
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
      // A cell counts as well indexed if its key leads to a live cell with the same coordinates,
      // not necessarily to itself. Otherwise a pair sharing coordinates would force a rebuild at
      // every check.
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

void GridController::BuildPlaces() const {
  places_.clear();
  buckets_.clear();
  // Stamped before the early return for an empty grid, so that an empty result is also remembered
  // for the frame.
  placesFrame_ = engine::Time::frameCount;
  placesCount_ = GridCells.size();
  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  for (size_t i = 0; i < GridCells.size(); ++i) {
    CellController* c = GridCells[i].Get();
    if (!c) continue;
    engine::Vec3 q = c->transform().position();
    // The first live cell sets the bounds; starting from zero would stretch them to the world
    // origin.
    if (places_.empty()) minX = maxX = q.x, minZ = maxZ = q.z;
    minX = std::min(minX, q.x), maxX = std::max(maxX, q.x);
    minZ = std::min(minZ, q.z), maxZ = std::max(maxZ, q.z);
    places_.push_back({q.x, q.z, c});
  }
  if (places_.empty()) return;
  // About one cell a bucket: the side of a square holding the cells' share of the area.
  float area = std::max(maxX - minX, 1e-3f) * std::max(maxZ - minZ, 1e-3f);
  // Nine cells in a 3 by 3 block, three units apart, span 6 by 6: 36 / 9 gives a share of 4, a
  // side of 2 and 6 / 2 + 1 = 4 columns and rows. The small minimums keep a single cell or a
  // straight row from giving a side of zero.
  bucketSize_ = std::max(std::sqrt(area / static_cast<float>(places_.size())), 1e-3f);
  originX_ = minX, originZ_ = minZ;
  columns_ = std::min(4096, static_cast<int>((maxX - minX) / bucketSize_) + 1);
  rows_ = std::min(4096, static_cast<int>((maxZ - minZ) / bucketSize_) + 1);
  buckets_.assign(static_cast<size_t>(columns_) * static_cast<size_t>(rows_), {});
  for (size_t i = 0; i < places_.size(); ++i) {
    auto [bx, bz] = BucketOf(places_[i].x, places_[i].z);
    buckets_[static_cast<size_t>(bz) * static_cast<size_t>(columns_) + static_cast<size_t>(bx)].push_back(i);
  }
}

// Points outside the grid are clamped to a border bucket, so the result can index buckets_ without
// a check.
std::pair<int, int> GridController::BucketOf(float x, float z) const {
  int bx = static_cast<int>(std::floor((x - originX_) / bucketSize_));
  int bz = static_cast<int>(std::floor((z - originZ_) / bucketSize_));
  return {std::clamp(bx, 0, columns_ - 1), std::clamp(bz, 0, rows_ - 1)};
}

CellController* GridController::GetClosestCell(engine::Vec3 p) const {
  // Cells stand still: their places are looked up once a frame at most, then searched ring
  // by ring around the point's bucket instead of all of them.
  if (placesFrame_ != engine::Time::frameCount || placesCount_ != GridCells.size()) BuildPlaces();
  if (places_.empty()) return nullptr;
  auto [cx, cz] = BucketOf(p.x, p.z);
  size_t best = places_.size();
  float bestDistance = 0;
  const int rings = std::max(columns_, rows_);
  // Ring 0 cannot end the search, as no distance is below 0. With a side of 2, a point at 1.9 and
  // a cell at 0.1 share a bucket yet lie 1.8 apart, while a cell at 2.1 in the next bucket is only
  // 0.2 away.
  for (int r = 0; r <= rings; ++r) {
    for (int bz = cz - r; bz <= cz + r; ++bz) {
      if (bz < 0 || bz >= rows_) continue;
      for (int bx = cx - r; bx <= cx + r; ++bx) {
        if (bx < 0 || bx >= columns_) continue;
        if (std::max(std::abs(bx - cx), std::abs(bz - cz)) != r) continue;  // the ring only
        for (size_t i : buckets_[static_cast<size_t>(bz) * static_cast<size_t>(columns_) + static_cast<size_t>(bx)]) {
          const Place& q = places_[i];
          float d = std::sqrt((q.x - p.x) * (q.x - p.x) + (q.z - p.z) * (q.z - p.z));
          // Nearest; a tie goes to the earlier cell.
          if (best == places_.size() || d < bestDistance || (d == bestDistance && i < best)) {
            best = i;
            bestDistance = d;
          }
        }
      }
    }
    // Every cell beyond the next ring lies at least r bucket sides away.
    if (best != places_.size() && bestDistance < static_cast<float>(r) * bucketSize_) break;
  }
  if (best == places_.size()) return nullptr;
  if (CellController* c = places_[best].cell.Get()) return c;
  // Gone this frame: ask again without it.
  BuildPlaces();
  // Ends after a retry: the rebuild leaves out dead cells, so the next pick is live or there is
  // none.
  return GetClosestCell(p);
}

bool GridController::HasFreeAdjacentCell(CellController* cell) const {
  if (!cell) return false;
  for (const auto& o : kSurrounding)
    if (CellController* c = FindByPosition(cell->X + o[0], cell->Y + o[1]); c && c->IsFree) return true;
  return false;
}

CellController* GridController::GetAdjacentFreeCell(CellController* cell, WorkerController* worker) const {
  if (!cell) return nullptr;
  // Sides are tried before corners: with (X+1, Y) and (X+1, Y+1) both free, the side cell wins. A
  // null worker leaves only free cells to match.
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
  // Evaluates only when the nearest cell changes, so the markers stay and the drag sound plays
  // once per cell entered instead of every frame.
  if (!c || c == _lastSelectedCell.Get()) return;
  SetAllCellsToDefault();
  _lastSelectedCell = c;
  CellController* own = worker->CurrentCell.Get();

  // LastFreeCell keeps its earlier value here, so this blocked cell does not become the drop cell.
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
  // An occupied cell is still the drop cell here, because MoveTo collects the resource and lets
  // the worker move in.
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
  // Any other occupant: the worker is offered a place beside it. The check asks for a truly free
  // neighbour, while the pick may also return the worker's own cell if that comes first in the
  // order.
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
  // Null only when the worker was sent home without having a current cell; no move is made then.
  if (target) worker->MoveToCell(target);
}

}  // namespace Field
