#include "engine/ui/graphic_raycaster.h"

#include <algorithm>

#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

std::vector<Graphic*> GraphicRaycaster::Raycast(Vec2 screenPoint) const {
  std::vector<Graphic*> out;
  Canvas* c = canvas();
  if (!isActiveAndEnabled() || !c || !c->IsVisible()) return out;
  Vec2 p = c->ScreenToCanvasPoint(screenPoint);
  for (Graphic* g : gameObject()->GetComponentsInChildren<Graphic>()) {
    if (g->canvas() != c || !g->IsRaycastable()) continue;
    if (g->rectTransform()->GetWorldRect().Contains(p)) out.push_back(g);
  }
  std::reverse(out.begin(), out.end());
  return out;
}

std::vector<GraphicRaycaster*> GraphicRaycaster::AllTopmostFirst() {
  std::vector<GraphicRaycaster*> out;
  Runtime* rt = Runtime::CurrentOrNull();
  if (!rt) return out;
  for (GraphicRaycaster* r : rt->GetScene().FindObjectsOfType<GraphicRaycaster>())
    if (r->enabled() && r->canvas() && r->canvas()->IsVisible()) out.push_back(r);
  std::reverse(out.begin(), out.end());  // later in the hierarchy first among equals
  std::stable_sort(out.begin(), out.end(), [](GraphicRaycaster* a, GraphicRaycaster* b) {
    return a->canvas()->effectiveSortingOrder() > b->canvas()->effectiveSortingOrder();
  });
  return out;
}

std::vector<Graphic*> GraphicRaycaster::RaycastAll(Vec2 screenPoint) {
  std::vector<Graphic*> out;
  for (GraphicRaycaster* r : AllTopmostFirst()) {
    auto part = r->Raycast(screenPoint);
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

}  // namespace engine
