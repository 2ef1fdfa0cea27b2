/*
 * Runs loading screens inside a ticking runtime and checks, frame by frame, when they appear, when
 * the shown world changes and when they go away. Time moves through Tick at a sixtieth of a second
 * a frame, so the frame counts in the tests are durations. Tests that need a running game call
 * StartPlay first, which lets the held-back manager finish and leaves the game on the field. A
 * screen counts as shown while it is a child of the loading canvas.
 */
#include "ui/loading_screen_manager.h"

#include <gtest/gtest.h>

#include "core/game_manager.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/start_loading_screen.h"
#include "ui/transition_screen.h"
#include "ui/ui_fog_animation.h"
#include "ui/ui_shell.h"

namespace Tillwright::LoadingScreens {
namespace {

using engine::GameObject;
using Manager::Games::GameManager;

// A manager the test lets finish when it likes.
class SlowManager : public engine::Component, public Manager::ManagerBase {};

TEST(StartLoadingScreenText, RoundsHalfToEven) {
  // The fractions are exact in binary, so the ties are real: 0.125 gives 12.5 and goes down to 12,
  // 0.375 gives 37.5 and goes up to 38, and 0.625 gives 62.5 and goes down to 62.
  struct Case {
    float progress;
    const char* text;
  } cases[] = {{0, "0%"}, {0.75f, "75%"}, {0.125f, "12%"}, {0.375f, "38%"}, {0.625f, "62%"}, {1, "100%"}};
  for (const Case& c : cases) EXPECT_EQ(StartLoadingScreen::PercentText(c.progress), c.text) << c.progress;
}

// A real boot: the game manager registers itself (twice), a slow manager below it and the
// feature manager, so three of four entries are ready until the slow one finishes.
class LoadingScreenTest : public ::testing::Test {
 protected:
  // Must stay above scene: members are initialised in the order they are declared, and scene
  // refers into this runtime.
  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/loading", 1}};
  engine::Scene& scene = rt.GetScene();
  GameManager* gm = nullptr;
  SlowManager* slow = nullptr;
  UI::UiShellRefs shell;

  // Read while the fixture is constructed, before SetUp turns logging off, so TearDown restores
  // the level that was really in force.
  engine::LogLevel previousLevel = engine::Log::Level();

  void SetUp() override {
    engine::Log::SetLevel(engine::LogLevel::Off);  // the boot warns about the pieces left out
    GameObject* root = scene.CreateObject("GameManager");
    gm = root->AddComponent<GameManager>();
    slow = scene.CreateObject("Slow", root)->AddComponent<SlowManager>();
    shell = UI::BuildUiShell(scene, nullptr);
    gm->LoadingScreenManager = static_cast<Manager::Games::ILoadingScreens*>(shell.loadingScreens);
  }
  void TearDown() override { engine::Log::SetLevel(previousLevel); }

  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) rt.Tick(1 / 60.f);
  }
  GameObject* Loading() const { return shell.loadingCanvas->gameObject(); }
  // A failed ASSERT in here leaves just this helper; the calling test carries on.
  void StartPlay() {
    Tick(2);
    slow->SetInitialized(true);
    Tick();
    ASSERT_TRUE(gm->GameStarted());
    ASSERT_EQ(gm->GetGameState(), GameState::Field);
  }
};

TEST_F(LoadingScreenTest, StartScreenShowsProgressAndGoesWhenPlayStarts) {
  Tick(2);
  ASSERT_EQ(Loading()->childCount(), 1u);
  GameObject* screen = Loading()->GetChild(0);
  EXPECT_EQ(screen->name(), "StartLoadingScreen(Clone)");
  EXPECT_EQ(screen->Find("PercentText")->GetComponent<engine::Text>()->text, "75%");
  EXPECT_FLOAT_EQ(screen->Find("BarTrack/Bar")->GetComponent<engine::Image>()->fillAmount(), 0.75f);
  EXPECT_EQ(screen->Find("Title")->GetComponent<engine::Text>()->text, "Tillwright Farm");

  slow->SetInitialized(true);
  Tick();
  EXPECT_TRUE(gm->GameStarted());
  EXPECT_EQ(Loading()->childCount(), 0u) << "gone in the frame in which play starts";
}

TEST_F(LoadingScreenTest, WorldSwitchGoesToTheOtherWorldBehindTheClouds) {
  StartPlay();
  // The same screen type is asked for twice. From the field it must lead to the farm, and from the
  // farm back to the field.
  for (GameState expected : {GameState::Farm, GameState::Field}) {
    SCOPED_TRACE(GameStateName(expected));
    shell.loadingScreens->ShowScreen(LoadingScreenType::FieldToFarmTransition);
    ASSERT_EQ(Loading()->childCount(), 1u);
    GameObject* screen = Loading()->GetChild(0);
    Tick();
    EXPECT_EQ(screen->GetComponentsInChildren<UIFogAnimation>().size(),
              size_t(TransitionScreen::kCloudColumns * TransitionScreen::kCloudRows));
    // With the tick above this makes 51 frames, 0.85 s. The next 15 make 66, or 1.1 s, so the
    // switch has to fall between the two.
    Tick(50);
    EXPECT_NE(gm->GetGameState(), expected) << "not before the clouds cover the screen";
    Tick(15);
    EXPECT_EQ(gm->GetGameState(), expected);
    // 170 more frames make 236, about 3.9 s; the final 20 make 256, about 4.3 s.
    Tick(60 * 3 - 10);
    EXPECT_EQ(Loading()->childCount(), 1u);
    EXPECT_TRUE(screen->GetComponentsInChildren<UIFogAnimation>().empty()) << "the puffs are gone";
    Tick(20);
    EXPECT_EQ(Loading()->childCount(), 0u) << "removed about four seconds after it appeared";
  }
}

TEST_F(LoadingScreenTest, LevelTransitionShowsTheFieldAtOnce) {
  StartPlay();
  // Leaves the field first; otherwise the check for Field would pass even if the screen changed
  // nothing.
  gm->StartFarm();
  shell.loadingScreens->ShowScreen(LoadingScreenType::FieldLevelTransition);
  EXPECT_EQ(gm->GetGameState(), GameState::Field);
  Tick(60 * 3 - 10);
  EXPECT_EQ(Loading()->childCount(), 1u);
  Tick(20);
  EXPECT_EQ(Loading()->childCount(), 0u);
}

TEST_F(LoadingScreenTest, FocusTransitionEndsOnTheFarmWithoutClouds) {
  StartPlay();
  shell.loadingScreens->ShowFarmAndFocus("Barn");
  GameObject* screen = Loading()->GetChild(0);
  Tick();
  EXPECT_TRUE(screen->GetComponentsInChildren<UIFogAnimation>().empty());
  // 66 frames in total, 1.1 s, are enough to reach the farm; after 131, about 2.2 s, the screen
  // must be gone.
  Tick(65);
  EXPECT_EQ(gm->GetGameState(), GameState::Farm);
  Tick(65);
  EXPECT_EQ(Loading()->childCount(), 0u);
}

TEST_F(LoadingScreenTest, UnknownTypeShowsNothing) {
  // No tick comes before this, since two ticks would already put the start screen under the canvas
  // and spoil the count.
  shell.loadingScreens->ShowScreen(static_cast<LoadingScreenType>(7));
  EXPECT_EQ(Loading()->childCount(), 0u);
}

}  // namespace
}  // namespace Tillwright::LoadingScreens
