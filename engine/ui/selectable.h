#pragma once
// Base of the UI widgets a tap acts on (Button, Toggle, Slider). UiInput finds the one under
// the pointer and forwards the press, drag, release and click.
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Graphic;

class Selectable : public Component {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // the visual the front end tints; optional

  // Interactable, active and enabled, and every canvas group above lets it interact.
  bool IsInteractable() const;
  // Shown and reachable, but switched off itself (interactable false): a tap on it is answered
  // with OnRefusedClick, so a button that cannot act can still say why.
  bool IsRefusing() const;
  // Held down by the pointer (a visual state for the front end).
  bool isPressed() const { return pressed_; }
  void SetPressedState(bool pressed) { pressed_ = pressed; }

  // Screen points, pixels with a top-left origin.
  virtual void OnPointerDown(Vec2 screen) {}
  virtual void OnPointerDrag(Vec2 screen) {}
  virtual void OnPointerUp(Vec2 screen) {}
  // Pressed and released on this widget while it was interactable.
  virtual void OnPointerClick() {}
  // Pressed and released on this widget while it was refusing.
  virtual void OnRefusedClick() {}

  void OnDisable() override { pressed_ = false; }

 private:
  bool pressed_ = false;
};

}  // namespace engine
