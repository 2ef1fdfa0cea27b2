/*
 * Drives a worker on the grid: it takes a cell, picks a neighbouring resource or chest, and wears
 * that target's health down tick by tick. Place and Spawn both lead to StartWorking, which chooses
 * a target and passes it to SelectResource; from then on Update counts time and Work deals the
 * damage. When a harvest or chest unlock is announced, each subscribed worker drops that target if
 * it was its own and looks for the closest one. TargetResource, IsWorking and the registration
 * with the target change together, so targets should be switched through the select and deselect
 * methods. Merging replaces two workers with a new one.
 */
#include "field/worker_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene.h"
#include "field/cell_controller.h"
#include "field/chest_controller.h"
#include "field/field_canvas.h"
#include "field/field_manager.h"
#include "field/grid_controller.h"
#include "field/object_factory.h"
#include "field/panels/field_panel_data.h"
#include "field/recipe_manager.h"
#include "field/resource_controller.h"
#include "field/worker_animation_controller.h"
#include "presentation/effect_manager.h"
#include "presentation/sound_manager.h"

namespace Field {

using Tillwright::Manager::Games::FieldManager;

void WorkerController::Awake() {
  FieldObjectController::Awake();
  if (!Folder) Folder = gameObject()->Find("Folder");
  IsWorking = false;
  Timer = 0;
  if (auto* fm = FieldManager::Instance()) {
    // The handlers capture this, so the subscriptions are kept and cleared in OnDestroy; otherwise
    // an event could call into a destroyed worker.
    subscriptions_ += fm->OnHarvestEvent.Subscribe(
        [this](WorkableFieldObjectController* o) { OnFieldObjectFinished(o); });
    subscriptions_ += fm->OnUnlockChestEvent.Subscribe([this](ChestController* o) { OnFieldObjectFinished(o); });
  }
  // The worker stays hidden until Place or the end of SpawnRoutine shows it.
  Hide();
}

void WorkerController::OnDestroy() {
  RemoveFieldPanel(_panel);
  // The tween moves this object's transform, so it is stopped before the object goes.
  placeTween_.Kill();
  FieldObjectController::OnDestroy();
  DeselectResource();
  subscriptions_.Clear();
}

void WorkerController::Update(float dt) {
  if (!IsWorking || !WorkerData) return;
  Timer += dt;
  // The timer restarts from 0 and drops the remainder, so a frame gives at most one tick. With a
  // TickDuration of 1 and frames of 0.4 seconds, the timer reaches 0.4, 0.8 and 1.2, and the tick
  // falls on the third frame.
  if (Timer > WorkerData->TickDuration) {
    Timer = 0;
    Work();
  }
}

void WorkerController::InitModel(std::shared_ptr<Field::WorkerData> data) {
  BaseAnimationController* previous = WorkerAnimationController.Get();
  engine::GameObject* parent = Folder ? Folder.Get() : gameObject();
  // The new model is built before the old one is removed, and data is moved only in the last step
  // because building reads it. Null data leaves the worker with no model and no WorkerData, and
  // Update then does nothing.
  BaseAnimationController* model = data ? CreateWorkerAnimation(*gameObject()->scene(), *data, parent) : nullptr;
  if (previous) previous->Remove();
  WorkerAnimationController = model;
  WorkerData = std::move(data);
}

void WorkerController::Init(std::shared_ptr<Field::WorkerData> data) {
  InitModel(std::move(data));
  if (auto* fm = FieldManager::Instance()) fm->OnInit(this);
  if (engine::GameObject* folder = gameObject()->scene()->FindWithTag("FieldObjectsFolder"))
    gameObject()->SetParent(folder, true);
  CreatePanel();
}

void WorkerController::Init(std::shared_ptr<Field::WorkerData> data, CellController* cell) {
  // WorkerData has to be set before Place, because Place looks for a target at once and a resource
  // is refused while WorkerData is null.
  InitModel(std::move(data));
  Place(cell);
  // Place has just started a glide to the cell. It is cancelled here so that the worker stands on
  // its cell immediately and the tween does not fight the position set below.
  placeTween_.Kill();
  if (cell) {
    cell->Place(this);
    transform().SetPosition(cell->transform().position());
  }
  if (auto* fm = FieldManager::Instance()) fm->OnInit(this);
  if (engine::GameObject* folder = gameObject()->scene()->FindWithTag("FieldObjectsFolder"))
    gameObject()->SetParent(folder, true);
  CreatePanel();
}

void WorkerController::CreatePanel() {
  RemoveFieldPanel(_panel);
  auto data = std::make_shared<WorkerPanelData>();
  data->FieldObject = this;
  data->FieldCanvas = FieldCanvas::Instance();
  // On the ground point of its own cell: the panel lays its pieces out inside that cell, where
  // they cannot cover a neighbour (the anchor above the model projects onto the cell behind).
  data->Target = gameObject();
  data->PanelType = Tillwright::Manager::Panel::PanelType::Field;
  _panel = CreateFieldPanel(kWorkerPanel, data, kFieldObjectPanelLayer);
}

void WorkerController::ModelIdle() {
  if (BaseAnimationController* m = WorkerAnimationController.Get()) m->Idle();
}

void WorkerController::Place(CellController* cell) {
  // The cell is taken first because StartWorking searches around CurrentCell. Work therefore
  // begins during the 0.3 second glide, without waiting for the model to arrive.
  TakeCell(cell);
  if (auto* fm = FieldManager::Instance()) fm->OnPlace(this);
  placeTween_.Kill();
  if (cell) placeTween_ = engine::tween::Move(transform(), cell->transform().position(), 0.3f);
  StartWorking();
  Show();
}

void WorkerController::Spawn(CellController* cell) {
  ModelIdle();
  TakeCell(cell);
  placeTween_.Kill();
  JumpToCell();
  if (auto* fm = FieldManager::Instance()) fm->OnSpawn(this);
  StartRoutine(SpawnRoutine());
}

engine::Routine WorkerController::SpawnRoutine() {
  if (auto* effects = EffectManager::Instance())
    effects->CreateEffect(EffectType::Poof, transform().position() + engine::Vec3{0, 0.7f, 0},
                          engine::Vec3{0.25f, 0.25f, 0.25f});
  // Work starts while the worker is still hidden behind the poof, so ticks can already count
  // during the 0.8 seconds before Show.
  StartWorking();
  co_await engine::Seconds{0.8f};
  Show();
}

void WorkerController::MoveToCell(CellController* cell) {
  // Letting go of the target first matters when the new cell touches the same resource:
  // SelectResource ignores the current target, so the worker would keep its old heading.
  // _lastTargetResource survives this call, so StartWorking can still prefer that resource.
  StopWorking();
  Place(cell);
}

void WorkerController::Work() {
  WorkableFieldObjectController* target = TargetResource.Get();
  if (target && WorkerData) {
    target->UpdateHealth(-WorkerData->TickAmount);
    IsWorking = true;
  } else {
    // A tick that finds no target switches work off, and Update stops counting until
    // SelectResource turns it on again.
    IsWorking = false;
  }
}

void WorkerController::WorkForSeconds(double seconds) {
  WorkableFieldObjectController* target = TargetResource.Get();
  // NaN and infinity are refused here because the clamp below cannot turn a NaN into a usable
  // number.
  if (!target || !WorkerData || !std::isfinite(seconds)) return;
  // Each whole second counts as one TickAmount: 90.7 seconds at a TickAmount of 2 take off 180
  // health. The clamp turns a negative span into 0 and caps a huge one at the largest int, so the
  // conversion and the negation cannot overflow.
  double work = std::trunc(seconds) * WorkerData->TickAmount;
  work = std::clamp(work, 0.0, static_cast<double>(std::numeric_limits<int>::max()));
  target->UpdateHealth(-static_cast<int>(work));
}

bool WorkerController::IsResoureSelectable(WorkableFieldObjectController* resource) const {
  auto* r = dynamic_cast<ResourceController*>(resource);
  // Anything that is not a ResourceController, such as a chest, is accepted whatever kinds the
  // worker has. CheckCanWorkOnWorkable is stricter: it refuses null and accepts only chests and
  // matching resources.
  if (!r) return true;
  if (!WorkerData) return false;
  const auto& kinds = WorkerData->ResourceTypes;
  return std::find(kinds.begin(), kinds.end(), r->FieldResourceType) != kinds.end();
}

bool WorkerController::CheckCanWorkOnWorkable(WorkableFieldObjectController* workable) const {
  if (!workable) return false;
  if (dynamic_cast<ChestController*>(workable)) return true;
  auto* r = dynamic_cast<ResourceController*>(workable);
  if (!r || !WorkerData) return false;
  const auto& kinds = WorkerData->ResourceTypes;
  return std::find(kinds.begin(), kinds.end(), r->FieldResourceType) != kinds.end();
}

Field::WorkerHeading WorkerController::GetRotationDirection(WorkableFieldObjectController* resource) {
  CellController* own = GetCurrentCell();
  CellController* other = resource ? resource->GetCurrentCell() : nullptr;
  if (!own || !other) return Field::WorkerHeading::Down;
  // X is compared before Y, so a diagonal neighbour counts as left or right: from cell (2, 2), a
  // target at (1, 3) gives Left. A larger Y means Up, and Down also covers a missing cell or an
  // equal position.
  if (other->X < own->X) return Field::WorkerHeading::Left;
  if (own->X < other->X) return Field::WorkerHeading::Right;
  if (own->Y < other->Y) return Field::WorkerHeading::Up;
  return Field::WorkerHeading::Down;
}

void WorkerController::SelectResource(WorkableFieldObjectController* resource) {
  // Null and the current target are ignored, so callers can pass a search result straight in and a
  // worker is not registered twice. The IsActive test keeps workers off a resource that is already
  // dying.
  if (!resource || !IsResoureSelectable(resource) || !resource->IsActive || resource == TargetResource.Get()) return;
  // The old target must be released before TargetResource is overwritten, or it would keep this
  // worker registered.
  if (TargetResource) DeselectResource();
  TargetResource = resource;
  _lastTargetResource = resource;
  resource->RegisterWorker(this);
  if (BaseAnimationController* m = WorkerAnimationController.Get()) {
    if (auto* r = dynamic_cast<ResourceController*>(resource)) m->Work(r->FieldResourceType);
    else m->Work();
  }
  IsWorking = true;
  if (BaseAnimationController* m = WorkerAnimationController.Get()) m->RotateTowards(GetRotationDirection(resource));
}

void WorkerController::StopWorking() {
  if (WorkableFieldObjectController* t = TargetResource.Get()) t->UnregisterWorker(this);
  TargetResource = nullptr;
  ModelIdle();
  IsWorking = false;
}

void WorkerController::DeselectResource() {
  if (WorkableFieldObjectController* t = TargetResource.Get()) t->UnregisterWorker(this);
  TargetResource = nullptr;
  ModelIdle();
  IsWorking = false;
}

void WorkerController::DeselectResource(FieldObjectController* resource) {
  // Events arrive for the whole field, so a worker lets go only if the finished object is its own
  // target.
  if (resource && resource == TargetResource.Get()) DeselectResource();
}

void WorkerController::StartWorking() {
  GridController* grid = CurrentGrid();
  CellController* cell = CurrentCell.Get();
  if (!grid || !cell) return;
  std::vector<CellController*> around = grid->GetAdjacentCells(cell);
  auto contains = [&around](CellController* c) { return std::find(around.begin(), around.end(), c) != around.end(); };

  // Targets are tried in order: the hovered cell if it is adjacent, then the last target if it is
  // still next to the worker, then the closest workable object. The hovered cell is reset once
  // used, so it steers a single placement and not the next worker's.
  if (CellController* hovered = grid->LastHoveredWorkableCell.Get(); hovered && contains(hovered)) {
    if (auto* w = dynamic_cast<WorkableFieldObjectController*>(hovered->FieldObject.Get())) SelectResource(w);
    grid->ResetLastHoveredWorkableCell();
    return;
  }
  if (WorkableFieldObjectController* last = _lastTargetResource.Get()) {
    for (CellController* c : around)
      if (c->FieldObject.Get() == last) {
        SelectResource(last);
        return;
      }
  }
  // The old target is released even if the search finds nothing, which leaves the worker idle.
  DeselectResource();
  if (WorkableFieldObjectController* closest = grid->GetClosestWorkableFieldObject(cell, this)) SelectResource(closest);
}

void WorkerController::OnFieldObjectFinished(FieldObjectController* resource) {
  CellController* cell = CurrentCell.Get();
  if (!cell) return;
  DeselectResource(resource);
  // This search also runs for workers whose own target is not finished. If the closest object is
  // still their target, or there is none, SelectResource returns without a change.
  if (GridController* grid = CurrentGrid()) SelectResource(grid->GetClosestWorkableFieldObject(cell, this));
}

void WorkerController::Merge(WorkerController* farmer2) {
  if (auto* fm = FieldManager::Instance()) fm->OnMerge(this, farmer2);
  else MergeWorkers(this, farmer2);
}

// Both workers need data of the same level and a recipe for the pair. These checks, and the
// creation of the new worker, come before anything is destroyed, so a refused merge leaves both
// workers in place.
void MergeWorkers(WorkerController* workerBase, WorkerController* workerTarget) {
  if (!workerBase || !workerTarget || !workerBase->WorkerData || !workerTarget->WorkerData) return;
  if (workerBase->WorkerData->Level != workerTarget->WorkerData->Level) return;
  auto* recipes = RecipeManager::Instance();
  if (!recipes || !recipes->HasRecipe(workerBase->WorkerData, workerTarget->WorkerData)) return;
  if (auto* sound = Tillwright::Core::SoundManager::Instance()) sound->PlaySound(Tillwright::Core::SoundTag::Field_MergeWorker);
  std::shared_ptr<WorkerData> data = recipes->MergeWorker(workerBase->WorkerData, workerTarget->WorkerData);
  WorkerController* merged = CreateWorkerObject(data);
  if (!merged) return;
  // Init builds the model, so it has to run before the heading can be copied. This overload takes
  // no cell; Spawn supplies it later.
  merged->Init(data);
  if (BaseAnimationController* model = merged->WorkerAnimationController.Get())
    if (BaseAnimationController* old = workerTarget->WorkerAnimationController.Get()) model->RotateTowards(old->WorkerHeading);
  // The target's cell is read before the target is destroyed, and both old workers go before Spawn
  // so that they no longer stand where the new one appears. A worker from cell A merged onto one
  // at cell B gives a new worker at B.
  CellController* cell = workerTarget->CurrentCell.Get();
  workerBase->DestroyFieldObject();
  workerTarget->DestroyFieldObject();
  merged->Spawn(cell);
}

}  // namespace Field
