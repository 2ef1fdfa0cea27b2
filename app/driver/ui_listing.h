#pragma once
// What the driver's `ui` and `click` commands see: the active UI elements by path.
#include <string>
#include <vector>

#include "engine/ui/rect_transform.h"

namespace Tillwright::Driver {

struct UiElement {
  std::string path;   // element names from the canvas down, joined by "/"
  engine::Rect rect;  // screen pixels, origin top left
  std::string text;   // the element's own text, or its label's for a button
  bool interactable = false;
  bool clickable = false;
};

// Every drawn element (text, image or selectable) of the visible canvases, topmost canvas
// first, each canvas in hierarchy order.
std::vector<UiElement> ListUi();
const UiElement* FindUi(const std::vector<UiElement>& all, const std::string& path);

}  // namespace Tillwright::Driver
