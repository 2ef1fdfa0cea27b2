/*
 * Combines the canvas groups on an object and its ancestors: alphas multiply, flags must all be
 * true. With no group the result is 1 or true.
 */
#include "engine/ui/canvas_group.h"

namespace engine {
namespace {
template <typename Fn>
void ForEachGroup(const GameObject* go, Fn&& fn) {
  for (const GameObject* g = go; g; g = g->parent()) {
    bool stop = false;
    g->EachComponent<CanvasGroup>([&](const CanvasGroup& cg) {
      // A disabled group neither counts nor stops the walk.
      if (!cg.enabled()) return;
      fn(cg);
      stop = stop || cg.ignoreParentGroups;
    });
    // Tested after the whole object, so its other groups still count.
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha(const GameObject* go) {
  float a = 1;
  ForEachGroup(go, [&](const CanvasGroup& cg) { a *= Clamp01(cg.alpha); });
  return a;
}

bool CanvasGroup::EffectiveInteractable(const GameObject* go) {
  bool v = true;
  ForEachGroup(go, [&](const CanvasGroup& cg) { v = v && cg.interactable; });
  return v;
}

bool CanvasGroup::EffectiveBlocksRaycasts(const GameObject* go) {
  bool v = true;
  ForEachGroup(go, [&](const CanvasGroup& cg) { v = v && cg.blocksRaycasts; });
  return v;
}

}  // namespace engine
