/*
 * Checks how panels are created from preloaded templates, placed over world targets, hidden by one
 * another and dropped from the manager's lists. The fixture wires the manager by hand with two
 * cameras whose scale and position differ, so a position worked out with the wrong one gives a
 * clearly different result. Boot has to run before a panel can be created, because the templates
 * arrive on a later frame. Create then adds the panel at once, while its position and visibility
 * follow on the next Tick. World changes are fed in directly through GameStateChanged, with no
 * game manager involved.
 */
#include "ui/panel_manager.h"

#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/error.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"
#include "ui/base_panel.h"
#include "ui/ui_builders.h"
#include "ui/ui_shell.h"

namespace Tillwright::Manager::Panel {
namespace {

using engine::GameObject;
using engine::Vec2;

// Adds nothing to the base; it gives CreatePanel a concrete type to ask for and the template a
// component to carry.
class TestPanel : public BasePanel {};

// A panel canvas, two orthographic cameras and a panel manager that has preloaded "TestPanel".
// Field camera: half height 5 at the origin; farm camera: half height 10, 100 units to the right.
class PanelManagerTest : public ::testing::Test {
 protected:
  // Declared before scene, which is a reference into it and is initialised next.
  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/panels", 1}};
  engine::Scene& scene = rt.GetScene();
  PanelManager* manager = nullptr;
  engine::GameObject* layers = nullptr;

  void SetUp() override {
    UI::RegisterPanelLayerTemplate(scene);
    // The builder makes the object that gets copied for each panel. It carries both the canvas
    // group and the panel component, so a created panel can be found by type and faded.
    UI::RegisterPanelTemplate(scene, rt.GetAssets(), "TestPanel", [](engine::Scene& s, GameObject* parent) {
      GameObject* root = UI::MakeRect(s, parent, "TestPanel", UI::Place::Center({0, 0}, {200, 80}));
      root->AddComponent<engine::CanvasGroup>();
      root->AddComponent<TestPanel>();
      return root;
    });
    GameObject* canvas = scene.CreateObject("PanelCanvas");
    canvas->AddComponent<engine::Canvas>();
    layers = UI::MakeRect(scene, canvas, "Layers", UI::Place::Fill(0));

    manager = scene.CreateObject("PanelManager")->AddComponent<PanelManager>();
    // The farm camera stands 100 units to the right and shows twice the height. A target at x =
    // 101 is therefore one unit from its centre, but far outside the field camera's view.
    manager->_fieldCamera = MakeCamera("FieldCamera", {0, 0, -10}, 5);
    manager->_farmCamera = MakeCamera("FarmCamera", {100, 0, -10}, 10);
    manager->canvasRect = engine::RectTransform::Ensure(*canvas);
    manager->layerParent = engine::RectTransform::Ensure(*layers);
    manager->layerPrefab = UI::kPanelLayer;
    // The first key matches nothing on purpose, so each test that boots also relies on the manager
    // moving on to the next key.
    manager->preloadKeys = {"NoSuchLabel", UI::kPanelsLabel};
  }

  engine::Camera* MakeCamera(const char* name, engine::Vec3 at, float halfHeight) {
    GameObject* go = scene.CreateObject(name);
    go->transform().SetPosition(at);
    auto* cam = go->AddComponent<engine::Camera>();
    cam->orthographic = true;
    cam->orthographicSize = halfHeight;
    return cam;
  }

  void Boot() {
    manager->Register();
    // Loading takes an unspecified number of frames. The limit of five turns a load that never
    // ends into a failed assertion instead of an endless loop.
    for (int i = 0; i < 5 && !manager->IsInitialized(); ++i) Tick();
    ASSERT_TRUE(manager->IsInitialized());
  }
  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) rt.Tick(1 / 60.f);
  }

