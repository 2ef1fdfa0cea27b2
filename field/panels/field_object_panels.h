#pragma once
// The world panels of the field's objects. Each follows its object's events through the field
// canvas and removes itself when its object goes (events about other objects are ignored).
//   ResourcePanel: the resource's level, or the progress circle while workers harvest it.
//   WorkerPanel:   the worker's merge level.
//   ChestPanel:    the progress circle while workers wear the chest down.
#include <memory>

#include "engine/event.h"
#include "engine/object.h"
#include "ui/base_panel.h"

namespace engine {
class Text;
}

namespace Field {

class ChestController;
class CountDownCircleController;
class FieldCanvas;
class FieldObjectController;
class ResourceController;
class WorkableFieldObjectController;
class WorkerController;

class ResourcePanel : public Tillwright::Manager::Panel::BasePanel {
 public:
  // Template settings.
  engine::Ref<engine::Text> levelText;
  engine::Ref<CountDownCircleController> circleCountDown;

  void Setup(std::shared_ptr<Tillwright::Manager::Panel::IPanelData> panelData) override;
  void Remove() override;
  void OnDestroy() override;

  ResourceController* Resource() const { return _resourceController.Get(); }
  std::string Description() const override { return "ResourcePanel"; }
  void UpdatePosition(const engine::Camera& camera, engine::Vec2 size) override;

 private:
  void OnNoWorker(WorkableFieldObjectController* o);
  void OnWorkerAdded(WorkableFieldObjectController* o);
  void RefreshPanel(FieldObjectController* o);
  void OnObjectDestroyed(FieldObjectController* o);
  bool IsMine(const FieldObjectController* o) const;

  engine::Ref<FieldCanvas> _canvas;
  engine::Ref<ResourceController> _resourceController;
  engine::SubscriptionBag subscriptions_;
};

class WorkerPanel : public Tillwright::Manager::Panel::BasePanel {
 public:
  engine::Ref<engine::Text> levelText;

  void Setup(std::shared_ptr<Tillwright::Manager::Panel::IPanelData> panelData) override;
  void Remove() override;
  void OnDestroy() override;

  WorkerController* Worker() const { return _worker.Get(); }
  std::string Description() const override { return "WorkerPanel"; }
  void UpdatePosition(const engine::Camera& camera, engine::Vec2 size) override;

 private:
  engine::Ref<WorkerController> _worker;
  engine::Ref<FieldCanvas> _canvas;
  engine::SubscriptionBag subscriptions_;
};

class ChestPanel : public Tillwright::Manager::Panel::BasePanel {
 public:
  engine::Ref<CountDownCircleController> circleCountDown;

  void Setup(std::shared_ptr<Tillwright::Manager::Panel::IPanelData> panelData) override;
  void Remove() override;
  void OnDestroy() override;

  ChestController* Chest() const { return _chest.Get(); }
  std::string Description() const override { return "ChestPanel"; }
  void UpdatePosition(const engine::Camera& camera, engine::Vec2 size) override;

 private:
  bool IsMine(const FieldObjectController* o) const;

  engine::Ref<ChestController> _chest;
  engine::Ref<FieldCanvas> _canvas;
  engine::SubscriptionBag subscriptions_;
};

// Scales a field panel to the size its cell has on screen now (cells shrink on bigger grids and
// towards the back), so its pieces keep inside the cell; the templates are laid out for a cell
// of kReferenceCell pixels.
inline constexpr engine::Vec2 kReferenceCell{165, 120};
void FitPanelToCell(Tillwright::Manager::Panel::BasePanel& panel, const engine::Camera& camera, engine::Vec2 size);

}  // namespace Field
