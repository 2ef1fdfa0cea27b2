#pragma once
// World panels: preloaded templates created on request under numbered layers, glued to their
// targets every frame with the camera of their world, switched with the world, and hidden all
// at once while one panel asks for it.
#include <map>
#include <unordered_map>
#include <memory>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "core/manager.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/single_instance.h"
#include "ui/i_panel.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace Tillwright::UI {
struct UiTemplate;
}

namespace Tillwright::Manager::Panel {

// Component of a layer template: where the panels of each world are placed.
class LayerData : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> FieldParent;
  engine::Ref<engine::RectTransform> FarmParent;
};

// Panels held by handles that go empty when their panel goes, so a panel removed without a
// word is never reached again. Live() lists the panels still there, in order.
class PanelList {
 public:
  void push_back(IPanel* panel) { refs_.emplace_back(panel); }
  void clear() { refs_.clear(); }
  void Erase(IPanel* panel) {
    std::erase_if(refs_, [panel](const engine::Ref<IPanel>& r) { return !r || r.Get() == panel; });
  }
  bool Contains(IPanel* panel) const {
    for (const auto& r : refs_)
      if (r.Get() == panel && panel) return true;
    return false;
  }
  const std::vector<IPanel*>& Live() const {
    live_.clear();
    for (const auto& r : refs_)
      if (IPanel* p = r.Get()) live_.push_back(p);
    return live_;
  }

 private:
  std::vector<engine::Ref<IPanel>> refs_;
  mutable std::vector<IPanel*> live_;
};

class PanelManager : public engine::Component, public ManagerBase, public engine::SingleInstance<PanelManager> {
 public:
    ~PanelManager() override;

  // Configured.
  engine::Ref<engine::Camera> _fieldCamera;
  engine::Ref<engine::Camera> _farmCamera;
  engine::Ref<engine::RectTransform> canvasRect;
  engine::Ref<engine::RectTransform> layerParent;
  std::string layerPrefab;  // scene template address of a layer (has a LayerData)
  std::vector<std::string> preloadKeys;

  // Throws engine::Error("Panel not preloaded.") for an unknown address. Null when the panel
  // is not a T (the panel is created all the same).
  template <typename T>
  T* CreatePanel(const std::string& prefabName, std::shared_ptr<IPanelData> panelData, int layer) {
    return dynamic_cast<T*>(CreatePanelOfAnyType(prefabName, std::move(panelData), layer));
  }
  IPanel* CreatePanelOfAnyType(const std::string& prefabName, std::shared_ptr<IPanelData> panelData,
                               int layer);

  void GameStateChanged(GameState state);

  void Register() override;
  void Deregister() override;
  void AllRegistered() override {}

  void LateUpdate(float dt) override;
  void OnDestroy() override;

  // What the game and its tools may look at.
  const std::vector<IPanel*>& Panels() const { return _panels.Live(); }
  const std::vector<IPanel*>& ActivePanels() const { return _activePanels.Live(); }
  const std::vector<IPanel*>& InactivePanels() const { return _inactivePanels.Live(); }
  IPanel* HidingPanel() const { return hidingPanel.Get(); }
  bool IsPreloaded(const std::string& address) const { return _preloadedPrefabs.count(address) > 0; }
  // Template address of every live panel, in creation order.
  std::vector<std::string> PanelAddresses() const;
  // The layer object of that number, or null.
  engine::GameObject* LayerObject(int layer) const;

 private:
  engine::Routine Preload();
  engine::RectTransform* GetLayerParent(int layer, PanelType panelType);
  void CreateLayer(int layer);
  void OnPanelEnabled(IPanel* panel);
  void OnPanelDisabled(IPanel* panel);
  void OnPanelDestroyed(IPanel* panel);
  void ShowActivePanels();
  bool IsListed(IPanel* panel) const;

  struct Entry {
    engine::Ref<engine::Component> component;
    std::string address;
    engine::SubscriptionBag subscriptions;
    bool listed = false;  // among _panels
  };

  std::map<std::string, std::shared_ptr<UI::UiTemplate>> _preloadedPrefabs;
  PanelList _panels;
  PanelList _activePanels;
  PanelList _inactivePanels;
  std::unordered_map<IPanel*, Entry> entries_;
  std::vector<IPanel*> snapshot_;  // LateUpdate's copy, kept to spare an allocation a frame
  long long removals_ = 0;         // panels taken off the lists so far
  std::map<int, engine::Ref<LayerData>> _layer;
  engine::Ref<IPanel> hidingPanel;
  GameState _gameState = GameState::Field;
  engine::Subscription gameStateSubscription_;
};

}  // namespace Tillwright::Manager::Panel