  GameObject* Target(engine::Vec3 at) {
    GameObject* go = scene.CreateObject("Target");
    go->transform().SetPosition(at);
    return go;
  }
  // The target is held as a plain pointer here, so the scene keeps deciding when it is destroyed.
  // Hiding other panels is off unless a test asks for it.
  std::shared_ptr<IPanelData> Data(PanelType type, GameObject* target, bool hideOthers = false) {
    auto d = std::make_shared<IPanelData>();
    d->PanelType = type;
    d->Target = target;
    d->HideOtherPanels = hideOthers;
    return d;
  }
  TestPanel* Create(std::shared_ptr<IPanelData> data, int layer = 1) {
    return manager->CreatePanel<TestPanel>("TestPanel", std::move(data), layer);
  }
  // Offset from the anchor in canvas pixels, which is what the manager writes when it places a
  // panel; (0, 0) means it has not been moved or its target is in the centre.
  static Vec2 Pos(TestPanel* p) { return p->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition(); }
};

TEST_F(PanelManagerTest, PreloadsOnALaterFrame) {
  manager->Register();
  // Read before any tick: registering starts the load but must not report it as finished.
  EXPECT_FALSE(manager->IsInitialized()) << "templates load asynchronously";
  Tick(3);
  ASSERT_TRUE(manager->IsInitialized());
  EXPECT_TRUE(manager->IsPreloaded("TestPanel")) << "the first key that resolves is used";

  // Layer 3 has not been used before, so this also makes the manager create a layer on demand.
  EXPECT_NO_THROW(Create(Data(PanelType::Field, Target({0, 0, 0})), 3));
}

TEST_F(PanelManagerTest, UnknownTemplateIsAnErrorAndCreatesNothing) {
  Boot();
  // Caught by hand instead of with EXPECT_THROW so that the message can be compared too.
  try {
    manager->CreatePanel<TestPanel>("ResourcePanel", Data(PanelType::Field, Target({0, 0, 0})), 4);
    FAIL() << "expected an error";
  } catch (const engine::Error& e) {
    EXPECT_STREQ(e.what(), "Panel not preloaded.");
  }
  EXPECT_TRUE(manager->Panels().empty());
  // The template is checked before the layer is made, so a failed call leaves no empty Layer_4
  // behind.
  EXPECT_EQ(manager->LayerObject(4), nullptr);
}

TEST_F(PanelManagerTest, LayersAreOrderedByNumberWhateverTheOrderOfCreation) {
  Boot();
  // The higher number comes first on purpose. Appending layers in order of creation would leave
  // Layer_2 at index 0 and draw it below Layer_1.
  Create(Data(PanelType::Field, Target({0, 0, 0})), 2);
  Create(Data(PanelType::Field, Target({0, 0, 0})), 1);
  ASSERT_EQ(layers->childCount(), 2u);
  EXPECT_EQ(layers->GetChild(0)->name(), "Layer_1");
  EXPECT_EQ(layers->GetChild(1)->name(), "Layer_2");
}

TEST_F(PanelManagerTest, NewPanelIsInvisibleUntilItsFirstPositionUpdate) {
  Boot();
  // Without this wait a new panel would flash for a frame at its unplaced position.
  TestPanel* p = Create(Data(PanelType::Field, Target({1, 2, 0})));
  EXPECT_EQ(p->Alpha(), 0);
  Tick();
  EXPECT_EQ(p->Alpha(), 1);
  // Half height 5 on the 1080x1920 screen: a unit is 192 px both ways, from the canvas centre.
  Vec2 pos = Pos(p);
  // Ten units fill the 1920 px height, so x = 1 gives 192 and y = 2 gives 384. The tolerance
  // absorbs float rounding in the projection.
  EXPECT_NEAR(pos.x, 192, 1e-2);
  EXPECT_NEAR(pos.y, 384, 1e-2);
}

