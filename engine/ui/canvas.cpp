/*
 * Finds the outermost canvas above an object and derives scale, size and draw order from it. The
 * root and the scale are cached in mutable fields, so const getters write to them. The root is
 * looked up again when the scene's layout epoch changes, the scale when one of its inputs does.
 */
#include "engine/ui/canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/runtime.h"
#include "engine/ui/rect_transform.h"

namespace engine {

void Canvas::Awake() { RectTransform::Ensure(*gameObject()); }

Canvas* Canvas::rootCanvas() const {
  const Scene* scene = gameObject()->scene();
  const long long epoch = scene ? scene->LayoutEpoch(*gameObject()) : -1;
  // Without a scene there is no epoch to trust, so the walk runs on every call.
  if (!scene || epoch != rootEpoch_) {
    Canvas* top = const_cast<Canvas*>(this);
    // Goes on past the first match, so the outermost canvas wins, even a disabled one.
    for (GameObject* g = gameObject()->parent(); g; g = g->parent())
      if (auto* c = g->GetComponent<Canvas>()) top = c;
    root_ = top;
    rootEpoch_ = epoch;
  }
  return root_;
}

bool Canvas::isRootCanvas() const { return rootCanvas() == this; }

float Canvas::scaleFactor() const {
  const Canvas* root = rootCanvas();
  const ScaleInputs in{root, Screen::size(), root->referenceResolution, root->matchWidthOrHeight};
  if (in == scaleInputs_) return scale_;
  const Vec2 ref = in.reference;
  float scale = 1;
  if (ref.x > 0 && ref.y > 0) {
    float lw = std::log2(in.screen.x / ref.x);
    float lh = std::log2(in.screen.y / ref.y);
    // In log space opposite ratios cancel: width ratio 2 and height ratio 0.5 give 1 and -1, so
    // match 0.5 yields scale 1.
    scale = std::exp2(Lerp(lw, lh, Clamp01(in.match)));
  }
  scaleInputs_ = in;
  return scale_ = scale;
}

Vec2 Canvas::size() const { return Screen::size() / scaleFactor(); }

Vec2 Canvas::ScreenToCanvasPoint(Vec2 screen) const { return screen / scaleFactor(); }
Vec2 Canvas::CanvasToScreenPoint(Vec2 p) const { return p * scaleFactor(); }

int Canvas::effectiveSortingOrder() const {
  if (overrideSorting) return sortingOrder;
  // The nearest overriding ancestor wins over those further up.
  for (GameObject* g = gameObject()->parent(); g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>(); c && c->overrideSorting) return c->sortingOrder;
  return rootCanvas()->sortingOrder;
}

bool Canvas::IsVisible() const {
  if (!isActiveAndEnabled()) return false;
  for (GameObject* g = gameObject()->parent(); g; g = g->parent())
    if (auto* c = g->GetComponent<Canvas>(); c && !c->enabled()) return false;
  return true;
}

std::vector<Canvas*> Canvas::AllTopmostFirst() {
  Runtime* rt = Runtime::CurrentOrNull();
  if (!rt) return {};
  return TopmostFirst(rt->GetScene().FindObjectsOfType<Canvas>());
}

std::vector<Canvas*> Canvas::TopmostFirst(const std::vector<Canvas*>& canvases) {
  std::vector<Canvas*> out;
  for (Canvas* c : canvases)
    if (c->isRootCanvas() && c->IsVisible()) out.push_back(c);
  std::reverse(out.begin(), out.end());  // later in the hierarchy first among equals
  // Stability keeps the reversed order among equal sorting orders.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
    return a->sortingOrder > b->sortingOrder;
  });
  return out;
}

}  // namespace engine
