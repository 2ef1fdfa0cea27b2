/*
 * Checks the engine's math by what results do, not by stored numbers: Euler angles go to a
 * quaternion and back, points go through a transform and back, and two rotations count as equal
 * when they turn the axes alike. The first tests need no engine state. The TransformTest fixture
 * builds a Runtime, because a transform is reached through an object of its scene. The remaining
 * tests pin down colour parsing, the seeded random generator and the noise function at their
 * limits.
 */
#include "engine/math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/random.h"
#include "engine/runtime.h"

namespace engine {
namespace {

constexpr float kEps = 1e-4f;

::testing::AssertionResult Near(Vec3 a, Vec3 b, float eps = kEps) {
  // Written as "within eps" and not as "not beyond eps", so a NaN in a component makes the
  // comparison false and the check fails.
  if (std::abs(a.x - b.x) <= eps && std::abs(a.y - b.y) <= eps && std::abs(a.z - b.z) <= eps)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.z << ")";
}

// Euler angles compared around the circle (359.99 is next to 0).
::testing::AssertionResult NearAngles(Vec3 a, Vec3 b, float eps) {
  for (float d : {a.x - b.x, a.y - b.y, a.z - b.z}) {
    // The remainder is the distance one way round and 360 minus it the other way. For 359.99
    // against 0, m is 359.99 and the smaller of the two is 0.01.
    float m = std::fmod(std::abs(d), 360.0f);
    if (std::min(m, 360.0f - m) > eps)
      return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                           << b.x << ", " << b.y << ", " << b.z << ")";
  }
  return ::testing::AssertionSuccess();
}

// Two quaternions are the same rotation when they turn every axis alike.
::testing::AssertionResult SameRotation(Quat a, Quat b) {
  // A rotation is fixed by what it does to the three axes. Comparing x, y, z and w instead would
  // reject q against -q, which are the same rotation.
  for (Vec3 v : {Vec3{1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, 0, 1}}) {
    auto r = Near(a.Rotate(v), b.Rotate(v));
    if (!r) return r;
  }
  return ::testing::AssertionSuccess();
}

TEST(Math, EulerAnglesRoundTrip) {
  // Going round the circle, each x here is within 90 degrees of 0 (271 is -89). Beyond that the
  // angles are ambiguous: (120, y, z) is the same rotation as (60, y + 180, z + 180), so the
  // comparison by component could fail on a correct result.
  const Vec3 cases[] = {
      {0, 0, 0},    {30, 0, 0},   {0, 45, 0},    {0, 0, 60},     {10, 20, 30},
      {45, 90, 0},  {60, 200, 5}, {300, 15, 80}, {89, 10, 10},   {271, 359, 1},
      {0, 180, 0},  {20, 0, 270}, {350, 350, 350},
  };
  for (Vec3 e : cases) {
    SCOPED_TRACE(::testing::Message() << e.x << " " << e.y << " " << e.z);
    Quat q = Quat::FromEuler(e);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, kEps);
    Vec3 back = q.ToEuler();
    // These are degrees, and near x = 90 a small rounding error in the quaternion grows into a
    // larger error in the angle, so the tolerance is wider than kEps.
    EXPECT_TRUE(NearAngles(back, e, 2e-2f));
    EXPECT_TRUE(SameRotation(Quat::FromEuler(back), q));
  }
}

// Looking straight down or up (a top-down camera) must give back an equal rotation.
TEST(Math, EulerAnglesAtTheGimbalLockStillDescribeTheSameRotation) {
  for (Vec3 e : {Vec3{90, 0, 0}, Vec3{90, 30, 0}, Vec3{270, 0, 0}, Vec3{90, 10, 20},
                 Vec3{-90, 45, 0}}) {
    SCOPED_TRACE(::testing::Message() << e.x << " " << e.y << " " << e.z);
    Quat q = Quat::FromEuler(e);
    Vec3 back = q.ToEuler();
    EXPECT_TRUE(SameRotation(Quat::FromEuler(back), q));
    // At x = 90 the y and z turns share one axis, so just their combination survives: (90, 10, 20)
    // is the same rotation as (90, 350, 0). The original angles can be expected back only when z
    // was 0, which makes ToEuler put the whole turn into y.
    if (e.z == 0) {
      EXPECT_TRUE(NearAngles(back, e, 1e-2f));
    }
    for (float c : {back.x, back.y, back.z}) {
      // The range is half open: -90 has to come back as 270. A tiny negative angle must not end up
      // as 360 either, which plain float addition of 360 would give.
      EXPECT_GE(c, 0);
      EXPECT_LT(c, 360);
    }
  }
}

TEST(Math, EulerAxesFollowTheSceneConvention) {
  // y turns forward (z) toward right (x); x tips forward down; z turns right toward up.
  EXPECT_TRUE(Near(Quat::FromEuler({0, 90, 0}).Rotate({0, 0, 1}), {1, 0, 0}));
  EXPECT_TRUE(Near(Quat::FromEuler({90, 0, 0}).Rotate({0, 0, 1}), {0, -1, 0}));
  EXPECT_TRUE(Near(Quat::FromEuler({0, 0, 90}).Rotate({1, 0, 0}), {0, 1, 0}));
  // z is applied first, then x, then y.
  Quat composed = Quat::FromEuler({0, 30, 0}) * Quat::FromEuler({40, 0, 0}) *
                  Quat::FromEuler({0, 0, 50});
  // In a product the right-hand factor turns the vector first, so z stands last and y first. The
  // three angles differ and none is 0, so another order would give another rotation.
  EXPECT_TRUE(SameRotation(Quat::FromEuler({40, 30, 50}), composed));
  EXPECT_TRUE(SameRotation(Quat::FromEuler({10, 20, 30}) * Quat::FromEuler({10, 20, 30}).Inverse(),
                           Quat{}));
}

TEST(Math, LookRotationTurnsForwardOntoTheDirection) {
  // The list holds the awkward directions: straight back, almost straight back, straight up and
  // down, and vectors whose length is not 1.
  const Vec3 dirs[] = {{0, 0, 1},  {0, 0, -1}, {1, 0, 0},  {-1, 0, 0},   {0, 1, 0},
                       {0, -1, 0}, {1, 1, 1},  {0, -5, 1}, {-3, 2, -7}, {0.001f, 0, -1}};
  for (Vec3 d : dirs) {
    SCOPED_TRACE(::testing::Message() << d.x << " " << d.y << " " << d.z);
    Quat q = Quat::LookRotation(d);
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, kEps);
    EXPECT_TRUE(Near(q.Rotate({0, 0, 1}), d.Normalized()));
    // Up stays as near the world up as it can: no roll.
    Vec3 right = q.Rotate({1, 0, 0});
    // Close to the vertical the world up is nearly parallel to d and no longer settles where right
    // points. This skips the two vertical directions; (0, -5, 1) has a normalized y of about
    // -0.981 and is still checked.
    if (std::abs(d.Normalized().y) < 0.99f) {
      EXPECT_NEAR(right.y, 0, kEps);
    }
  }
  // A zero vector has no direction. The result must be the identity, not the NaNs a division by
  // its length would give.
  EXPECT_TRUE(SameRotation(Quat::LookRotation({0, 0, 0}), Quat{}));
}

