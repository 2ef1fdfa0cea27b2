/*
 * Casts rays at box colliders in a live scene and compares the object hit, its distance, point and
 * normal with values worked out by hand. Box() fills the scene of the fixture's runtime and the
 * cast then runs through the static Physics calls, which are handed no scene, so that runtime has
 * to be alive. Nothing here ticks the runtime: a cast has to see positions, layers, scales and
 * enabled flags as soon as they are set.
 */
#include "engine/physics.h"

#include <gtest/gtest.h>

#include "engine/runtime.h"

namespace engine {
namespace {

// A row of boxes along +z, cast at from the origin.
class PhysicsTest : public ::testing::Test {
 protected:
  Runtime rt{{nullptr, ::testing::TempDir() + "/physics", 1}};
  // The collider keeps its default size, and the expected values count on a cube of side 1 about
  // the object's position: a box at z 10 has its near face at z 9.5.
  BoxCollider* Box(const char* name, Vec3 pos, int layer = 0) {
    GameObject* go = rt.GetScene().CreateObject(name);
    go->transform().SetPosition(pos);
    go->SetLayer(layer);
    return go->AddComponent<BoxCollider>();
  }
  // A miss comes back as "-", so that a table row can expect one like any other name.
  std::string HitName(Ray ray, float maxDistance = Physics::kInfinity,
                      int mask = Physics::kAllLayers) {
    RaycastHit hit;
    if (!Physics::Raycast(ray, maxDistance, mask, &hit)) return "-";
    return hit.gameObject()->name();
  }
};

TEST_F(PhysicsTest, NearestEnabledActiveColliderInTheMaskWins) {
  BoxCollider* far = Box("far", {0, 0, 10});
  BoxCollider* near = Box("near", {0, 0, 5});
  Box("side", {5, 0, 5});
  Box("ui", {0, 0, 3}, 5);
  const Ray forward({0, 0, 0}, {0, 0, 1});
  const int noUi = ~(1 << 5);

  struct Case {
    const char* what;
    std::function<void()> setup;
    Ray ray;
    float maxDistance;
    int mask;
    const char* expected;
  };
  // With "ui" masked out, the nearest face on the forward ray is that of "near" at z 4.5, which is
  // why a range of 4 finds nothing. The "sideways" and "start inside" rays begin at the centre of
  // "near", and a box that holds the start is not reported: they go on to "side" and to "far".
  const Case cases[] = {
      {"nearest in mask", [] {}, forward, 100, noUi, "near"},
      {"every layer", [] {}, forward, 100, Physics::kAllLayers, "ui"},
      {"miss", [] {}, Ray({0, 3, 0}, {0, 0, 1}), 100, noUi, "-"},
      {"sideways", [] {}, Ray({0, 0, 5}, {1, 0, 0}), 100, noUi, "side"},
      {"too short", [] {}, forward, 4, noUi, "-"},
      {"disabled collider", [&] { near->SetEnabled(false); }, forward, 100, noUi, "far"},
      {"inactive object", [&] { near->gameObject()->SetActive(false); }, forward, 100, noUi, "far"},
      {"only far layer", [&] { far->gameObject()->SetLayer(9); }, forward, 100, 1 << 9, "far"},
      {"start inside", [] {}, Ray({0, 0, 5}, {0, 0, 1}), 100, noUi, "far"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The rows share the same colliders, so whatever an earlier setup switched off or moved to
    // another layer is put back before the next setup runs.
    near->SetEnabled(true);
    near->gameObject()->SetActive(true);
    far->gameObject()->SetLayer(0);
    c.setup();
    EXPECT_EQ(HitName(c.ray, c.maxDistance, c.mask), c.expected);
  }
}

TEST_F(PhysicsTest, HitPointNormalAndDistance) {
  Box("box", {0, 0, 10});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(Ray({0, 0.2f, 0}, {0, 0, 1}), &hit));
  EXPECT_NEAR(hit.distance, 9.5f, 1e-4f);
  EXPECT_NEAR(hit.point.z, 9.5f, 1e-4f);
  // The normal points out of the face that was hit, back towards the start of the ray.
  EXPECT_NEAR(hit.normal.z, -1, 1e-4f);
}

TEST_F(PhysicsTest, RotatedScaledAndOffsetBoxes) {
  // A plank 6 long on x, turned 90 degrees about y: it now runs along z.
  BoxCollider* plank = Box("plank", {0, 0, 0});
  plank->gameObject()->transform().SetLocalScale({6, 1, 1});
  plank->gameObject()->transform().SetEulerAngles({0, 90, 0});
  // Under a scaled parent, with a centre offset in local units.
  GameObject* parent = rt.GetScene().CreateObject("parent");
  parent->transform().SetLocalScale({2, 2, 2});
  parent->transform().SetPosition({20, 0, 0});
  GameObject* child = rt.GetScene().CreateObject("child", parent);
  auto* offset = child->AddComponent<BoxCollider>();
  // The parent's scale applies to the offset and the size alike: 3 * 2 = 6, and the box spans z 5
  // to 7 with its top at y 1. A ray down from y 10 thus travels 9 at z 6.9 and misses at z 4.9.
  offset->center = {0, 0, 3};  // world z 6, world size 2

  struct Case {
    Ray ray;
    const char* expected;
    float distance;
  } cases[] = {
      {Ray({-5, 0, 2.9f}, {1, 0, 0}), "plank", 4.5f},  // 2.9 is within the turned plank's +-3
      {Ray({-5, 0, 3.1f}, {1, 0, 0}), "-", 0},
      {Ray({-5, 0, 0}, {1, 0, 0}), "plank", 4.5f},    // half width 0.5 on the turned x axis
      {Ray({20, 10, 6.9f}, {0, -1, 0}), "child", 9},   // parent scale doubles the box
      {Ray({20, 10, 4.9f}, {0, -1, 0}), "-", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    RaycastHit hit;
    bool got = Physics::Raycast(c.ray, 100, Physics::kAllLayers, &hit);
    EXPECT_EQ(got ? hit.gameObject()->name() : "-", c.expected);
    // The distance in the "-" rows is a filler and is not compared.
    if (got) {
      EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    }
  }
}

TEST_F(PhysicsTest, RaycastAllIsSortedNearestFirst) {
  // Created out of distance order, so that hits returned in creation order would fail.
  Box("c", {0, 0, 9});
  Box("a", {0, 0, 3});
  Box("b", {0, 0, 6});
  auto hits = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].gameObject()->name(), "a");
  EXPECT_EQ(hits[1].gameObject()->name(), "b");
  EXPECT_EQ(hits[2].gameObject()->name(), "c");
}

}  // namespace
}  // namespace engine
