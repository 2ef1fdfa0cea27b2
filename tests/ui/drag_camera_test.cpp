/*
 * Drives the farm and field drag cameras with a simulated finger and checks where the camera ends
 * up. Both move against the finger over the ground and stop at their limits; the field camera also
 * holds a fixed x. Drag feeds pointer moves to the runtime frame by frame and lets the caller
 * check after each one, so a limit broken midway is noticed too. The farm camera is also shown to
 * stay still before HandleGameStarted, after a press that began on the UI and while an object is
 * dragged.
 */
#include "ui/drag_camera.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/camera.h"
#include "engine/pointer.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/physics.h"
#include "ui/clickable.h"
#include "ui/input_scene.h"

namespace Tillwright::Manager {
namespace {

using engine::Vec2;
using engine::Vec3;

constexpr float kDt = 1 / 60.f;
// The middle of a 1080 by 1920 screen. Its height shows twice the orthographic size, so 1920 / (2
// * 5) gives the 192 below.
constexpr Vec2 kCentre{540, 960};
// The test camera looks straight down with orthographic size 5: 192 pixels per world unit.
constexpr float kPixelsPerUnit = 192;

class DragCameraTest : public ::testing::Test {
 protected:
  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/drag_camera", 1}};
  engine::GameObject* camObj = nullptr;

  void SetUp() override {
    camObj = rt.GetScene().CreateObject("Camera");
    camObj->transform().SetEulerAngles({90, 0, 0});
    auto* cam = camObj->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;
  }
  // A camera stays where the last drag left it, so a drag that is measured starts from here.
  void Reset() { camObj->transform().SetPosition({0, 20, 0}); }

  // Drags the finger from the centre by the offset in ten steps; calls check after each frame.
  template <typename Check>
  void Drag(Vec2 offset, Check check) {
    engine::Pointer::Current().QueuePress(kCentre);
    rt.Tick(kDt);
    for (int i = 1; i <= 10; ++i) {
      engine::Pointer::Current().QueueMove(kCentre + offset * (i / 10.0f));
      rt.Tick(kDt);
      check();
    }
    // The last check runs two frames after the release, so a camera that slid on past its limit
    // would be caught.
    engine::Pointer::Current().QueueRelease();
    rt.Tick(kDt);
    rt.Tick(kDt);
    check();
  }
  Vec3 Position() const { return camObj->transform().position(); }
};

TEST_F(DragCameraTest, FarmCameraFollowsTheFingerWithinItsBounds) {
  auto* drag = camObj->AddComponent<FarmDragCamera>();
  drag->MinXPosition = -3;
  drag->MaxXPosition = 3;
  drag->MinZPosition = -2;
  drag->MaxZPosition = 4;
  drag->HandleGameStarted();

  struct Case {
    const char* what;
    Vec2 finger;  // screen pixels, y down
    Vec3 expected;
  } cases[] = {
      {"one unit left moves the camera one unit right", {-kPixelsPerUnit, 0}, {1, 20, 0}},
      {"far right stops at the low x", {1500, 0}, {-3, 20, 0}},
      {"far up and left stops in the corner", {-1500, -1500}, {3, 20, -2}},
      {"far down stops at the high z", {0, 2500}, {0, 20, 4}},
  };
  // Far right is 1500 / 192, about 7.8 units, which would put x at -7.8; the limit makes it -3.
  // Far down is about 13 units and ends at z 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Drag(c.finger, [&] {
      Vec3 p = Position();
      ASSERT_GE(p.x, -3);
      ASSERT_LE(p.x, 3);
      ASSERT_GE(p.z, -2);
      ASSERT_LE(p.z, 4);
    });
    EXPECT_NEAR(Position().x, c.expected.x, 1e-3f);
    EXPECT_NEAR(Position().y, c.expected.y, 1e-3f);
    EXPECT_NEAR(Position().z, c.expected.z, 1e-3f);
  }
}

