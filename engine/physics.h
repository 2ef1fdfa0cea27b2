#pragma once
// Box colliders and ray casts against the current scene.
#include <limits>
#include <vector>

#include "engine/object.h"

namespace engine {

struct Ray {
  Vec3 origin;
  Vec3 direction{0, 0, 1};  // unit length
  Ray() = default;
  Ray(Vec3 o, Vec3 d) : origin(o), direction(d.Normalized()) {}
  Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

class BoxCollider;

struct RaycastHit {
  Vec3 point;
  Vec3 normal;
  float distance = 0;
  BoxCollider* collider = nullptr;
  GameObject* gameObject() const;
  Transform* transform() const;
};

// An axis-aligned box in the object's local space; rotation and scale come from its transform.
class BoxCollider : public Component {
 public:
  Vec3 center{};
  Vec3 size{1, 1, 1};

  // Ray against this box alone, ignoring the enabled flag and the layer. A ray that starts
  // inside the box does not hit it (as usual for ray casts).
  bool Raycast(const Ray& ray, float maxDistance, RaycastHit* hit) const;
};

class Physics {
 public:
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();
  static constexpr int kAllLayers = ~0;

  // Nearest hit among the enabled colliders of active objects in the current scene whose
  // layer bit (1 << layer) is in layerMask. Equal distances: the first in scene order wins.
  static bool Raycast(const Ray& ray, float maxDistance = kInfinity, int layerMask = kAllLayers,
                      RaycastHit* hit = nullptr);
  static bool Raycast(const Ray& ray, RaycastHit* hit, float maxDistance = kInfinity,
                      int layerMask = kAllLayers) {
    return Raycast(ray, maxDistance, layerMask, hit);
  }
  // Every hit, nearest first.
  static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = kInfinity,
                                            int layerMask = kAllLayers);
};

}  // namespace engine