class TransformTest : public ::testing::Test {
 protected:
  Runtime rt{{nullptr, ::testing::TempDir() + "/math", 1}};
  // Members are initialised in the order they are declared, so rt has to stand above this
  // reference.
  Scene& scene = rt.GetScene();
};

TEST_F(TransformTest, NestedRotationAndScaleMapPointsBothWays) {
  auto* grand = scene.CreateObject("Grand");
  grand->transform().SetLocalPosition({10, 0, 0});
  grand->transform().SetLocalEulerAngles({0, 90, 0});  // local z -> world x
  grand->transform().SetLocalScale({2, 2, 2});
  auto* parent = scene.CreateObject("Parent", grand);
  parent->transform().SetLocalPosition({0, 0, 1});  // world (12, 0, 0)
  parent->transform().SetLocalEulerAngles({0, 0, 90});  // local x -> y
  parent->transform().SetLocalScale({1, 3, 1});
  auto* child = scene.CreateObject("Child", parent);
  child->transform().SetLocalPosition({1, 0, 0});

  // Child (1,0,0) in the parent: turned to (0,1,0), plus (0,0,1); in the grand parent: doubled
  // to (0,2,2), turned by (x,y,z)->(z,y,-x) to (2,2,0), plus (10,0,0).
  EXPECT_TRUE(Near(child->transform().position(), {12, 2, 0}));
  // The parent's local (0,0,1) is doubled to (0,0,2), turned to (2,0,0) and moved by (10,0,0).
  EXPECT_TRUE(Near(parent->transform().position(), {12, 0, 0}));
  // Parent local y is scaled by 3, turned to -x, then the grand parent doubles and turns it.
  EXPECT_TRUE(Near(parent->transform().TransformPoint({0, 1, 0}), {12, 0, 6}));

  const Vec3 points[] = {{0, 0, 0}, {1, 2, 3}, {-4, 0.5f, 9}, {12, 2, 0}};
  for (Vec3 world : points) {
    for (GameObject* g : {grand, parent, child}) {
      Vec3 local = g->transform().InverseTransformPoint(world);
      EXPECT_TRUE(Near(g->transform().TransformPoint(local), world, 1e-3f)) << g->name();
    }
  }
  EXPECT_TRUE(Near(child->transform().InverseTransformPoint({12, 2, 0}), {0, 0, 0}));
  // Scales multiply along the chain in the child's own axes: (1,1,1) by (1,3,1) by (2,2,2). The
  // turns in between do not swap the components.
  EXPECT_TRUE(Near(child->transform().lossyScale(), {2, 6, 2}));
  EXPECT_TRUE(SameRotation(child->transform().rotation(),
                           Quat::FromEuler({0, 90, 0}) * Quat::FromEuler({0, 0, 90})));

  // Setting a world position and rotation lands exactly there.
  child->transform().SetPosition({-1, 5, 7});
  EXPECT_TRUE(Near(child->transform().position(), {-1, 5, 7}, 1e-3f));
  Quat want = Quat::FromEuler({10, 20, 30});
  child->transform().SetRotation(want);
  EXPECT_TRUE(SameRotation(child->transform().rotation(), want));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPlaceOnlyWhenAsked) {
  auto* parent = scene.CreateObject("Parent");
  parent->transform().SetLocalPosition({5, 1, 0});
  parent->transform().SetLocalEulerAngles({0, 45, 30});
  parent->transform().SetLocalScale({2, 0.5f, 4});
  auto* other = scene.CreateObject("Other");
  other->transform().SetLocalPosition({-3, 0, 2});
  other->transform().SetLocalEulerAngles({0, 180, 0});

  auto* a = scene.CreateObject("A");
  a->transform().SetLocalPosition({1, 2, 3});
  a->transform().SetLocalEulerAngles({0, 10, 0});
  // Read before the first SetParent, while A is still a root, so it is the value that the move
  // must preserve.
  Quat worldRot = a->transform().rotation();
  a->SetParent(parent, true);
  EXPECT_TRUE(Near(a->transform().position(), {1, 2, 3}, 1e-3f));
  EXPECT_TRUE(SameRotation(a->transform().rotation(), worldRot));
  a->SetParent(other, true);  // from one parent to another
  EXPECT_TRUE(Near(a->transform().position(), {1, 2, 3}, 1e-3f));
  a->SetParent(nullptr, true);
  EXPECT_TRUE(Near(a->transform().position(), {1, 2, 3}, 1e-3f));
  // Without a parent the local and world positions are the same thing, so the local values must
  // have been worked out anew.
  EXPECT_TRUE(Near(a->transform().localPosition(), {1, 2, 3}, 1e-3f));

  auto* b = scene.CreateObject("B");
  b->transform().SetLocalPosition({1, 2, 3});
  b->SetParent(other, false);  // keeps its local values instead
  EXPECT_TRUE(Near(b->transform().localPosition(), {1, 2, 3}));
  // Half a turn about y takes (1,2,3) to (-1,2,-3), and the parent's (-3,0,2) is added.
  EXPECT_TRUE(Near(b->transform().position(), {-4, 2, -1}));
}

