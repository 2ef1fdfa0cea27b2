#pragma once
// The field's screen canvas: it passes the field manager's object events on to the field's
// world panels while a level runs, so panels never hear of objects of a level that is gone.
// BuildFieldHud also registers the field's popup and panel templates and makes the box
// generator, so the HUD's generator button has something to sell from.
#include <memory>
#include <string>
#include <unordered_map>

#include "core/game_links.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/single_instance.h"

namespace engine {
class Assets;
class Canvas;
class RectTransform;
class Scene;
}  // namespace engine

namespace Field {

class ChestController;
class FieldObjectController;
class GeneratorController;
class WorkableFieldObjectController;

class FieldCanvas : public engine::Component, public Tillwright::Manager::Games::IWorldCanvas, public engine::SingleInstance<FieldCanvas> {
 public:
  // The canvas of the running game (the last one created); null when there is none.

  // Template settings.
  engine::Ref<engine::RectTransform> panelParentTransform;
  std::string workerPanelPrefab = "WorkerPanel";
  std::string chestPanelPrefab = "ChestPanel";
  std::string resourcePanelPrefab = "ResourcePanel";

  // Declared for the resource panels; nothing raises it.
  engine::Event<FieldObjectController*> OnUpdatePanelEvent;
  engine::Event<WorkableFieldObjectController*> OnAddWorkerEvent;
  engine::Event<WorkableFieldObjectController*> OnNoWorkerEvent;
  engine::Event<FieldObjectController*> OnObjectDestroyEvent;
  engine::Event<ChestController*> OnChestUnlockEvent;
  engine::Event<ChestController*> OnChestOpenEvent;

  // The same worker events, heard only for one object: a panel per crop each hearing every
  // worker made restoring a large level quadratic.
  [[nodiscard]] engine::Subscription OnAddWorkerTo(const FieldObjectController* o, std::function<void(WorkableFieldObjectController*)> fn);
  [[nodiscard]] engine::Subscription OnNoWorkerTo(const FieldObjectController* o, std::function<void(WorkableFieldObjectController*)> fn);

  // Listens to the field manager (once; a second call starts over).
  void Init() override;
  void ActivateCanvas() { _isActive = true; }
  void DeactivateCanvas() { _isActive = false; }
  bool IsActive() const { return _isActive; }
  // Draws the canvas or not (the level shows and hides it).
  void SetVisible(bool visible);
  bool IsVisible() const;

  void Awake() override;
  void OnDestroy() override;
  std::string Description() const override { return "FieldCanvas"; }

 private:
  template <typename E, typename A>
  void Relay(const E& e, A* arg) {
    if (_isActive) e.Invoke(arg);
  }

  using WorkerEvent = engine::Event<WorkableFieldObjectController*>;
  using WorkerEvents = std::unordered_map<const FieldObjectController*, std::unique_ptr<WorkerEvent>>;
  static engine::Subscription SubscribeFor(WorkerEvents& events, const FieldObjectController* o,
                                           std::function<void(WorkableFieldObjectController*)> fn);
  void RelayWorker(const WorkerEvent& all, const WorkerEvents& byObject, WorkableFieldObjectController* o);

  bool _isActive = false;
  WorkerEvents addWorkerTo_;
  WorkerEvents noWorkerTo_;
  engine::SubscriptionBag subscriptions_;
};

// Just above the panel canvas of the shell, below the HUD.
inline constexpr int kFieldCanvasOrder = 11;

struct FieldHudRefs {
  FieldCanvas* canvas = nullptr;
  GeneratorController* generator = nullptr;
};

// The field canvas (handed to the game manager, when gameManagerObject carries one, so the boot
// initialises it), the box generator, and every field popup and panel template.
FieldHudRefs BuildFieldHud(engine::Scene& scene, engine::GameObject* gameManagerObject);
// The templates alone: "OpenChestPopup", "CollectSkinPopup", "ResourcePanel", "WorkerPanel",
// "ChestPanel" and "AddonPanel".
void RegisterFieldUiTemplates(engine::Scene& scene, engine::Assets& assets);

}  // namespace Field
