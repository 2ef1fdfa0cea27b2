/*
 * Passes field manager events to panels, gated by whether a level is running. Init subscribes to
 * the manager, the start and finish events switch the gate, and worker events go out twice: to the
 * broad event and then to listeners of that one object. BuildFieldHud creates the canvas and
 * generator and hands the canvas to the game manager, but does not call Init, so no event flows
 * until someone does.
 */
#include "field/field_canvas.h"

#include "core/game_manager.h"
#include "engine/assets.h"
#include "engine/camera.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "field/box_generator.h"
#include "field/chest_controller.h"
#include "field/collect_skin_popup.h"
#include "field/field_manager.h"
#include "field/open_chest_popup.h"
#include "field/panels/field_panel_templates.h"
#include "ui/panel_manager.h"

namespace Field {

using Tillwright::Manager::Games::FieldManager;

void FieldCanvas::Awake() { ClaimInstance(); }

void FieldCanvas::OnDestroy() {
  subscriptions_.Clear();
  ReleaseInstance();
}

void FieldCanvas::Init() {
  // Dropping the old subscriptions first keeps a second call from relaying each event twice.
  // Without a field manager the canvas is left listening to nothing.
  subscriptions_.Clear();
  auto* fm = FieldManager::Instance();
  if (!fm) return;
  subscriptions_ += fm->OnObjectDestroyEvent.Subscribe([this](FieldObjectController* o) { Relay(OnObjectDestroyEvent, o); });
  subscriptions_ += fm->OnNoWorkersEvent.Subscribe([this](WorkableFieldObjectController* o) { RelayWorker(OnNoWorkerEvent, noWorkerTo_, o); });
  subscriptions_ += fm->OnAddWorkerEvent.Subscribe([this](WorkableFieldObjectController* o) { RelayWorker(OnAddWorkerEvent, addWorkerTo_, o); });
  subscriptions_ += fm->OnUnlockChestEvent.Subscribe([this](ChestController* c) { Relay(OnChestUnlockEvent, c); });
  subscriptions_ += fm->OnOpenChestEvent.Subscribe([this](ChestController* c) { Relay(OnChestOpenEvent, c); });
  // The finish handler closes the gate but keeps the subscriptions, so the next start event can
  // open it again.
  subscriptions_ += fm->OnFinishLevelEvent.Subscribe([this] { DeactivateCanvas(); });
  subscriptions_ += fm->OnStartLevelEvent.Subscribe([this] { ActivateCanvas(); });
  // A level that started before the canvas listened is running now.
  if (fm->IsLevelRunning()) ActivateCanvas();
}

// Creates the object's event on first use, and later subscribers share it. The object's address
// serves purely as the map key and is not dereferenced here.
engine::Subscription FieldCanvas::SubscribeFor(WorkerEvents& events, const FieldObjectController* o,
                                              std::function<void(WorkableFieldObjectController*)> fn) {
  auto& e = events[o];
  if (!e) e = std::make_unique<WorkerEvent>();
  return e->Subscribe(std::move(fn));
}

engine::Subscription FieldCanvas::OnAddWorkerTo(const FieldObjectController* o, std::function<void(WorkableFieldObjectController*)> fn) {
  return SubscribeFor(addWorkerTo_, o, std::move(fn));
}

engine::Subscription FieldCanvas::OnNoWorkerTo(const FieldObjectController* o, std::function<void(WorkableFieldObjectController*)> fn) {
  return SubscribeFor(noWorkerTo_, o, std::move(fn));
}

// With a listener for crop A alone, an event about crop B reaches the broad listeners, finds no
// entry in the map and ends there.
void FieldCanvas::RelayWorker(const WorkerEvent& all, const WorkerEvents& byObject, WorkableFieldObjectController* o) {
  if (!_isActive) return;
  all.Invoke(o);
  // A handler may subscribe for another object and move the map: look up after the broad event.
  if (auto it = byObject.find(o); it != byObject.end()) it->second->Invoke(o);
}

// Drawing is separate from the relay gate: a hidden canvas still passes events on while it is
// active.
void FieldCanvas::SetVisible(bool visible) {
  if (auto* canvas = gameObject()->GetComponent<engine::Canvas>()) canvas->SetEnabled(visible);
}

bool FieldCanvas::IsVisible() const {
  auto* canvas = gameObject()->GetComponent<engine::Canvas>();
  // An object without a Canvas component counts as not visible.
  return canvas && canvas->enabled();
}

void RegisterFieldUiTemplates(engine::Scene& scene, engine::Assets& assets) {
  ::Core::RegisterOpenChestPopup(scene, assets);
  RegisterCollectSkinPopup(scene, assets);
  RegisterFieldPanelTemplates(scene, assets);
}

FieldHudRefs BuildFieldHud(engine::Scene& scene, engine::GameObject* gameManagerObject) {
  FieldHudRefs refs;
  // The templates are registered before any canvas exists, so panels and popups can be built from
  // them as soon as events arrive.
  RegisterFieldUiTemplates(scene, engine::Runtime::Current().GetAssets());

  engine::GameObject* canvasObject = scene.CreateObject("FieldCanvas");
  canvasObject->SetLayer(engine::Scene::LayerNameToIndex("UI"));
  engine::RectTransform::Ensure(*canvasObject);
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->sortingOrder = kFieldCanvasOrder;
  refs.canvas = canvasObject->AddComponent<FieldCanvas>();
  // The canvas object itself is the parent for panels, through the same rect transform ensured
  // above.
  refs.canvas->panelParentTransform = engine::RectTransform::Ensure(*canvasObject);

  refs.generator = scene.CreateObject("BoxGenerator", gameManagerObject)->AddComponent<GeneratorController>();

  // The shell is built before the field camera exists: the field's panels follow that camera.
  if (auto* panels = scene.FindObjectOfType<Tillwright::Manager::Panel::PanelManager>(true))
    if (!panels->_fieldCamera)
      if (engine::GameObject* cam = scene.FindWithTag("FieldCamera")) panels->_fieldCamera = cam->GetComponent<engine::Camera>();

  if (gameManagerObject)
    if (auto* game = gameManagerObject->GetComponent<Tillwright::Manager::Games::GameManager>())
      game->FieldCanvas = static_cast<Tillwright::Manager::Games::IWorldCanvas*>(refs.canvas);
  return refs;
}

}  // namespace Field
