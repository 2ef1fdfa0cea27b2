// The boot sequence and the world switches of the game manager.
#include <gtest/gtest.h>

#include <memory>

#include "core/game_manager.h"
#include "core/save_manager.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "tests/support/scenario.h"

using Tillwright::GameState;
using Tillwright::Manager::ManagerBase;
using Tillwright::Manager::Games::GameManager;
using Tillwright::Manager::Games::IFarmWorld;
using Tillwright::Manager::Games::IFieldWorld;
using Tillwright::Manager::Games::ILoadingScreens;
using Tillwright::Manager::Games::LoadingScreenType;

namespace {

// Ready or not from the moment it registers, as the constructor argument says; a test can change
// that later with SetInitialized.
struct Probe : ManagerBase {
  explicit Probe(bool readyAtRegister) : ready(readyAtRegister) {}
  void Register() override { SetInitialized(ready); }
  bool ready;
};
// A separate type, so that lookups which accept derived classes can be told from those that want
// the exact one.
struct OtherProbe : Probe {
  OtherProbe() : Probe(true) {}
};

// A manager that finishes its own loading when told.
struct LateManager : engine::Component, ManagerBase {
  // Leaves the manager uninitialized, which holds up the boot until the test calls SetInitialized.
  void Register() override {}
};

// Counts the calls it gets, and lets a test decide through interactable whether the level accepts
// input.
struct FakeField : engine::Component, IFieldWorld {
  void Show() override { ++shown; }
  void Hide() override { ++hidden; }
  bool IsLevelInteractable() const override { return interactable; }
  int shown = 0, hidden = 0;
  bool interactable = true;
};
// Keeps the last panning state and focus tag, so a test sees where a switch ended rather than each
// step.
struct FakeFarm : engine::Component, IFarmWorld {
  void Show() override { ++shown; }
  void Hide() override {}
  void ActivatePanning(bool a) override { panning = a; }
  void ShowAndFocus(const std::string& tag) override { focused = tag; }
  int shown = 0;
  bool panning = false;
  std::string focused;
};
struct FakeScreens : engine::Component, ILoadingScreens {
  void ShowScreen(LoadingScreenType t) override { shown.push_back(t); }
  std::vector<LoadingScreenType> shown;
};

// A game manager with a real save store and fake worlds. SetUp runs no frame, so a test can still
// add managers, subscribe or pick the starting state before the first Frame sets off the boot.
class Boot : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetLevel(engine::LogLevel::Off);
    rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{nullptr, tw_test::FreshDataDir("boot"), 1});
    auto& scene = rt->GetScene();
    scene.CreateObject("SaveManager")->AddComponent<Tillwright::Save::SaveManager>();
    root = scene.CreateObject("GameManager");
    game = root->AddComponent<GameManager>();
    field = scene.CreateObject("Field")->AddComponent<FakeField>();
    farm = scene.CreateObject("Farm")->AddComponent<FakeFarm>();
    screens = scene.CreateObject("Loading")->AddComponent<FakeScreens>();
    // The fakes are assigned before any frame runs, because the boot opens a world and shows a
    // loading screen in the first one.
    game->FieldManager = field;
    game->FarmManager = farm;
    game->LoadingScreenManager = screens;
  }
  void TearDown() override {
    rt.reset();
    engine::Log::SetLevel(engine::LogLevel::Info);
  }
  void Frame() { rt->Tick(1 / 60.f); }

  std::unique_ptr<engine::Runtime> rt;
  engine::GameObject* root = nullptr;
  GameManager* game = nullptr;
  FakeField* field = nullptr;
  FakeFarm* farm = nullptr;
  FakeScreens* screens = nullptr;
};

}  // namespace

TEST(ManagerRegistry, ProgressGetAndDeregister) {
  ManagerService registry;
  Probe a(true), b(true), c(true), d(false);
  OtherProbe other;
  for (auto* m : {&a, &b, &c, &d}) registry.RegisterManager(m);
  // Three of the four are ready, and 3 / 4 is 0.75.
  EXPECT_FLOAT_EQ(registry.CheckForInitialized(), 0.75f);
  EXPECT_FALSE(registry.GetAllInitialized());
  d.SetInitialized(true);
  EXPECT_FLOAT_EQ(registry.CheckForInitialized(), 1.0f);
  // The plain Probes do not match a lookup for the derived type.
  EXPECT_EQ(registry.GetManager<OtherProbe>(), nullptr);
  registry.RegisterManager(&other);
  EXPECT_EQ(registry.GetManager<OtherProbe>(), &other);
  EXPECT_EQ(registry.GetManager<Probe>(), &a);  // derived types count, first wins
  registry.DeregisterManager<Probe>();          // exact type: the first plain Probe
  // Five were registered and one call removes one, although three more plain Probes match. The
  // next lookup therefore finds b, while the derived one stays last.
  EXPECT_EQ(registry.Managers().size(), 4u);
  EXPECT_EQ(registry.GetManager<Probe>(), &b);
}

