/*
 * Ties a field object to one grid cell and tells the field manager about the steps of its life.
 * The tie has two ends, the object's CurrentCell and the cell's FieldObject; Place and Spawn go
 * through TakeCell to change it, then move the object and send their event. Workable objects add a
 * health counter that ends in Harvest and a worker list that RegisterWorker keeps free of
 * duplicates. Reports to the manager are skipped when no manager instance exists.
 */
#include "field/field_object_controller.h"

#include <algorithm>

#include "engine/scene.h"
#include "field/cell_controller.h"
#include "field/field_manager.h"
#include "field/grid_controller.h"
#include "field/worker_controller.h"

namespace Field {

using Tillwright::Manager::Games::FieldManager;

// An object without a cell reports 0, just like one in column 0. Asking can also bind the object
// to its closest cell, because GetCurrentCell stores what it finds.
int FieldObjectController::GetPositionX() {
  CellController* c = GetCurrentCell();
  return c ? c->X : 0;
}

int FieldObjectController::GetPositionY() {
  CellController* c = GetCurrentCell();
  return c ? c->Y : 0;
}

void FieldObjectController::Awake() {
  ObjectsFolder = gameObject()->Find("Folder");
  // A position assigned beforehand is kept, while ObjectsFolder is looked up anew in any case.
  if (!PanelPosition) PanelPosition = gameObject()->Find("PanelPosition");
}

CellController* FieldObjectController::GetCurrentCell() {
  if (CellController* c = CurrentCell.Get()) return c;
  // The found cell is kept, so moving the object later does not change the answer. No Place is
  // called on the cell here, so it may hold another object or none.
  if (GridController* grid = CurrentGrid()) CurrentCell = grid->GetClosestCell(transform().position());
  return CurrentCell.Get();
}

void FieldObjectController::ClearCurrenctCell() {
  CellController* c = CurrentCell.Get();
  // Another object may have taken the cell in the meantime; clearing it then would throw that
  // object out. CurrentCell also stays set in that case.
  if (c && c->FieldObject.Get() == this) {
    c->Clear();
    CurrentCell = nullptr;
  }
}

void FieldObjectController::TakeCell(CellController* cell) {
  // The old cell is released first, while CurrentCell still points at it. A null `cell` leaves the
  // object without a new one.
  ClearCurrenctCell();
  CurrentCell = cell;
  if (cell) cell->Place(this);
}

void FieldObjectController::JumpToCell() {
  if (CellController* c = CurrentCell.Get()) transform().SetPosition(c->transform().position());
}

void FieldObjectController::Place(CellController* cell) {
  TakeCell(cell);
  JumpToCell();
  // Sent last, so whoever handles the event finds the object on its cell and in its position.
  if (auto* fm = FieldManager::Instance()) fm->OnPlace(this);
}

void FieldObjectController::Spawn(CellController* cell) {
  TakeCell(cell);
  JumpToCell();
  if (auto* fm = FieldManager::Instance()) fm->OnSpawn(this);
}

void FieldObjectController::Init() {
  Show();
  if (auto* fm = FieldManager::Instance()) fm->OnInit(this);
}

void FieldObjectController::DestroyFieldObject() { gameObject()->scene()->Destroy(gameObject()); }

void FieldObjectController::AnimateDeath() {
  if (auto* fm = FieldManager::Instance()) fm->OnAnimateDeath(this);
}

void FieldObjectController::Show() {
  engine::GameObject* folder = ObjectsFolder.Get();
  // Without a folder there is nothing to switch, and no event is sent either.
  if (!folder) return;
  folder->SetActive(true);
  if (auto* fm = FieldManager::Instance()) fm->OnShow(this);
}

void FieldObjectController::Hide() {
  engine::GameObject* folder = ObjectsFolder.Get();
  if (!folder) return;
  folder->SetActive(false);
  if (auto* fm = FieldManager::Instance()) fm->OnHide(this);
}

bool FieldObjectController::IsShown() const {
  engine::GameObject* folder = ObjectsFolder.Get();
  return folder && folder->activeSelf();
}

void FieldObjectController::OnDestroy() {
  ClearCurrenctCell();
  if (auto* fm = FieldManager::Instance()) fm->OnObjectDestroy(this);
}

// ---- WorkableFieldObjectController ---------------------------------------------------------

void WorkableFieldObjectController::Awake() {
  // The base finds the same "Folder" child for ObjectsFolder, so Show and Hide switch the very
  // object that Folder names here.
  FieldObjectController::Awake();
  DestroyEffectPosition = gameObject()->Find("EffectPosition");
  Folder = gameObject()->Find("Folder");
  RegisteredWorkers.clear();
}

bool WorkableFieldObjectController::HasWorker() const { return !RegisteredWorkers.empty(); }

float WorkableFieldObjectController::GetTotalTickAmount() const {
  float total = 0;
  // Empty references and workers without data add nothing; two workers with TickAmount 2 and 3
  // give 5.
  for (const auto& w : RegisteredWorkers)
    if (WorkerController* worker = w.Get(); worker && worker->WorkerData) total += static_cast<float>(worker->WorkerData->TickAmount);
  return total;
}

void WorkableFieldObjectController::UpdateHealth(int value) {
  if (!IsActive) return;
  // Added in 64 bits and clamped, so large values cannot overflow. Health 5 and value -8 give -3,
  // which is stored as it is and leads to the harvest.
  long long h = static_cast<long long>(Health) + value;
  Health = static_cast<int>(std::clamp<long long>(h, INT32_MIN, INT32_MAX));
  if (Health <= 0) {
    // Cleared before Harvest, so an UpdateHealth call made while the harvest event runs returns at
    // once and cannot harvest again.
    IsActive = false;
    Harvest();
  }
}

void WorkableFieldObjectController::Harvest() {
  if (auto* fm = FieldManager::Instance()) fm->OnHarvest(this);
  // Harvest can also be called directly, without UpdateHealth having cleared the flag.
  IsActive = false;
}

void WorkableFieldObjectController::Drop() {}

bool WorkableFieldObjectController::IsRegistered(const WorkerController* worker) const {
  return std::any_of(RegisteredWorkers.begin(), RegisteredWorkers.end(),
                     [worker](const engine::Ref<WorkerController>& w) { return w.Get() == worker; });
}

void WorkableFieldObjectController::RegisterWorker(WorkerController* worker) {
  if (!worker || IsRegistered(worker)) return;
  RegisteredWorkers.emplace_back(worker);
  if (auto* fm = FieldManager::Instance()) fm->OnAddWorker(this);
}

void WorkableFieldObjectController::UnregisterWorker(WorkerController* worker) {
  auto it = std::find_if(RegisteredWorkers.begin(), RegisteredWorkers.end(),
                         [worker](const engine::Ref<WorkerController>& w) { return w.Get() == worker; });
  if (it == RegisteredWorkers.end()) return;
  RegisteredWorkers.erase(it);
  // Sent when the last worker leaves; removing a worker that was not registered has already
  // returned above and reports nothing.
  if (RegisteredWorkers.empty())
    if (auto* fm = FieldManager::Instance()) fm->OnNoWorkers(this);
}

}  // namespace Field
