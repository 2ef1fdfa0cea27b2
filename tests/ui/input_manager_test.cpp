/*
 * Tests how pointer input turns into selections, clicks, drags and camera moves. The fixture sets
 * up a camera, an input manager and a HUD button, and its probes write into one shared log, so the
 * order of calls across objects can be compared. Gesture presses, holds and releases over
 * simulated frames, and the tests compare the log and the event records with what they expect. Two
 * tests outside the fixture cover the focus offset and a start through the game manager.
 */
#include "ui/input_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/physics.h"
#include "engine/pointer.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "core/game_manager.h"
#include "core/save_manager.h"
#include "presentation/presentation_scene.h"
#include "ui/drag_camera.h"
#include "ui/input_scene.h"

namespace Tillwright::Manager {
namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;

constexpr float kFrameDt = 1 / 60.f;

// Writes each call as object name and method. The log pointer has to be set before input arrives,
// which Tappable does.
struct ClickProbe : engine::Component, IClickable {
  std::vector<std::string>* log = nullptr;
  void Select() override { log->push_back(name() + ".Select"); }
  void Deselect() override { log->push_back(name() + ".Deselect"); }
  void Clicked() override { log->push_back(name() + ".Clicked"); }
  GameObject* GetGameObject() override { return gameObject(); }
};

// Dragged is only counted, as it comes again and again during a drag and would drown the start and
// end entries.
struct DragProbe : engine::Component, IDragable {
  std::vector<std::string>* log = nullptr;
  int dragged = 0;
  void DragStarted() override { log->push_back(name() + ".DragStarted"); }
  void Dragged() override { ++dragged; }
  void DragEnd() override { log->push_back(name() + ".DragEnd"); }
};

// An orthographic field camera straight above the origin, a few tappable and draggable things
// on the ground, and a HUD button that covers a tappable sign.
class InputManagerTest : public ::testing::Test {
 protected:
  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/input_manager", 1}};
  engine::Camera* cam = nullptr;
  InputManager* input = nullptr;
  engine::Button* button = nullptr;
  std::vector<std::string> log;
  std::vector<std::string> selectEvents;
  std::vector<bool> clicks;  // OverUi of each OnClick
  int cameraMoving = 0;
  int buttonClicks = 0;
  // Declared last and so destroyed first: the subscriptions end before the records their lambdas
  // write to and before the runtime.
  engine::SubscriptionBag subs;

  void SetUp() override {
    GameObject* camObj = rt.GetScene().CreateObject("FieldCamera");
    camObj->transform().SetPosition({0, 20, 0});
    camObj->transform().SetEulerAngles({90, 0, 0});
    cam = camObj->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = 5;

    InputSettings settings;
    settings.fieldCamera = cam;
    input = BuildInputManager(rt.GetScene(), rt.GetScene().CreateObject("Game"), settings);
    // Register alone leaves the input shut; the state change to Field opens it.
    input->Register();
    input->HandleGameStateChanged(GameState::Field);
    subs += input->OnClick.Subscribe([this](Vec2, bool overUi) { clicks.push_back(overUi); });
    subs += input->SelectClickableEvent.Subscribe(
        [this](IClickable* c) { selectEvents.push_back(c->GetGameObject()->name()); });
    subs += input->OnCameraMoving.Subscribe([this] { ++cameraMoving; });

    GameObject* hud = rt.GetScene().CreateObject("Hud");
    hud->AddComponent<engine::Canvas>();
    hud->AddComponent<engine::GraphicRaycaster>();
    GameObject* b = rt.GetScene().CreateObject("Button", hud);
    auto* r = engine::RectTransform::Ensure(*b);
    r->SetSizeDelta({300, 150});
    // Anchored y runs up from the middle and screen y runs down, so 700 up is 960 - 700 = 260 on
    // the screen, the height the tests tap at.
    r->SetAnchoredPosition({0, 700});
    b->AddComponent<engine::Image>();
    button = b->AddComponent<engine::Button>();
    subs += button->onClick.Subscribe([this] { ++buttonClicks; });
  }

