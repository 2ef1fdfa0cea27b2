/*
 * Finds the graphics under a screen point, topmost first. HitsOn does the work for one canvas or
 * many: it walks the scene's graphics once, files each hit under its nearest canvas and orders
 * every list. Raycast asks it about a single canvas, while RaycastAll passes all canvases from
 * AllTopmostFirst and joins the lists in that order.
 */
#include "engine/ui/graphic_raycaster.h"

#include <algorithm>
#include <unordered_map>

#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

Canvas* GraphicRaycaster::canvas() const { return GetComponent<Canvas>(); }

namespace {
// The graphics of these canvases under the point, per canvas, topmost (last in the hierarchy)
// first. From the scene's index of graphics: a canvas of world panels holds thousands.
std::unordered_map<const Canvas*, std::vector<Graphic*>> HitsOn(const std::vector<const Canvas*>& canvases,
                                                                Vec2 screenPoint) {
  std::unordered_map<const Canvas*, std::vector<Graphic*>> hits;
  Runtime* rt = Runtime::CurrentOrNull();
  if (!rt || canvases.empty()) return hits;
  // Seeds an empty list per canvas, so the find below also drops graphics that belong to other
  // canvases or to none.
  for (const Canvas* c : canvases) hits[c];
  rt->GetScene().ForEachOfType<Graphic>([&](Graphic* g) {
    // Cheap flags go first; the walk up the canvas groups and the rectangle are left for the few
    // that remain.
    if (!g->raycastTarget || !g->enabled()) return;
    auto it = hits.find(g->canvas());
    if (it == hits.end() || !Scene::Listed(g, false) || !g->IsRaycastable()) return;
    if (g->rectTransform()->GetWorldRect().Contains(it->first->ScreenToCanvasPoint(screenPoint)))
      it->second.push_back(g);
  });
  for (auto& [c, list] : hits) {
    std::sort(list.begin(), list.end(), Scene::ComponentPrecedes);
    std::reverse(list.begin(), list.end());
  }
  return hits;
}
}  // namespace

std::vector<Graphic*> GraphicRaycaster::Raycast(Vec2 screenPoint) const {
  Canvas* c = canvas();
  if (!isActiveAndEnabled() || !c || !c->IsVisible()) return {};
  // With no runtime the map comes back empty, and [c] then makes an empty list.
  return std::move(HitsOn({c}, screenPoint)[c]);
}

std::vector<GraphicRaycaster*> GraphicRaycaster::AllTopmostFirst() {
  std::vector<GraphicRaycaster*> out;
  Runtime* rt = Runtime::CurrentOrNull();
  if (!rt) return out;
  for (GraphicRaycaster* r : rt->GetScene().FindObjectsOfType<GraphicRaycaster>())
    if (r->enabled() && r->canvas() && r->canvas()->IsVisible()) out.push_back(r);
  std::reverse(out.begin(), out.end());  // later in the hierarchy first among equals
  // Must be stable to keep the reversed order among equals: orders A 0, B 5, C 0 reverse to C, B,
  // A and sort to B, C, A.
  std::stable_sort(out.begin(), out.end(), [](GraphicRaycaster* a, GraphicRaycaster* b) {
    return a->canvas()->effectiveSortingOrder() > b->canvas()->effectiveSortingOrder();
  });
  return out;
}

std::vector<Graphic*> GraphicRaycaster::RaycastAll(Vec2 screenPoint) {
  std::vector<Graphic*> out;
  std::vector<GraphicRaycaster*> raycasters;
  std::vector<const Canvas*> canvases;
  for (GraphicRaycaster* r : AllTopmostFirst()) {
    Canvas* c = r->canvas();
    if (!r->isActiveAndEnabled() || !c || !c->IsVisible()) continue;
    raycasters.push_back(r);
    canvases.push_back(c);
  }
  auto hits = HitsOn(canvases, screenPoint);
  // The map has no useful order, so the canvas list supplies it.
  for (const Canvas* c : canvases) {
    const auto& part = hits[c];
    out.insert(out.end(), part.begin(), part.end());
  }
  return out;
}

}  // namespace engine
