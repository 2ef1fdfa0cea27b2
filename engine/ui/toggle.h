#pragma once
#include <functional>

#include "engine/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Toggle : public Selectable {
 public:
  Event<bool> onValueChanged;
  Ref<Graphic> graphic;  // the check mark: enabled while on

  bool isOn() const { return isOn_; }
  // Fires onValueChanged when the state changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
  void Bind(std::function<void(bool)> handler) {
    bindings_ += onValueChanged.Subscribe(std::move(handler));
  }
  // Flips the toggle as a tap would; false when it is not interactable.
  bool Press();

  void OnPointerClick() override { Press(); }

 private:
  void UpdateGraphic();
  bool isOn_ = true;
  SubscriptionBag bindings_;
};

}  // namespace engine