  GameObject* Thing(const char* name, Vec3 at) {
    GameObject* go = rt.GetScene().CreateObject(name);
    go->transform().SetPosition(at);
    go->AddComponent<engine::BoxCollider>();
    return go;
  }
  GameObject* Tappable(const char* name, Vec3 at) {
    GameObject* go = Thing(name, at);
    go->AddComponent<ClickProbe>()->log = &log;
    return go;
  }
  DragProbe* Draggable(const char* name, Vec3 at) {
    auto* d = Thing(name, at)->AddComponent<DragProbe>();
    d->log = &log;
    return d;
  }
  Vec2 ScreenOf(Vec3 world) const {
    Vec3 s = cam->WorldToScreenPoint(world);
    return {s.x, s.y};
  }
  // The 20 is the distance from the camera down to the ground, so this holds only while the camera
  // hangs at y 20 and looks straight down.
  Vec3 GroundUnder(Vec2 screen) const { return cam->ScreenToWorldPoint(screen, 20); }

  // Press, hold for heldFrames frames (moving along the path, two frames per point), release.
  void Gesture(Vec2 at, int heldFrames, const std::vector<Vec2>& path = {}) {
    engine::Pointer::Current().QueuePress(at);
    rt.Tick(kFrameDt);
    for (Vec2 p : path) {
      engine::Pointer::Current().QueueMove(p);
      rt.Tick(kFrameDt);
      rt.Tick(kFrameDt);
      // Frames spent on the path count as held time: 10 held frames with a path of 3 points leave
      // 10 - 6 = 4 for the loop below. A path that uses up the time leaves none, and the loop is
      // skipped.
      heldFrames -= 2;
    }
    for (int i = 0; i < heldFrames; ++i) rt.Tick(kFrameDt);
    engine::Pointer::Current().QueueRelease();
    rt.Tick(kFrameDt);
    rt.Tick(kFrameDt);
  }
  // Leaves cameraMoving as it is.
  void ClearRecords() {
    log.clear();
    selectEvents.clear();
    clicks.clear();
    buttonClicks = 0;
  }
};

TEST_F(InputManagerTest, TapsSelectAndClickOnlyWhenShortAndNotOnTheUi) {
  GameObject* crate = Tappable("crate", {-2, 0, 0});
  GameObject* barrel = Tappable("barrel", {2, 0, 0});
  const Vec2 buttonAt{540, 260};
  // Placed on the ground right behind the button, so a tap that went through the UI would show up
  // in the log.
  Tappable("sign", GroundUnder(buttonAt));
  const Vec2 ground = ScreenOf({0, 0, -4});

  struct Case {
    const char* what;
    Vec2 at;
    int heldFrames;  // 6 frames = 0.1 s, 12 frames = 0.2 s
    std::vector<std::string> log;
    std::vector<std::string> selectEvents;
    std::vector<bool> clicks;
    int buttonClicks;
  };
  // Each case starts with the crate selected. A tap on the barrel calls Deselect on the crate
  // twice before the barrel's Select, so a clickable has to bear the repeat. A long press changes
  // nothing in the world, yet the button still counts its click, as the limit on holding does not
  // apply to it. A tap on the button reports OnClick with true and leaves the crate selected.
  const Case cases[] = {
      {"tap on a thing", ScreenOf(barrel->transform().position()), 6,
       {"crate.Deselect", "crate.Deselect", "barrel.Select", "barrel.Clicked"}, {"barrel"}, {false}, 0},
      {"long press on a thing", ScreenOf(barrel->transform().position()), 12, {}, {}, {}, 0},
      {"tap on empty ground", ground, 6, {"crate.Deselect"}, {}, {false}, 0},
      {"long press on empty ground", ground, 12, {}, {}, {}, 0},
      {"tap on a button over a thing", buttonAt, 6, {}, {}, {true}, 1},
      {"long press on a button", buttonAt, 12, {}, {}, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearRecords();
    // Selects the crate, even when the case before left it selected: a tap on the selected thing
    // reports it again.
    Gesture(ScreenOf(crate->transform().position()), 6);
    ASSERT_EQ(selectEvents, std::vector<std::string>{"crate"});
    ClearRecords();

    Gesture(c.at, c.heldFrames);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(selectEvents, c.selectEvents);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(buttonClicks, c.buttonClicks);
  }
}

TEST_F(InputManagerTest, NothingHappensBeforeTheFirstWorldIsShown) {
  InputSettings settings;
  settings.fieldCamera = cam;
  // The fixture's manager is already open, so a new one takes its place. The frame lets the old
  // one go first, and the input pointer must not be used until it is set again.
  input->gameObject()->scene()->Destroy(input->gameObject());
  rt.Tick(kFrameDt);
  input = BuildInputManager(rt.GetScene(), rt.GetScene().CreateObject("Game2"), settings);
  // No state change follows, so the input stays shut.
  input->Register();
  GameObject* crate = Tappable("crate", {0, 0, 0});
  subs += input->OnClick.Subscribe([this](Vec2, bool overUi) { clicks.push_back(overUi); });

  Gesture(ScreenOf(crate->transform().position()), 6);
  EXPECT_FALSE(input->InputAllowed());
  EXPECT_TRUE(log.empty());
  EXPECT_TRUE(clicks.empty());
  // The UI still answers.
  Gesture({540, 260}, 6);
  EXPECT_EQ(buttonClicks, 1);
}

TEST_F(InputManagerTest, DragKeepsItsObjectAndTakesNoOthers) {
  DragProbe* cart = Draggable("cart", {-2, 0, -3});
  DragProbe* other = Draggable("other", {2, 0, -3});
  const Vec2 start = ScreenOf({-2, 0, -3});

  // Done by hand and not with Gesture, since the drag has to be looked at while the pointer is
  // down.
  engine::Pointer::Current().QueuePress(start);
  rt.Tick(kFrameDt);
  EXPECT_TRUE(input->IsDragging());
  for (Vec2 p : {ScreenOf({0, 0, -3}), ScreenOf({2, 0, -3})}) {
    engine::Pointer::Current().QueueMove(p);
    for (int i = 0; i < 10; ++i) rt.Tick(kFrameDt);
  }
  EXPECT_TRUE(input->IsDragging());
  EXPECT_TRUE(input->OverClickable());  // the other one is under the pointer now
  engine::Pointer::Current().QueueRelease();
  rt.Tick(kFrameDt);
  rt.Tick(kFrameDt);

  EXPECT_FALSE(input->IsDragging());
  EXPECT_EQ(log, (std::vector<std::string>{"cart.DragStarted", "cart.DragEnd"}));
  EXPECT_GE(cart->dragged, 19);
  EXPECT_EQ(other->dragged, 0);

  // A fresh press on the other one drags it alone.
  log.clear();
  Gesture(ScreenOf({2, 0, -3}), 12);
  EXPECT_EQ(log, (std::vector<std::string>{"other.DragStarted", "other.DragEnd"}));
}

TEST_F(InputManagerTest, FocusMoveIsNotReportedAndEndsCentred) {
  GameObject* farmObj = rt.GetScene().CreateObject("FarmCamera");
  farmObj->transform().SetPosition({10, InputManager::kDefaultCameraHeight, -30});
  farmObj->transform().SetEulerAngles(InputManager::kDefaultCameraEuler);
  auto* farmCam = farmObj->AddComponent<engine::Camera>();
  input->farmCamera = farmCam;
  input->HandleGameStateChanged(GameState::Farm);
  ASSERT_EQ(input->ActiveCamera(), farmCam);

  // The pointer is held on empty ground all along.
  engine::Pointer::Current().QueuePress({540, 1500});
  rt.Tick(kFrameDt);
  const Vec3 target{3, 0, 7};
  input->MoveCamera(target);
  EXPECT_TRUE(input->IsCameraMoving());
  for (int i = 0; i < 50; ++i) rt.Tick(kFrameDt);
  EXPECT_FALSE(input->IsCameraMoving());
  // The pointer was down the whole time, so only the fact that this was a focus move keeps the
  // count at 0.
  EXPECT_EQ(cameraMoving, 0);
  EXPECT_FALSE(input->CameraStartedMoving());

  // The middle of the view looks at the target.
  engine::Ray centre = farmCam->ViewportPointToRay({0.5f, 0.5f});
  // Follows the ray to y = 0. From height 20 with a direction y of -1 the factor is 20; a view
  // pointing down gives a positive one.
  Vec3 seen = centre.GetPoint(-centre.origin.y / centre.direction.y);
  EXPECT_NEAR(seen.x, target.x, 1e-3f);
  EXPECT_NEAR(seen.z, target.z, 1e-3f);

  // A camera that moves otherwise while the pointer is held is reported once per movement.
  farmObj->transform().Translate({1, 0, 0});
  rt.Tick(kFrameDt);
  // In this second frame the camera stands still and the count stays at 1, while the started flag
  // holds until the release.
  rt.Tick(kFrameDt);
  EXPECT_EQ(cameraMoving, 1);
  EXPECT_TRUE(input->CameraStartedMoving());
  engine::Pointer::Current().QueueRelease();
  rt.Tick(kFrameDt);
  EXPECT_FALSE(input->CameraStartedMoving());
}

TEST(InputManagerFocusOffset, CentresAGroundPointForAnyDownwardRig) {
  struct Case {
    Vec3 euler;
    float height;
  } cases[] = {{InputManager::kDefaultCameraEuler, InputManager::kDefaultCameraHeight},
               {{90, 0, 0}, 15},
               {{35, 30, 0}, 12}};
  for (const Case& c : cases) {
    // Added to a ground point, the offset gives the camera position that looks at it. Looking
    // straight down from 15 it is just (0, 15, 0); a tilted view also has to step back against its
    // direction.
    Vec3 offset = InputManager::FocusOffsetFor(c.euler, c.height);
    Vec3 forward = engine::Quat::FromEuler(c.euler).Rotate({0, 0, 1});
    engine::Ray ray(Vec3{5, 0, -2} + offset, forward);
    Vec3 seen = ray.GetPoint(-ray.origin.y / ray.direction.y);
    EXPECT_NEAR(seen.x, 5, 1e-3f);
    EXPECT_NEAR(seen.z, -2, 1e-3f);
    EXPECT_FLOAT_EQ(offset.y, c.height);
  }
}

// The real boot: the managers register under the game manager, the first world's camera
// becomes the input camera, and the drag camera starts with play.
TEST(InputManagerBoot, TheShownWorldsCameraTakesTheInput) {
  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/input_boot", 1}};
  engine::Scene& scene = rt.GetScene();
  scene.CreateObject("SaveStore")->AddComponent<Save::SaveManager>();
  auto makeCamera = [&](const char* name) {
    GameObject* obj = scene.CreateObject(name);
    obj->transform().SetPosition({0, InputManager::kDefaultCameraHeight, 0});
    obj->transform().SetEulerAngles(InputManager::kDefaultCameraEuler);
    return obj->AddComponent<engine::Camera>();
  };
  engine::Camera* fieldCam = makeCamera("FieldCamera");
  engine::Camera* farmCam = makeCamera("FarmCamera");
  auto* farmDrag = farmCam->gameObject()->AddComponent<FarmDragCamera>();

  GameObject* game = scene.CreateObject("GameManager");
  auto* gm = game->AddComponent<Games::GameManager>();
  // Starting on the farm shows that the camera follows the state, as fieldCamera is set too.
  gm->startingGameState = GameState::Farm;
  InputSettings settings;
  settings.fieldCamera = fieldCam;
  settings.farmCamera = farmCam;
  // Register is not called here: the game manager takes care of that while it starts.
  InputManager* input = BuildInputManager(scene, game, settings);
  EffectManager* effects = Presentation::BuildEffectManager(scene, game);
  Mood::MoodManager* mood = Presentation::BuildMoodManager(scene, game);

  for (int i = 0; i < 10 && !gm->GameStarted(); ++i) rt.Tick(kFrameDt);
  ASSERT_TRUE(gm->GameStarted());
  EXPECT_TRUE(input->IsInitialized());
  EXPECT_TRUE(effects->IsInitialized());
  EXPECT_TRUE(mood->IsInitialized());
  EXPECT_TRUE(input->InputAllowed());
  EXPECT_EQ(input->ActiveCamera(), farmCam);
  EXPECT_TRUE(farmDrag->Started());

  // The camera switches inside the call; no frame passes before the check.
  gm->StartField();
  EXPECT_EQ(input->ActiveCamera(), fieldCam);
}

}  // namespace
}  // namespace Tillwright::Manager
