#include "engine/physics.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"

namespace engine {

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }
Transform* RaycastHit::transform() const {
  return collider ? &collider->gameObject()->transform() : nullptr;
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit* hit) const {
  if (!gameObject()) return false;
  const Transform& t = transform();
  Vec3 scale = t.lossyScale();
  if (std::abs(scale.x) < 1e-9f || std::abs(scale.y) < 1e-9f || std::abs(scale.z) < 1e-9f)
    return false;  // flattened box: nothing to hit
  Vec3 dir = ray.direction.Normalized();
  if (dir.SqrLength() < 0.5f) return false;
  // The local image of the world ray keeps the same parameter, so t below is a world distance.
  Vec3 o = t.InverseTransformPoint(ray.origin);
  Vec3 d = t.InverseTransformPoint(ray.origin + dir) - o;
  o -= center;
  const float lo[3] = {-std::abs(size.x) * 0.5f, -std::abs(size.y) * 0.5f, -std::abs(size.z) * 0.5f};
  const float os[3] = {o.x, o.y, o.z};
  const float ds[3] = {d.x, d.y, d.z};
  float tmin = -Physics::kInfinity, tmax = Physics::kInfinity;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(ds[i]) < 1e-12f) {
      if (os[i] < lo[i] || os[i] > -lo[i]) return false;
      continue;
    }
    float t1 = (lo[i] - os[i]) / ds[i], t2 = (-lo[i] - os[i]) / ds[i];
    float s = -1;  // entering through the low face
    if (t1 > t2) {
      std::swap(t1, t2);
      s = 1;
    }
    if (t1 > tmin) {
      tmin = t1;
      axis = i;
      sign = s;
    }
    tmax = std::min(tmax, t2);
    if (tmin > tmax) return false;
  }
  if (axis < 0 || tmin < 0 || tmin > maxDistance) return false;
  if (hit) {
    Vec3 n{axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0};
    // Normals take the inverse scale so they stay perpendicular on stretched boxes.
    Vec3 ns{n.x / scale.x, n.y / scale.y, n.z / scale.z};
    hit->distance = tmin;
    hit->point = ray.origin + dir * tmin;
    hit->normal = t.rotation().Rotate(ns).Normalized();
    hit->collider = const_cast<BoxCollider*>(this);
  }
  return true;
}

namespace {
bool InMask(const GameObject* g, int layerMask) {
  int layer = g->layer();
  return layer >= 0 && layer < 32 && (layerMask & (1 << layer)) != 0;
}

// The colliders' registry, not a walk of the scene; ties in distance go to the collider
// earlier in the hierarchy, as a walk would have found them.
template <typename Fn>
void ForEachCandidate(int layerMask, Fn&& fn) {
  Runtime* rt = Runtime::CurrentOrNull();
  if (!rt) return;
  rt->GetScene().ForEachOfType<BoxCollider>([&](BoxCollider* c) {
    if (c->enabled() && Scene::Listed(c, false) && InMask(c->gameObject(), layerMask)) fn(c);
  });
}

bool Nearer(const RaycastHit& a, const RaycastHit& b) {
  if (a.distance != b.distance) return a.distance < b.distance;
  return Scene::ComponentPrecedes(a.collider, b.collider);
}
}  // namespace

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit* hit) {
  RaycastHit best;
  bool found = false;
  ForEachCandidate(layerMask, [&](BoxCollider* c) {
    RaycastHit h;
    if (c->Raycast(ray, maxDistance, &h) && (!found || Nearer(h, best))) {
      best = h;
      found = true;
    }
  });
  if (found && hit) *hit = best;
  return found;
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
  std::vector<RaycastHit> out;
  ForEachCandidate(layerMask, [&](BoxCollider* c) {
    RaycastHit h;
    if (c->Raycast(ray, maxDistance, &h)) out.push_back(h);
  });
  std::sort(out.begin(), out.end(), Nearer);
  return out;
}

}  // namespace engine