TEST_F(TransformTest, LookAtPointsForwardAtTheTarget) {
  auto* parent = scene.CreateObject("Parent");
  parent->transform().SetLocalEulerAngles({0, 70, 0});
  auto* eye = scene.CreateObject("Eye", parent);
  eye->transform().SetPosition({0, 10, -10});
  eye->transform().LookAt({0, 0, 0});
  EXPECT_TRUE(Near(eye->transform().forward(), Vec3{0, -1, 1}.Normalized()));
  // The parent's turn of 70 degrees must not bend the step: world x goes from 0 to 1 and the other
  // two stay.
  eye->transform().Translate({1, 0, 0});
  EXPECT_TRUE(Near(eye->transform().position(), {1, 10, -10}, 1e-3f));
}

TEST(Math, ColorFromHex) {
  struct Case {
    const char* hex;
    Color expected;
  };
  // Magenta is the answer to text that cannot be read as a colour: no leading #, a wrong number of
  // digits, a digit that is not hex, empty or null. Six digits mean an alpha of 1; an eighth-digit
  // form carries its own, so 80 gives 128 / 255.
  const Color magenta{1, 0, 1, 1};
  const Case cases[] = {
      {"#ff0000", {1, 0, 0, 1}},   {"#00FF0080", {0, 1, 0, 128 / 255.f}},
      {"#000000", {0, 0, 0, 1}},   {"ff0000", magenta},
      {"#ff00", magenta},          {"#gg0000", magenta},
      {"", magenta},               {nullptr, magenta},
  };
  for (const Case& c : cases) {
    Color got = Color::FromHex(c.hex);
    SCOPED_TRACE(c.hex ? c.hex : "null");
    EXPECT_NEAR(got.r, c.expected.r, 1e-6f);
    EXPECT_NEAR(got.g, c.expected.g, 1e-6f);
    EXPECT_NEAR(got.b, c.expected.b, 1e-6f);
    EXPECT_NEAR(got.a, c.expected.a, 1e-6f);
  }
}

