#pragma once
// The UI hit test of one canvas.
#include <vector>

#include "engine/object.h"

namespace engine {

class Canvas;
class Graphic;

class GraphicRaycaster : public Component {
 public:
  // The canvas on this object (a raycaster tests the graphics whose nearest canvas it is).
  Canvas* canvas() const;

  // Raycast-target graphics under a screen point (pixels, top-left origin), topmost first:
  // later in the hierarchy is drawn later and so lies on top. Empty when this raycaster or
  // its canvas is off. Inactive objects, disabled graphics and subtrees whose canvas groups
  // don't block raycasts (or are fully transparent) are skipped.
  std::vector<Graphic*> Raycast(Vec2 screenPoint) const;

  // Every enabled raycaster of the current scene, topmost canvas first (see
  // Canvas::AllTopmostFirst), results concatenated.
  static std::vector<Graphic*> RaycastAll(Vec2 screenPoint);
  // Enabled raycasters on visible canvases, topmost canvas first.
  static std::vector<GraphicRaycaster*> AllTopmostFirst();
};

}  // namespace engine
