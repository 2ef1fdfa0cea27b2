/*
 * Binds each of three kinds of world panel to one field object and keeps it sized to a grid cell.
 * Setup drops the old subscriptions, takes the object and canvas from the typed panel data,
 * subscribes, draws the first state and only then hands the data to the base class. Canvas events
 * may concern other objects, so handlers compare the pointer they get with the one held before
 * acting. Remove and OnDestroy both clear the subscriptions first, because the callbacks capture
 * the panel itself. Scaling happens in UpdatePosition, after the base class has run.
 */
#include "field/panels/field_object_panels.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "field/cell_controller.h"
#include "field/grid_controller.h"
#include "field/chest_controller.h"
#include "field/field_canvas.h"
#include "field/panels/count_down_circle_controller.h"
#include "field/panels/field_panel_data.h"
#include "field/resource_controller.h"
#include "field/worker_controller.h"

namespace Field {

// Measures the cell by projecting the midpoints of its four edges, taken around the target at the
// target's own height, and applies one uniform scale so the layout is not stretched. For a cell
// 132 by 90 pixels the ratios are 132 / 165 = 0.8 and 90 / 120 = 0.75, and the smaller, 0.75, wins
// so that both directions fit.
void FitPanelToCell(Tillwright::Manager::Panel::BasePanel& panel, const engine::Camera& camera, engine::Vec2 size) {
  engine::GameObject* target = panel.PanelData() ? panel.PanelData()->Target.Get() : nullptr;
  engine::RectTransform* rect = panel.gameObject()->GetComponent<engine::RectTransform>();
  if (!target || !rect) return;
  float half = 0.5f;
  // Half the spacing between two neighbouring columns is half a cell; 0.5 stands when there is no
  // grid or it lacks either cell.
  if (GridController* grid = CurrentGrid()) {
    CellController* a = grid->FindByPosition(0, 0);
    CellController* b = grid->FindByPosition(1, 0);
    if (a && b) half = std::abs(b->transform().position().x - a->transform().position().x) * 0.5f;
  }
  engine::Vec3 p = target->transform().position();
  auto at = [&](float dx, float dz) {
    engine::Vec3 v = camera.WorldToViewportPoint({p.x + dx, p.y, p.z + dz});
    return engine::Vec2{v.x * size.x, v.y * size.y};
  };
  const float width = std::abs(at(half, 0).x - at(-half, 0).x);
  const float height = std::abs(at(0, half).y - at(0, -half).y);
  // Written as a negated comparison so that NaN is turned away along with zero; the panel then
  // keeps the scale it had.
  if (!(width > 0) || !(height > 0)) return;
  const float scale = std::clamp(std::min(width / kReferenceCell.x, height / kReferenceCell.y), 0.3f, 1.25f);
  rect->transform().SetLocalScale({scale, scale, 1});
}

void ResourcePanel::UpdatePosition(const engine::Camera& camera, engine::Vec2 size) {
  BasePanel::UpdatePosition(camera, size);
  if (PlacementChanged()) FitPanelToCell(*this, camera, size);
}

void WorkerPanel::UpdatePosition(const engine::Camera& camera, engine::Vec2 size) {
  BasePanel::UpdatePosition(camera, size);
  if (PlacementChanged()) FitPanelToCell(*this, camera, size);
}

void ChestPanel::UpdatePosition(const engine::Camera& camera, engine::Vec2 size) {
  BasePanel::UpdatePosition(camera, size);
  if (PlacementChanged()) FitPanelToCell(*this, camera, size);
}

using Tillwright::Manager::Panel::BasePanel;
using Tillwright::Manager::Panel::IPanelData;

// ---- ResourcePanel -------------------------------------------------------------------------

bool ResourcePanel::IsMine(const FieldObjectController* o) const {
  // The null test matters: with no resource held, a null argument would otherwise compare equal.
  return o && o == _resourceController.Get();
}

void ResourcePanel::Setup(std::shared_ptr<IPanelData> panelData) {
  // Data of another type casts to null, which leaves both references empty; no canvas events are
  // then subscribed and IsMine refuses everything.
  auto data = std::dynamic_pointer_cast<ResourcePanelData>(panelData);
  subscriptions_.Clear();
  _canvas = data ? data->Canvas.Get() : nullptr;
  _resourceController = data ? data->ResourceController.Get() : nullptr;
  if (FieldCanvas* canvas = _canvas.Get()) {
    subscriptions_ += canvas->OnUpdatePanelEvent.Subscribe([this](FieldObjectController* o) { RefreshPanel(o); });
    subscriptions_ += canvas->OnAddWorkerTo(_resourceController.Get(), [this](WorkableFieldObjectController* o) { OnWorkerAdded(o); });
    subscriptions_ += canvas->OnNoWorkerTo(_resourceController.Get(), [this](WorkableFieldObjectController* o) { OnNoWorker(o); });
    subscriptions_ += canvas->OnObjectDestroyEvent.Subscribe([this](FieldObjectController* o) { OnObjectDestroyed(o); });
  }
  transform().SetLocalEulerAngles({0, 0, 0});
  if (auto* circle = circleCountDown.Get()) circle->Init(_resourceController.Get());
  // Runs the no-worker path by hand to start from a reset, hidden ring and a written level.
  OnNoWorker(_resourceController.Get());
  RefreshPanel(_resourceController.Get());
  BasePanel::Setup(std::move(panelData));
}

void ResourcePanel::OnNoWorker(WorkableFieldObjectController* o) {
  if (!IsMine(o)) return;
  if (auto* circle = circleCountDown.Get()) {
    circle->Reset();
    circle->Hide();
  }
  // Has to follow Hide, since RefreshPanel leaves the label alone while the ring shows.
  RefreshPanel(o);
}

void ResourcePanel::OnWorkerAdded(WorkableFieldObjectController* o) {
  if (!IsMine(o)) return;
  if (auto* circle = circleCountDown.Get()) {
    circle->Show();
    // Draws the ring at once instead of leaving it to the next timed refresh.
    circle->UpdateCircle();
  }
}

void ResourcePanel::RefreshPanel(FieldObjectController* o) {
  if (!IsMine(o)) return;
  CountDownCircleController* circle = circleCountDown.Get();
  if (circle && circle->IsShown()) return;
  // The stored level counts from zero, so level 0 reads as 1.
  if (auto* t = levelText.Get()) t->text = std::to_string(_resourceController->Level + 1);
}

void ResourcePanel::OnObjectDestroyed(FieldObjectController* o) {
  if (IsMine(o)) Remove();
}

void ResourcePanel::Remove() {
  subscriptions_.Clear();
  BasePanel::Remove();
}

void ResourcePanel::OnDestroy() {
  subscriptions_.Clear();
  BasePanel::OnDestroy();
}

// ---- WorkerPanel ---------------------------------------------------------------------------

void WorkerPanel::Setup(std::shared_ptr<IPanelData> panelData) {
  auto data = std::dynamic_pointer_cast<WorkerPanelData>(panelData);
  subscriptions_.Clear();
  _worker = data ? data->FieldObject.Get() : nullptr;
  _canvas = data ? data->FieldCanvas.Get() : nullptr;
  if (FieldCanvas* canvas = _canvas.Get())
    subscriptions_ += canvas->OnObjectDestroyEvent.Subscribe([this](FieldObjectController* o) {
      if (o && o == _worker.Get()) Remove();
    });
  WorkerController* worker = _worker.Get();
  // The worker's level is printed as stored, without the added one of the resource label; a worker
  // with no data gets an empty label. This class writes it only here, so a changed level needs
  // another Setup.
  if (auto* t = levelText.Get())
    t->text = worker && worker->WorkerData ? std::to_string(worker->WorkerData->Level) : "";
  BasePanel::Setup(std::move(panelData));
}

void WorkerPanel::Remove() {
  subscriptions_.Clear();
  BasePanel::Remove();
}

void WorkerPanel::OnDestroy() {
  subscriptions_.Clear();
  BasePanel::OnDestroy();
}

// ---- ChestPanel ----------------------------------------------------------------------------

bool ChestPanel::IsMine(const FieldObjectController* o) const { return o && o == _chest.Get(); }

void ChestPanel::Setup(std::shared_ptr<IPanelData> panelData) {
  auto data = std::dynamic_pointer_cast<ChestPanelData>(panelData);
  subscriptions_.Clear();
  _chest = data ? data->Chest.Get() : nullptr;
  _canvas = data ? data->Canvas.Get() : nullptr;
  if (FieldCanvas* canvas = _canvas.Get()) {
    subscriptions_ += canvas->OnChestUnlockEvent.Subscribe([this](ChestController* c) {
      if (IsMine(c)) Remove();
    });
    subscriptions_ += canvas->OnObjectDestroyEvent.Subscribe([this](FieldObjectController* o) {
      if (IsMine(o)) Remove();
    });
    subscriptions_ += canvas->OnNoWorkerTo(_chest.Get(), [this](WorkableFieldObjectController* o) {
      if (!IsMine(o)) return;
      if (auto* circle = circleCountDown.Get()) {
        circle->Reset();
        circle->Hide();
      }
    });
    subscriptions_ += canvas->OnAddWorkerTo(_chest.Get(), [this](WorkableFieldObjectController* o) {
      // The ring opens only for a chest in the Idle state. IsMine comes first and proves _chest is
      // not null before it is dereferenced.
      if (!IsMine(o) || _chest->ChestState != ChestState::Idle) return;
      if (auto* circle = circleCountDown.Get()) {
        circle->Show();
        circle->UpdateCircle();
      }
    });
  }
  if (auto* circle = circleCountDown.Get()) {
    circle->Init(_chest.Get());
    circle->Reset();
    circle->Hide();
  }
  BasePanel::Setup(std::move(panelData));
}

void ChestPanel::Remove() {
  subscriptions_.Clear();
  BasePanel::Remove();
}

void ChestPanel::OnDestroy() {
  subscriptions_.Clear();
  BasePanel::OnDestroy();
}

}  // namespace Field
