/*
 * Keeps the occupant and the drag markers of one grid square. Place and Clear change FieldObject
 * and IsFree together, so the two stay in step, and the Show methods all go through ShowOnly,
 * which leaves at most one marker on.
 */
#include "field/cell_controller.h"

#include "field/field_object_controller.h"

namespace Field {

void CellController::Awake() {
  engine::GameObject* go = gameObject();
  if (!Default) Default = go->Find("Default");
  if (!FreePosition) FreePosition = go->Find("FreePosition");
  if (!Merge) Merge = go->Find("Merge");
  if (!Workable) Workable = go->Find("Workable");
  IsFree = true;
  IsBlocked = false;
  ShowDefault();
}

// Overwrites an earlier occupant without a check, so callers must look at IsFree first.
void CellController::Place(FieldObjectController* o) {
  FieldObject = o;
  IsFree = false;
}

void CellController::Clear() {
  FieldObject = nullptr;
  IsFree = true;
}

// With nullptr no marker matches, so all of them are hidden.
void CellController::ShowOnly(engine::GameObject* marker) {
  for (engine::GameObject* m : {Default.Get(), FreePosition.Get(), Merge.Get(), Workable.Get()})
    if (m) m->SetActive(m == marker);
}

void CellController::ShowDefault() { ShowOnly(nullptr); }
void CellController::ShowFreePosition() { ShowOnly(FreePosition.Get()); }
void CellController::ShowMerge() { ShowOnly(Merge.Get()); }
void CellController::ShowWorkable() { ShowOnly(Workable.Get()); }

const char* CellController::ShownMarker() const {
  if (FreePosition && FreePosition->activeSelf()) return "FreePosition";
  if (Merge && Merge->activeSelf()) return "Merge";
  if (Workable && Workable->activeSelf()) return "Workable";
  if (Default && Default->activeSelf()) return "Default";
  return "";
}

}  // namespace Field