TEST(Math, RandomStaysInItsRangeAndRepeatsWithTheSeed) {
  // Two generators with one seed run side by side, and the second must repeat the integers of the
  // first.
  Random a(42), b(42);
  for (int i = 0; i < 1000; ++i) {
    int n = a.Range(-3, 4);
    EXPECT_GE(n, -3);
    EXPECT_LT(n, 4);
    EXPECT_EQ(n, b.Range(-3, 4));
    float f = a.Range(2.0f, 2.5f);
    EXPECT_GE(f, 2.0f);
    EXPECT_LE(f, 2.5f);
    // The value is thrown away, but the draw is needed: it keeps b at the same place in the
    // sequence as a, or the next integers would not match.
    b.Range(2.0f, 2.5f);
  }
  // An empty or reversed range gives its first bound. Otherwise the upper bound is excluded for
  // integers, while floats may reach it.
  EXPECT_EQ(a.Range(5, 5), 5);
  EXPECT_EQ(a.Range(5, 2), 5);
  EXPECT_EQ(a.Range(1.5f, 1.5f), 1.5f);
}

TEST(Math, PerlinNoiseIsSmoothAndInRange) {
  for (float x = -20; x < 20; x += 0.37f)
    for (float y = -20; y < 20; y += 0.41f) {
      float n = PerlinNoise(x, y);
      EXPECT_GE(n, 0);
      EXPECT_LE(n, 1);
      // Moving x by 0.001 may change the noise by less than 0.01, so a jump at a cell border shows
      // up as a failure.
      EXPECT_LT(std::abs(PerlinNoise(x + 0.001f, y) - n), 0.01f);
    }
  EXPECT_EQ(PerlinNoise(3.3f, 4.4f), PerlinNoise(3.3f, 4.4f));
  EXPECT_NE(PerlinNoise(0.5f, 0.5f), PerlinNoise(10.5f, 3.5f));
}

}  // namespace
}  // namespace engine
