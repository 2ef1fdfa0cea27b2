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
};

}  // namespace Tillwright::Desktop