TEST_F(Boot, PlayStartsAtTheEndOfTheFrameWhenEveryManagerIsReady) {
  bool started = false;
  long long startedFrame = -1;
  // Subscribed before the first frame, since the event already fires inside it.
  auto sub = game->OnGameStarted.Subscribe([&] {
    started = true;
    startedFrame = engine::Time::frameCount;
  });
  Frame();  // every Start runs in this frame, the save store answers inside it
  EXPECT_TRUE(started);
  EXPECT_EQ(startedFrame, 1);
  EXPECT_TRUE(game->GameStarted());
  ASSERT_FALSE(screens->shown.empty());
  // Just the first screen is checked; the boot may show others after it.
  EXPECT_EQ(screens->shown.front(), LoadingScreenType::StartScreen);
  EXPECT_EQ(field->shown, 1);
  EXPECT_EQ(game->GetGameState(), GameState::Field);
  // The game manager registers itself twice (directly and as a component below itself).
  auto& managers = game->GetManagerService().Managers();
  EXPECT_EQ(managers[0], managers[1]);
}

TEST_F(Boot, TheBootWaitsForASlowManager) {
  // Created as a child of the game manager's object, which is how the boot comes to wait for it.
  auto* late = rt->GetScene().CreateObject("Late", root)->AddComponent<LateManager>();
  Frame();
  // One more frame shows that the boot is really held up and not merely a frame late.
  Frame();
  EXPECT_FALSE(game->GameStarted());
  // Four entries are registered and only the late one is not ready, so the progress stands at 3 /
  // 4.
  EXPECT_FLOAT_EQ(game->GetManagerService().CheckForInitialized(), 0.75f);  // game x2, late, features
  late->SetInitialized(true);
  // Being ready is not enough by itself: the game manager notices it when the next frame runs.
  Frame();
  EXPECT_TRUE(game->GameStarted());
}

TEST_F(Boot, StartChoicesOpenTheirWorld) {
  // The two story states are starting choices only: each ends in the plain state of its world.
  struct Case {
    GameState start;
    GameState shown;
  } cases[] = {{GameState::Field, GameState::Field},
               {GameState::Story, GameState::Field},
               {GameState::Farm, GameState::Farm},
               {GameState::FarmStory, GameState::Farm}};
  for (const auto& c : cases) {
    // The starting state counts only during the boot, so each case needs a fresh runtime. The
    // first pass throws away the one the test framework set up, and the framework tears down the
    // last.
    TearDown();
    SetUp();
    game->startingGameState = c.start;
    Frame();
    EXPECT_EQ(game->GetGameState(), c.shown) << static_cast<int>(c.start);
    // Panning is on exactly when the farm is the world shown.
    EXPECT_EQ(farm->panning, c.shown == GameState::Farm);
  }
}

TEST_F(Boot, TheFarmButtonDoesNothingWhileTheLevelIsNotInteractable) {
  Frame();
  // Drops the screens shown by the boot, so that what follows comes from the button alone.
  screens->shown.clear();
  field->interactable = false;
  game->OnOpenFarmClick();
  EXPECT_TRUE(screens->shown.empty());
  field->interactable = true;
  game->OnOpenFarmClick();
  ASSERT_EQ(screens->shown.size(), 1u);
  EXPECT_EQ(screens->shown[0], LoadingScreenType::FieldToFarmTransition);
}

TEST_F(Boot, FocusingTheFarmHidesTheFieldAndFocusesLast) {
  Frame();
  game->StartFarmAndFocus("Barn");
  EXPECT_EQ(game->GetGameState(), GameState::Farm);
  // The boot opened the field without hiding it, so this single call comes from the switch to the
  // farm.
  EXPECT_EQ(field->hidden, 1);
  EXPECT_EQ(farm->focused, "Barn");
}

TEST_F(Boot, ASecondGameManagerLeavesTheFirstInCharge) {
  // Added while the first manager is already in place, so Instance() does not move to it.
  auto* second = rt->GetScene().CreateObject("GameManager2")->AddComponent<GameManager>();
  EXPECT_EQ(GameManager::Instance(), game);
  Frame();
  // The whole object of the extra manager is gone after one frame, so the second pointer must not
  // be followed from here on. The first manager still completes its boot in that same frame.
  EXPECT_EQ(rt->GetScene().Find("GameManager2"), nullptr);
  (void)second;
  EXPECT_TRUE(game->GameStarted());
}
