#pragma once
// Keyboard play: the keys the front end queues (engine::Keyboard) become the taps and drags a
// finger would make, so every rule of the game (tutorial blocking, popups that swallow taps)
// holds for them as well.
//
//   arrows      move the cursor of the world on show (or, while a button has the focus, the
//               focus to the nearest button that way)
//   Enter       taps the focused button, else the cursor
//   Space       picks up the worker under the cursor and drops it where the cursor is then;
//               on a focused button, the same as Enter
//   Tab         walks through the buttons a tap could reach now (those of the open popup, else
//               the HUD's and the world panels'), in reading order, then back to the world;
//               Shift+Tab walks back
//   Escape      closes the open popup by its close button, else gives the focus back to the world
//
// The focus ring and the cursor are drawn on a canvas of their own above the popups, once a key
// has been pressed (a mouse player never sees them).
#include <string>
#include <vector>

#include "engine/keyboard.h"
#include "engine/object.h"
#include "engine/single_instance.h"
#include "engine/ui/rect_transform.h"

namespace engine {
class Canvas;
class Image;
class Scene;
class Selectable;
}  // namespace engine

namespace Tillwright::UI {

class KeyboardCursor;

class KeyboardNavigator : public engine::Component, public engine::SingleInstance<KeyboardNavigator> {
 public:
  void Awake() override;
  void Update(float dt) override;
  void LateUpdate(float dt) override;
  std::string Description() const override { return "KeyboardNavigator"; }

  // The button with the focus (nullptr: the world's cursor has it).
  engine::Selectable* Focused() const { return focus_.Get(); }
  // The cursor of the world on show, if it has one.
  KeyboardCursor* ActiveCursor() const;
  // A worker is held by the keyboard.
  bool Holding() const { return holding_; }
  // A key has been pressed this run (the rings are shown from then on).
  bool Used() const { return used_; }
  // Keys wait while a tap it started is still under way.
  bool Busy() const;

  // The buttons Tab walks through now, in order.
  static std::vector<engine::Selectable*> Focusables();

  // Built by the scene set-up.
  engine::Ref<engine::Canvas> canvas;
  std::vector<engine::Ref<engine::Image>> ring;  // four dark edges, then four light ones

 private:
  void Handle(engine::Key key);
  void Tab(int step);
  void MoveFocus(int dx, int dy);
  void Tap(engine::Vec2 screen);
  bool CloseTopPopup();
  void PlaceRing(const engine::Rect& screen, float thickness, bool visible);

  engine::Ref<engine::Selectable> focus_;
  engine::Ref<engine::Component> lastPopup_;
  bool holding_ = false;
  bool used_ = false;
};

// The navigator and its canvas (drawn above the popups, below the loading screens).
KeyboardNavigator* BuildKeyboardNavigator(engine::Scene& scene);

}  // namespace Tillwright::UI
