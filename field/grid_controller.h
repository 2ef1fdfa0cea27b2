#pragma once
// The grid of a level: its cells (the direct children with a cell component), the
// neighbourhood questions workers ask, the markers of a drag and where a dropped worker lands.
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace Field {

class CellController;
class WorkableFieldObjectController;
class WorkerController;

class GridController : public engine::Component {
 public:
  std::vector<engine::Ref<CellController>> GridCells;  // child order
  // The resource or chest cell last hovered with a worker; read when a worker starts working.
  engine::Ref<CellController> LastHoveredWorkableCell;
  // The drop cell of the last hover evaluation.
  engine::Ref<CellController> LastFreeCell;

  // Registers as the field manager's grid, then collects the cells.
  void Awake() override;
  void OnDestroy() override;
  // Collects GridCells again (after cells were added or moved).
  void CollectCells();

  // The first cell of GridCells with these coordinates, or none.
  CellController* FindByPosition(int X, int Y) const;
  CellController* GetCell(int x, int y) const { return FindByPosition(x, y); }
  // Nearest in the horizontal plane; ties go to the earlier cell.
  CellController* GetClosestCell(engine::Vec3 targetObjectPosition) const;
  bool HasFreeAdjacentCell(CellController* cell) const;
  // The first surrounding cell that is free or holds `worker` itself.
  CellController* GetAdjacentFreeCell(CellController* cell, WorkerController* worker) const;
  // Whether compareCell is a side neighbour of startCell.
  bool IsAdjacend(CellController* startCell, CellController* compareCell) const;
  // The occupied side neighbours: left, right, up, down.
  std::vector<CellController*> GetAdjacentCells(CellController* cell) const;
  // The first active workable side neighbour (left, right, up, down) the worker can work on.
  WorkableFieldObjectController* GetClosestWorkableFieldObject(CellController* cell, WorkerController* worker) const;

  // Hover evaluation of a drag frame.
  void UpdateGridCells(WorkerController* worker);
  void SetAllCellsToDefault();
  void ResetLastHoveredWorkableCell() { LastHoveredWorkableCell = nullptr; }
  // Drop resolution.
  void MoveTo(WorkerController* worker, CellController* targetCell);

  CellController* LastSelectedCell() const { return _lastSelectedCell.Get(); }
  std::string Description() const override { return "GridController"; }

 private:
  static long long Key(int x, int y) { return (static_cast<long long>(x) << 32) ^ static_cast<unsigned int>(y); }
  engine::Ref<CellController> _lastSelectedCell;
  // First cell per coordinates, so lookups need not walk the list.
  mutable std::unordered_map<long long, engine::Ref<CellController>> index_;
  mutable long long checkedFrame_ = -1;  // the frame a miss last checked the index
  // Where the cells stand on the ground, in buckets, for GetClosestCell.
  struct Place {
    float x, z;
    engine::Ref<CellController> cell;
  };
  void BuildPlaces() const;
  std::pair<int, int> BucketOf(float x, float z) const;
  mutable std::vector<Place> places_;
  mutable std::vector<std::vector<size_t>> buckets_;
  mutable long long placesFrame_ = -1;
  mutable size_t placesCount_ = 0;
  mutable float bucketSize_ = 1, originX_ = 0, originZ_ = 0;
  mutable int columns_ = 1, rows_ = 1;
};

// The field manager's current grid, else the first grid of the scene; null when there is none.
GridController* CurrentGrid();

}  // namespace Field