TEST_F(DragCameraTest, FieldCameraKeepsItsXAndStaysInItsZRange) {
  auto* drag = camObj->AddComponent<FieldDragCamera>();
  drag->LockedXPosition = 1.5f;
  drag->MinZPosition = -1;
  drag->MaxZPosition = 6;
  drag->HandleGameStarted();

  struct Case {
    const char* what;
    // The sideways part is there to show that it does not move x.
    Vec2 finger;
    float expectedZ;
  } cases[] = {
      {"two units up stops at the low z", {300, -2 * kPixelsPerUnit}, -1},
      {"one unit down moves it one unit on", {-300, kPixelsPerUnit}, 1},
      {"far down stops at the level's limit", {800, 3000}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    Drag(c.finger, [&] {
      // Reset puts x at 0, so the camera has to bring it back to the locked 1.5 by the first
      // checked frame.
      ASSERT_FLOAT_EQ(Position().x, 1.5f);
      ASSERT_GE(Position().z, -1);
      ASSERT_LE(Position().z, 6);
    });
    EXPECT_NEAR(Position().z, c.expectedZ, 1e-3f);
  }

  // The level may shorten the range.
  drag->SetAxisLimits(2);
  Reset();
  Drag({0, 3000}, [] {});
  EXPECT_NEAR(Position().z, 2, 1e-3f);
}

TEST_F(DragCameraTest, StillBeforePlayForPressesBegunOnTheUiAndWhileAnObjectIsDragged) {
  auto* drag = camObj->AddComponent<FarmDragCamera>();
  engine::GameObject* hud = rt.GetScene().CreateObject("Hud");
  hud->AddComponent<engine::Canvas>();
  hud->AddComponent<engine::GraphicRaycaster>();
  engine::GameObject* bar = rt.GetScene().CreateObject("Bar", hud);
  auto* r = engine::RectTransform::Ensure(*bar);
  r->SetSizeDelta({1080, 200});
  bar->AddComponent<engine::Image>();  // across the middle of the screen

  Reset();
  // Without the bar, only the missing start can hold the camera still.
  bar->SetActive(false);
  Drag({0, -600}, [] {});
  EXPECT_EQ(Position(), Vec3(0, 20, 0)) << "not started";

  drag->HandleGameStarted();
  bar->SetActive(true);
  // By the second move the finger is 120 pixels up and off the bar, whose half height is 100, and
  // still the camera stays: where the press began decides.
  Drag({0, -600}, [] {});
  EXPECT_EQ(Position(), Vec3(0, 20, 0)) << "began on the UI";

  bar->SetActive(false);
  // The same gesture now moves the camera, so the drag itself was not what kept it still above.
  Drag({0, -600}, [] {});
  EXPECT_NE(Position(), Vec3(0, 20, 0));

  // With the input manager in play: a press on a draggable drags it, not the camera.
  struct Cart : engine::Component, IDragable {
    void DragStarted() override {}
    void Dragged() override {}
    void DragEnd() override {}
  };
  InputSettings settings;
  settings.fieldCamera = camObj->GetComponent<engine::Camera>();
  InputManager* input = BuildInputManager(rt.GetScene(), rt.GetScene().CreateObject("Game"), settings);
  input->Register();
  input->HandleGameStateChanged(GameState::Field);
  drag->HandleGameStarted();
  Reset();
  // Left at the origin, the cart lies under the camera and so under the press point.
  engine::GameObject* cart = rt.GetScene().CreateObject("Cart");
  cart->AddComponent<engine::BoxCollider>();
  cart->AddComponent<Cart>();
  // IsDragging is over by the last check, after the release, so the flag remembers that it was
  // true in some frame.
  bool dragged = false;
  Drag({0, -600}, [&] { dragged = dragged || input->IsDragging(); });
  EXPECT_TRUE(dragged);
  EXPECT_EQ(Position(), Vec3(0, 20, 0)) << "an object was dragged";
}

}  // namespace
}  // namespace Tillwright::Manager
