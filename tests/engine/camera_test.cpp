/*
 * Checks the camera's conversions between world, viewport, screen and ray, then the choice of the
 * main camera and the finger movement built on those conversions. Each test places cameras in the
 * fixture's runtime and compares points with values worked out by hand or sent there and back.
 * Screen size and main camera follow the current runtime, so two tests open a second one inside
 * the first and check what it sees.
 */
#include "engine/camera.h"

#include <gtest/gtest.h>

#include "engine/fingers.h"
#include "engine/pointer.h"
#include "engine/runtime.h"

namespace engine {
namespace {

// Uses EXPECT for each component, so one failure still shows the other two. The same tolerance
// serves pixels and world units.
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public ::testing::Test {
 protected:
  Runtime rt{{nullptr, ::testing::TempDir() + "/camera", 1}};
  // The scene owns the camera and frees it with the runtime, so tests hold plain pointers. A field
  // of view of 50 gives the half angle of 25 degrees used in the finger test.
  Camera* Make(bool ortho, Vec3 pos, Vec3 lookAt) {
    GameObject* go = rt.GetScene().CreateObject("Cam");
    go->transform().SetPosition(pos);
    go->transform().LookAt(lookAt);
    auto* cam = go->AddComponent<Camera>();
    cam->orthographic = ortho;
    cam->orthographicSize = 6;
    cam->fieldOfView = 50;
    return cam;
  }
};

TEST_F(CameraTest, KnownPointsOnAnAxisAlignedCamera) {
  Camera* ortho = Make(true, {0, 0, 0}, {0, 0, 1});
  ortho->orthographicSize = 5;
  // The orthographic size is half the height of the view. On the 1080 by 1920 screen the half
  // width is 5 * 0.5625 = 2.8125.
  float halfW = 5 * 1080.f / 1920.f;
  ExpectNear(ortho->WorldToViewportPoint({0, 0, 10}), {0.5f, 0.5f, 10});
  ExpectNear(ortho->WorldToViewportPoint({halfW, 5, 3}), {1, 1, 3});
  // Screen has its origin top-left: the top-right corner of the view is (1080, 0).
  ExpectNear(ortho->WorldToScreenPoint({halfW, 5, 3}), {1080, 0, 3});
  ExpectNear(ortho->WorldToScreenPoint({-halfW, -5, 3}), {0, 1920, 3});

  Camera* persp = Make(false, {0, 0, 0}, {0, 0, 1});
  // At 90 degrees half the view's height equals the depth. A point at y 5 is on the top edge at
  // depth 5, and at depth 10 it is at 0.5 + 5 / 20 = 0.75.
  persp->fieldOfView = 90;
  ExpectNear(persp->WorldToViewportPoint({0, 5, 5}), {0.5f, 1, 5});
  ExpectNear(persp->WorldToViewportPoint({0, 5, 10}), {0.5f, 0.75f, 10});
}

TEST_F(CameraTest, RoundTripsForBothProjections) {
  // The points all lie in front of both cameras, which the check on the ray's direction below
  // needs.
  const Vec3 points[] = {{0, 0, 0}, {3, 0, 2}, {-4, 1, 7}, {2.5f, -1, -3}};
  for (bool ortho : {true, false}) {
    SCOPED_TRACE(ortho ? "orthographic" : "perspective");
    Camera* cam = Make(ortho, {1, 12, -9}, {0, 0, 1});
    for (Vec3 w : points) {
      Vec3 vp = cam->WorldToViewportPoint(w);
      // The z of a viewport or screen point is its depth. Without it the way back could not tell
      // which point along the ray was meant.
      ExpectNear(cam->ViewportToWorldPoint(vp), w);
      Vec3 s = cam->WorldToScreenPoint(w);
      ExpectNear(cam->ScreenToWorldPoint(s), w);
      // The ray through the screen point passes through the world point.
      Ray r = cam->ScreenPointToRay({s.x, s.y});
      // Projects the world point onto the ray. The distance fits GetPoint only if the direction
      // has length one, so this checks that as well.
      float along = Vec3::Dot(w - r.origin, r.direction);
      ExpectNear(r.GetPoint(along), w);
      EXPECT_GT(along, 0);
    }
  }
}

TEST_F(CameraTest, ScreenSizeSetsAspectAndIsPerRuntime) {
  Camera* cam = Make(true, {0, 0, 0}, {0, 0, 1});
  // The camera exists before the size changes, so its aspect must follow the screen and not be
  // fixed at creation.
  Screen::SetSize(540, 960);
  EXPECT_FLOAT_EQ(cam->aspect(), 0.5625f);
  ExpectNear(cam->WorldToScreenPoint({0, 0, 5}), {270, 480, 5});
  Screen::SetSize(1000, 1000);
  EXPECT_FLOAT_EQ(cam->aspect(), 1);
  {
    // The inner runtime starts at the default size. Once it closes, the outer size of 1000 by 1000
    // must be back.
    Runtime other({nullptr, ::testing::TempDir() + "/camera2", 1});
    EXPECT_EQ(Screen::size(), Vec2(1080, 1920));
  }
  EXPECT_EQ(Screen::size(), Vec2(1000, 1000));
}

TEST_F(CameraTest, MainIsTaggedOrExplicitAndNeverStale) {
  Camera* a = Make(true, {}, {0, 0, 1});
  Camera* b = Make(true, {}, {0, 0, 1});
  // With two cameras but neither tagged nor set, there is no main one.
  EXPECT_EQ(Camera::main(), nullptr);
  b->gameObject()->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), b);
  Camera::SetMain(a);
  EXPECT_EQ(Camera::main(), a);
  // A disabled explicit camera gives way to the tagged one.
  a->SetEnabled(false);
  EXPECT_EQ(Camera::main(), b);
  // Enabled again first, so that the fallback checked next comes from the destruction and not from
  // the disabled state.
  a->SetEnabled(true);
  rt.GetScene().Destroy(a->gameObject());
  rt.GetScene().FlushDestroyed();
  EXPECT_EQ(Camera::main(), b);
  {
    Runtime other({nullptr, ::testing::TempDir() + "/camera3", 1});
    EXPECT_EQ(Camera::main(), nullptr);
  }
}

