#pragma once
// Every component of a type in the scene, active or not, in hierarchy order: kept while the
// scene's order stands (Scene::OrderEpoch) instead of searching the scene every frame.
#include <vector>

#include "engine/scene.h"

namespace Tillwright::Desktop {

template <typename T>
struct InOrder {
  std::vector<T*> all;
  long long epoch = -1;
  const std::vector<T*>& Of(const engine::Scene& scene) {
    if (epoch != scene.OrderEpoch()) {
      all = scene.FindObjectsOfType<T>(true);
      epoch = scene.OrderEpoch();
    }
    return all;
  }

  // Those of them that count as active now (Scene::Listed), kept while the scene's activity
  // stands too: a frame need not visit every inactive object's ancestors.
  std::vector<T*> active;
  long long activeOrder = -1, activeActivity = -1;
  const std::vector<T*>& Active(const engine::Scene& scene) {
    if (activeOrder != scene.OrderEpoch() || activeActivity != scene.ActivityEpoch()) {
      active.clear();
      for (T* c : Of(scene))
        if (engine::Scene::Listed(c, false)) active.push_back(c);
      activeOrder = scene.OrderEpoch();
      activeActivity = scene.ActivityEpoch();
    }
    return active;
  }
};

}  // namespace Tillwright::Desktop
