#pragma once
// The cursor of a world for keyboard play: the keyboard navigator moves it with the arrow keys
// and taps where it stands. Each world says what its cursor can stand on (the field its cells,
// the farm its buildings and boards); the arrows go to the nearest of those in that direction
// on the screen.
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui/rect_transform.h"

namespace Tillwright::UI {

struct KeyboardTarget {
  std::string name;      // stable while the target lives (a cell's "X,Y", an object's name)
  engine::Vec3 world;    // what the camera brings into view
  engine::Vec2 tap;      // screen point a tap lands on
  engine::Rect outline;  // screen rectangle the cursor is drawn around
};

class KeyboardCursor : public engine::Component {
 public:
  // The world of this cursor is on show.
  virtual bool IsShown() const = 0;
  // What the cursor can stand on, as the camera shows it now.
  virtual std::vector<KeyboardTarget> Targets() const = 0;
  // Moves the camera so the target can be seen and tapped.
  virtual void BringIntoView(const KeyboardTarget&) {}

  // Where the cursor stands: the target it was put on, else the one nearest the screen's centre.
  std::optional<KeyboardTarget> Current() const;
  // One step in a screen direction (dx right, dy down); stays when nothing lies that way.
  void Move(int dx, int dy);
  // Puts the cursor on the target of this name (false when there is none).
  bool MoveTo(const std::string& name);
  const std::string& CurrentName() const { return current_; }

 private:
  std::string current_;
};

}  // namespace Tillwright::UI
