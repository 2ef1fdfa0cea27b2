#pragma once
// Base of the HUD widgets that are switched on and off as a whole (bank counters, buttons).
#include "engine/object.h"
#include "ui/envelope.h"

namespace Tillwright::Manager::Canvas {

class UIPanelComponent : public engine::Component {
 public:
  bool IsVisible() const { return isVisible_; }

  virtual void Init(const Envelope& envelope) {}
  // Switches the widget's object on (when hidden) or off (when shown).
  virtual void Show();
  virtual void Hide();

  // Starts hidden: the widget's object is switched off at creation.
  void Awake() override;

 protected:
  bool isVisible_ = false;
};

// HUD widgets the canvas controller refreshes at each level start (the box generator panel).
class IHudUpdatablePanel {
 public:
  virtual ~IHudUpdatablePanel() = default;
  virtual void UpdatePanel() = 0;
};

// HUD buttons the canvas controller refreshes at each level start (the ad generator button).
class IHudRefreshableButton {
 public:
  virtual ~IHudRefreshableButton() = default;
  virtual void RefreshButton() = 0;
};

}  // namespace Tillwright::Manager::Canvas
