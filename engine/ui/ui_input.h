#pragma once
// Taps on the UI: the pointer's press, drag and release go to the widget under it.
//
// A press finds the topmost raycast-target graphic under the pointer (all canvases, see
// GraphicRaycaster::RaycastAll) and the nearest active Selectable on it or above it; a graphic
// without one still swallows the tap, as anything drawn on top does. The release clicks that
// widget only when it is released on the same widget and the widget is interactable; a widget
// that is shown but switched off gets OnRefusedClick for the same press and release instead.
//
// World or UI: a pointer is over the UI exactly when RaycastAll finds anything there.
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Runtime;
class Selectable;

class UiInput {
 public:
  UiInput() = default;
  // Per Runtime, made on first use.
  static UiInput& Current();

  // Reads the current Pointer and dispatches this frame's press, drag or release. Runs once
  // per frame however many callers ask (the input manager and the headless driver both may).
  void Process();

  void PointerDown(Vec2 screen);
  void PointerDrag(Vec2 screen);
  void PointerUp(Vec2 screen);

  // The widget held down now, if any.
  Selectable* pressed() const { return pressed_.Get(); }

  static bool IsOverUi(Vec2 screen);
  // The Selectable that a tap at this point would reach (nullptr: none, or blocked).
  static Selectable* SelectableAt(Vec2 screen);

 private:
  Ref<Selectable> pressed_;
  Ref<Selectable> refused_;  // pressed while it was refusing
  long long lastFrame_ = -1;
};

}  // namespace engine