TEST_F(CameraTest, FingerDragBecomesWorldMovementAtDepth) {
  Camera* cam = Make(false, {0, 10, 0}, {0, 0, 0.0001f});  // looking straight down
  // Sets an exact 90 degrees. The LookAt target above is a hair off the vertical, because a view
  // direction parallel to the up axis leaves the roll undefined.
  cam->transform().SetEulerAngles({90, 0, 0});
  Pointer& p = Pointer::Current();
  p.QueuePress({540, 960});
  // Queued pointer events take effect in a tick, so each step of the drag needs its own.
  rt.Tick(1 / 60.f);
  EXPECT_EQ(Fingers::ScreenDelta(), Vec2(0, 0));  // a press never jumps
  p.QueueMove({640, 960});
  rt.Tick(1 / 60.f);
  EXPECT_EQ(Fingers::ScreenDelta(), Vec2(100, 0));
  Vec3 d = Fingers::WorldDelta(*cam, 10);
  // 100 px right at depth 10 is 100 * (2 * 10 * tan 25deg / 1920) world units along +x.
  EXPECT_NEAR(d.x, 100 * 2 * 10 * std::tan(25 * kDeg2Rad) / 1920, 1e-3f);
  EXPECT_NEAR(d.y, 0, 1e-4f);
  // On the ground plane, from 10 units above, the same movement.
  Vec3 g = Fingers::ScreenToWorldDeltaOnPlane(*cam, {540, 960}, {640, 960}, 0);
  // The camera stands at height 10 and the plane at 0, which makes the depth 10 here too. Both
  // ways give about 0.486 units.
  ExpectNear(g, d);
  p.QueueRelease();
  rt.Tick(1 / 60.f);
  rt.Tick(1 / 60.f);
  EXPECT_EQ(Fingers::Count(), 0);
  // With no finger down the movement is zero, not the last one seen.
  ExpectNear(Fingers::WorldDelta(*cam, 10), {0, 0, 0});
}

}  // namespace
}  // namespace engine