TEST_F(PanelManagerTest, HidingPanelHidesOthersUntilItGoes) {
  Boot();
  TestPanel* a = Create(Data(PanelType::Field, Target({0, 0, 0})));
  TestPanel* b = Create(Data(PanelType::Field, Target({1, 0, 0})));
  // Lets both panels have their first update, so that the zeros checked further down come from the
  // hiding and not from being new.
  Tick();
  ASSERT_EQ(a->Alpha(), 1);

  TestPanel* hider = Create(Data(PanelType::Field, Target({2, 0, 0}), true));
  EXPECT_EQ(manager->HidingPanel(), hider);
  // No tick lies in between: the others are hidden inside CreatePanel itself.
  EXPECT_EQ(a->Alpha(), 0);
  EXPECT_EQ(b->Alpha(), 0);
  Tick();
  EXPECT_EQ(hider->Alpha(), 1) << "the hiding panel itself shows after its first update";
  EXPECT_EQ(a->Alpha(), 0) << "positioning does not undo the hiding";

  TestPanel* second = Create(Data(PanelType::Field, Target({3, 0, 0}), true));
  EXPECT_EQ(manager->HidingPanel(), hider) << "a second hiding panel does not take over";
  Tick();
  EXPECT_EQ(second->Alpha(), 0) << "a panel made while another hides stays hidden once placed";

  // Takes effect in the same call. The lists, the hiding panel and the alphas are all checked
  // before another frame runs.
  hider->Remove();
  EXPECT_EQ(manager->HidingPanel(), nullptr);
  EXPECT_EQ(a->Alpha(), 1);
  EXPECT_EQ(b->Alpha(), 1);
  // This one asked to hide the others, yet it is simply shown with them and does not become the
  // hiding panel in its turn.
  EXPECT_EQ(second->Alpha(), 1);
  // Three are left: a, b and second. The removed panel is out of the list already.
  EXPECT_EQ(manager->Panels().size(), 3u);
  Tick();
  EXPECT_EQ(manager->ActivePanels().size(), 3u);
}

TEST_F(PanelManagerTest, DisablingTheHidingPanelShowsTheOthers) {
  Boot();
  TestPanel* a = Create(Data(PanelType::Field, Target({0, 0, 0})));
  TestPanel* hider = Create(Data(PanelType::Field, Target({2, 0, 0}), true));
  Tick();
  ASSERT_EQ(a->Alpha(), 0) << "made in the same frame, before the hiding panel: still hidden";
  ASSERT_EQ(hider->Alpha(), 1);
  // The panel is switched off but not removed. It gives up its hiding role and moves to the
  // inactive list, where one entry is then expected.
  hider->gameObject()->SetActive(false);
  EXPECT_EQ(manager->HidingPanel(), nullptr);
  EXPECT_EQ(a->Alpha(), 1);
  EXPECT_EQ(manager->InactivePanels().size(), 1u);
}

TEST_F(PanelManagerTest, FarmPanelWaitsWhileTheFieldIsShownThenFollowsItsTarget) {
  Boot();
  // Sets the world explicitly, because the farm panel has to be created while the field is the one
  // being shown.
  manager->GameStateChanged(GameState::Field);
  TestPanel* farm = Create(Data(PanelType::Farm, Target({101, 2, 0})));
  // Two frames, so that a panel which merely needed one more update than usual would also be
  // caught.
  Tick(2);
  EXPECT_EQ(Pos(farm), (Vec2{0, 0})) << "not moved while the field is shown";
  EXPECT_EQ(farm->Alpha(), 0);

  manager->GameStateChanged(GameState::Farm);
  Tick();
  // Farm camera: half height 10 (96 px a unit), centred on x = 100.
  EXPECT_NEAR(Pos(farm).x, 96, 1e-2);
  EXPECT_NEAR(Pos(farm).y, 192, 1e-2);
  EXPECT_EQ(farm->Alpha(), 1);
}

