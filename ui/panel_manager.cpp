/*
 * Creates world panels from preloaded templates, sorts them into active and inactive lists and
 * updates their positions each frame. Register has to run first, as it starts the loading that
 * creation depends on. After creation, the panels' own enabled, disabled and destroyed events keep
 * the lists right, while entries_ holds the subscriptions and tells which panels still count. One
 * panel at a time can keep the others hidden, and its going shows the active ones again.
 */
#include "ui/panel_manager.h"

#include <algorithm>

#include "core/game_manager.h"
#include "engine/camera.h"
#include "engine/error.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui/rect_transform.h"
#include "ui/ui_template.h"

namespace Tillwright::Manager::Panel {

namespace {
void Erase(PanelList& list, IPanel* panel) { list.Erase(panel); }
bool Contains(const PanelList& list, IPanel* panel) { return list.Contains(panel); }
}  // namespace

PanelManager::~PanelManager() {
  ReleaseInstance();
}

void PanelManager::OnDestroy() {
  ReleaseInstance();
  // The handler captures this, so the subscription must not outlast the manager.
  gameStateSubscription_.Reset();
  entries_.clear();
}

void PanelManager::Register() {
  // A manager that fails to claim the instance neither listens to the game state nor loads
  // templates.
  if (!ClaimInstance()) return;
  if (auto* gm = Games::GameManager::Instance())
    gameStateSubscription_ =
        gm->OnGameStateChanged.Subscribe([this](GameState s) { GameStateChanged(s); });
  StartRoutine(Preload());
}

void PanelManager::Deregister() {
  // The entries themselves stay, but with listed off, later enabled and disabled events are
  // ignored. Raising the counter makes a LateUpdate walk under way check its remaining panels and
  // skip them.
  for (auto& [panel, entry] : entries_) entry.listed = false;
  ++removals_;
  _panels.clear();
  _activePanels.clear();
  _inactivePanels.clear();
}

// Loads one address after another. The first failure or duplicate ends the routine, so the manager
// counts as initialized only once the whole list is in.
engine::Routine PanelManager::Preload() {
  engine::Assets& assets = engine::Runtime::Current().GetAssets();
  std::vector<std::string> locations = UI::ResolvePreloadLocations(assets, preloadKeys);
  for (const std::string& address : locations) {
    auto op = assets.LoadAsync<UI::UiTemplate>(address);
    co_await op;
    if (!op.Succeeded()) {
      engine::Log::Error("Panel template " + address + " failed to load: " + op.Error());
      co_return;
    }
    if (_preloadedPrefabs.count(address)) {
      engine::Log::Error("Panel template " + address + " is listed twice");
      co_return;
    }
    _preloadedPrefabs[address] = op.Result();
  }
  SetInitialized(true);
}

IPanel* PanelManager::CreatePanelOfAnyType(const std::string& prefabName,
                                           std::shared_ptr<IPanelData> panelData, int layer) {
  auto it = _preloadedPrefabs.find(prefabName);
  if (it == _preloadedPrefabs.end()) throw engine::Error("Panel not preloaded.");
  // A panel without data counts as a Field panel, the same rule LateUpdate uses to pick the
  // camera.
  PanelType type = panelData ? panelData->PanelType : PanelType::Field;
  engine::RectTransform* parent = GetLayerParent(layer, type);
  engine::Scene& scene = *gameObject()->scene();
  engine::GameObject* obj =
      scene.Instantiate(it->second->Address, parent ? parent->gameObject() : nullptr);
  if (!obj) throw engine::Error("Panel template " + prefabName + " built nothing");
  IPanel* panel = obj->GetComponent<IPanel>();
  if (!panel) {
    scene.Destroy(obj);
    throw engine::Error("Panel template " + prefabName + " has no panel component");
  }

  Entry& entry = entries_[panel];
  entry.component = dynamic_cast<engine::Component*>(panel);
  entry.address = prefabName;
  // Subscribed before Setup while listed is still false: enabled or disabled events raised by
  // Setup are ignored, and the panel's list is chosen afterwards from its actual state.
  entry.subscriptions += panel->OnPanelDestroy().Subscribe([this](IPanel* p) { OnPanelDestroyed(p); });
  entry.subscriptions += panel->OnPanelDisabled().Subscribe([this](IPanel* p) { OnPanelDisabled(p); });
  entry.subscriptions += panel->OnPanelEnabled().Subscribe([this](IPanel* p) { OnPanelEnabled(p); });

  panel->Setup(panelData);
  // Created under a parent of the hidden world: it waits among the inactive ones.
  if (obj->activeInHierarchy()) _activePanels.push_back(panel);
  else _inactivePanels.push_back(panel);
  _panels.push_back(panel);
  entry.listed = true;

  // The first panel to ask keeps the role: a later one with HideOtherPanels is itself hidden
  // below. The loop walks a copy because Hide can raise the disabled event, which changes
  // _activePanels, and Live() refills one shared buffer at each call.
  if (panelData && panelData->HideOtherPanels && !hidingPanel) {
    hidingPanel = panel;
    // The hiding panel itself is still unplaced and shows with its first position update.
    for (IPanel* p : std::vector<IPanel*>(_activePanels.Live()))
      if (p != panel) p->Hide();
  }
  if (hidingPanel && hidingPanel != panel) panel->Hide();
  return panel;
}

// Builds a layer the first time its number is asked for, and again if its object has gone. Without
// a usable LayerData the panel goes straight under layerParent.
engine::RectTransform* PanelManager::GetLayerParent(int layer, PanelType panelType) {
  auto it = _layer.find(layer);
  if (it == _layer.end() || !it->second) CreateLayer(layer);
  LayerData* data = _layer[layer].Get();
  if (!data) return layerParent.Get();
  return panelType == PanelType::Farm ? data->FarmParent.Get() : data->FieldParent.Get();
}

void PanelManager::CreateLayer(int layer) {
  engine::Scene& scene = *gameObject()->scene();
  engine::GameObject* parent = layerParent ? layerParent->gameObject() : nullptr;
  engine::GameObject* obj = scene.Instantiate(layerPrefab, parent);
  if (!obj) {
    engine::Log::Error("Panel layer template " + layerPrefab + " built nothing");
    return;
  }
  obj->SetName("Layer_" + std::to_string(layer));
  // The map iterates by ascending number, so sending each layer to the end in turn sorts them:
  // siblings 1, 5 and a new 3 end up as 1, 3, 5.
  _layer[layer] = obj->GetComponent<LayerData>();
  // Keep the layers in number order among their siblings: a higher number draws on top.
  for (auto& [number, data] : _layer)
    if (auto* d = data.Get()) d->gameObject()->SetAsLastSibling();
}

engine::GameObject* PanelManager::LayerObject(int layer) const {
  auto it = _layer.find(layer);
  if (it == _layer.end() || !it->second) return nullptr;
  return it->second->gameObject();
}

void PanelManager::GameStateChanged(GameState state) {
  _gameState = state;
  // Any state other than these two shows the field parents. Switching the parents spares a pass
  // over the single panels.
  bool farm = state == GameState::Farm || state == GameState::FarmStory;
  for (auto& [number, data] : _layer) {
    LayerData* d = data.Get();
    if (!d) continue;
    engine::RectTransform* on = farm ? d->FarmParent.Get() : d->FieldParent.Get();
    engine::RectTransform* off = farm ? d->FieldParent.Get() : d->FarmParent.Get();
    if (on) on->gameObject()->SetActive(true);
    if (off) off->gameObject()->SetActive(false);
  }
}

void PanelManager::LateUpdate(float dt) {
  bool fieldShown = _gameState == GameState::Field || _gameState == GameState::Story;
  engine::Vec2 size = canvasRect ? canvasRect->size() : engine::Vec2{1080, 1920};
  engine::Camera* field = _fieldCamera.Get();
  engine::Camera* farm = _farmCamera.Get();
  // A panel may remove itself while we walk: work on a snapshot and skip the departed.
  snapshot_ = _panels.Live();
  // The counter only grows, so a different value later in the walk proves that a panel has gone,
  // and a frame without removals needs no lookups.
  const long long removals = removals_;
  for (IPanel* panel : snapshot_) {
    // Every panel of the snapshot is listed until one goes: only then ask.
    if (removals_ != removals && !IsListed(panel)) continue;
    const auto& data = panel->PanelData();
    PanelType type = data ? data->PanelType : PanelType::Field;
    // Panels of the world that isn't shown get no position update, nor do those whose camera is
    // missing.
    if (type == PanelType::Field && fieldShown) {
      if (field) panel->UpdatePosition(*field, size);
    } else if (type == PanelType::Farm && !fieldShown) {
      if (farm) panel->UpdatePosition(*farm, size);
    }
  }
}

// Compares the pointer without following it, so it may be asked about a panel that no longer
// exists.
bool PanelManager::IsListed(IPanel* panel) const {
  auto it = entries_.find(panel);
  return it != entries_.end() && it->second.component && it->second.listed;
}

// Walks a copy, since Show can raise events that change the list, and asks IsListed because an
// earlier Show may have removed a later panel.
void PanelManager::ShowActivePanels() {
  for (IPanel* p : std::vector<IPanel*>(_activePanels.Live()))
    if (IsListed(p)) p->Show();
}

void PanelManager::OnPanelEnabled(IPanel* panel) {
  if (auto it = entries_.find(panel); it == entries_.end() || !it->second.listed) return;
  // Erasing from one list and testing the other keeps a panel in a single list, and there once,
  // even if the event repeats.
  Erase(_inactivePanels, panel);
  if (!Contains(_activePanels, panel)) _activePanels.push_back(panel);
}

void PanelManager::OnPanelDisabled(IPanel* panel) {
  if (auto it = entries_.find(panel); it == entries_.end() || !it->second.listed) return;
  Erase(_activePanels, panel);
  if (!Contains(_inactivePanels, panel)) _inactivePanels.push_back(panel);
  if (hidingPanel == panel) {
    // Cleared before the others are shown, so a panel created during those calls isn't hidden on
    // behalf of this one. The panel has already left the active list and is not shown again.
    hidingPanel = nullptr;
    ShowActivePanels();
  }
}

void PanelManager::OnPanelDestroyed(IPanel* panel) {
  if (hidingPanel == panel) {
    hidingPanel = nullptr;
    // Has to come before ShowActivePanels, which would otherwise call Show on the panel being
    // destroyed.
    Erase(_activePanels, panel);
    ShowActivePanels();
  }
  Erase(_panels, panel);
  Erase(_activePanels, panel);
  Erase(_inactivePanels, panel);
  entries_.erase(panel);
  ++removals_;
}

std::vector<std::string> PanelManager::PanelAddresses() const {
  std::vector<std::string> out;
  for (IPanel* p : _panels.Live())
    if (auto it = entries_.find(p); it != entries_.end()) out.push_back(it->second.address);
  return out;
}

}  // namespace Tillwright::Manager::Panel
