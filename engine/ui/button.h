#pragma once
#include <functional>

#include "engine/event.h"
#include "engine/ui/selectable.h"

namespace engine {

class Button : public Selectable {
 public:
  Event<> onClick;
  // A tap while the button is not interactable (see Selectable::IsRefusing).
  Event<> onRefusedClick;

  // Keeps a handler for the button's whole life (the binding a template makes).
  void Bind(std::function<void()> handler) { bindings_ += onClick.Subscribe(std::move(handler)); }
  // Clicks the button as a tap would; false (and nothing fired) when it is not interactable.
  bool Press();

  void OnPointerClick() override { Press(); }
  void OnRefusedClick() override { onRefusedClick.Invoke(); }

 private:
  SubscriptionBag bindings_;
};

}  // namespace engine