TEST_F(PanelManagerTest, StoryAndFarmStoryPositionWithTheirWorldsCamera) {
  struct Case {
    GameState state;
    PanelType type;
    engine::Vec3 target;
    // Field camera: 1920 px over 10 units is 192 a unit, so (1, 2) lands at (192, 384). Farm
    // camera: 1920 over 20 is 96 a unit and x counts from 100, so (101, 2) lands at (96, 192).
    Vec2 expected;
  } cases[] = {
      {GameState::Story, PanelType::Field, {1, 2, 0}, {192, 384}},
      {GameState::FarmStory, PanelType::Farm, {101, 2, 0}, {96, 192}},
  };
  Boot();
  for (const Case& c : cases) {
    SCOPED_TRACE(GameStateName(c.state));
    manager->GameStateChanged(c.state);
    // Created after the state change, so its first update already runs in the story state.
    TestPanel* p = Create(Data(c.type, Target(c.target)));
    Tick();
    EXPECT_NEAR(Pos(p).x, c.expected.x, 1e-2);
    EXPECT_NEAR(Pos(p).y, c.expected.y, 1e-2);
  }
}

TEST_F(PanelManagerTest, WorldChangeSwitchesTheLayerParents) {
  Boot();
  TestPanel* field = Create(Data(PanelType::Field, Target({0, 0, 0})));
  TestPanel* farm = Create(Data(PanelType::Farm, Target({100, 0, 0})));
  manager->GameStateChanged(GameState::Farm);
  // Asks about the hierarchy and not the panel's own flag, since it is the parent of its layers
  // that gets switched off.
  EXPECT_FALSE(field->gameObject()->activeInHierarchy());
  EXPECT_TRUE(farm->gameObject()->activeInHierarchy());
  EXPECT_EQ(manager->InactivePanels(), std::vector<IPanel*>{field});
  manager->GameStateChanged(GameState::Field);
  EXPECT_TRUE(field->gameObject()->activeInHierarchy());
  EXPECT_FALSE(farm->gameObject()->activeInHierarchy());
  EXPECT_EQ(manager->InactivePanels(), std::vector<IPanel*>{farm});
  EXPECT_EQ(manager->ActivePanels(), std::vector<IPanel*>{field});
}

TEST_F(PanelManagerTest, PanelWhoseTargetIsGoneRemovesItself) {
  Boot();
  GameObject* target = Target({0, 0, 0});
  TestPanel* p = Create(Data(PanelType::Field, target));
  // Turns false once the object is destroyed. The plain pointer p would dangle by then and must
  // not be used after the ticks.
  engine::Ref<GameObject> panelObject = p->gameObject();
  Tick();
  scene.Destroy(target);
  Tick();  // the target goes at the end of this frame
  Tick();  // the next update finds it gone
  EXPECT_TRUE(manager->Panels().empty());
  EXPECT_TRUE(manager->ActivePanels().empty());
  EXPECT_FALSE(panelObject) << "the panel's object is destroyed";
}

// A panel whose object goes without the panel saying so (a whole layer or world removed at
// once) leaves no dangling entry in any list, and the next frames never reach it.
TEST_F(PanelManagerTest, APanelThatGoesWithoutAWordLeavesTheListsEmpty) {
  Boot();
  TestPanel* hiding = Create(Data(PanelType::Field, Target({0, 0, 0}), true));
  Tick();
  ASSERT_EQ(manager->HidingPanel(), hiding);
  // Removes the listeners, the manager's among them, so the manager has to notice the loss without
  // being told.
  hiding->OnPanelDestroy().Clear();  // it will not announce its end
  scene.Destroy(hiding->gameObject());
  Tick();
  Tick();
  EXPECT_TRUE(manager->Panels().empty());
  EXPECT_TRUE(manager->ActivePanels().empty());
  EXPECT_TRUE(manager->InactivePanels().empty());
  EXPECT_EQ(manager->HidingPanel(), nullptr);
}

}  // namespace
}  // namespace Tillwright::Manager::Panel
