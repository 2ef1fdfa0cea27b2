/*
 * Checks how many seconds away from the game are announced through OnTimePassed, using a clock the
 * tests move by hand. A quit or pause stores a time stamp, and the next start of play or resume
 * announces the difference to the clock. That works only after AllowSaving. Restarts are played as
 * Quit, Shutdown, a new clock time and Boot, and Watch has to come after Boot because it
 * subscribes to the current time manager. The later tests add up the positive announcements to
 * show that no stretch of time is paid twice.
 */
#include "core/time_manager.h"

#include "core/game_manager.h"
#include "tests/core/core_fixture.h"

namespace {

class GameClock : public tw_test::CoreFixture {
 protected:
  std::vector<double> passed;
  void Watch() {
    subs += time->OnTimePassed.Subscribe([this](double s) { passed.push_back(s); });
  }
};

TEST_F(GameClock, FirstLaunchAnnouncesNothing) {
  Boot();
  EXPECT_TRUE(time->IsInitialized());
  Watch();
  StartPlay();
  EXPECT_TRUE(passed.empty());
  EXPECT_EQ(time->LastLogin(), tw_test::At("2026-12-23T10:00:00Z"));
}

TEST_F(GameClock, RestartAnnouncesTheTimeSinceQuit) {
  Boot();
  StartPlay();
  save->AllowSaving();
  // Quit stores the logout stamp; with Shutdown alone nothing would mark the moment the player
  // left.
  rt->Quit();  // 10:00:00
  Shutdown();
  clock->Set(tw_test::At("2026-12-23T10:30:00Z"));
  Boot();
  Watch();
  StartPlay();
  EXPECT_EQ(passed, std::vector<double>{1800.0});
  EXPECT_EQ(time->LastLogout(), tw_test::At("2026-12-23T10:00:00Z"));
  EXPECT_EQ(time->LastCheck(), tw_test::At("2026-12-23T10:30:00Z"));
}

TEST_F(GameClock, PauseAndResumeAnnounceTheTimeAway) {
  Boot();
  StartPlay();
  save->AllowSaving();
  Watch();
  rt->SetPaused(true);
  clock->Advance(40);
  rt->SetPaused(false);
  ASSERT_EQ(passed.size(), 1u);
  EXPECT_NEAR(passed[0], 40.0, 1e-3);
  // A second resume without a pause in between has nothing new to say.
  time->CheckTimePassed();
  EXPECT_EQ(passed.size(), 1u);
}

// The same steps as the pause test but without AllowSaving, so the 40 seconds go unannounced.
TEST_F(GameClock, NothingIsAnnouncedWhileSavingIsNotAllowed) {
  Boot();
  StartPlay();
  Watch();
  rt->SetPaused(true);
  clock->Advance(40);
  rt->SetPaused(false);
  EXPECT_TRUE(passed.empty());
}

TEST_F(GameClock, AClockSetBackGivesANegativeAnnouncement) {
  Boot();
  StartPlay();
  save->AllowSaving();
  rt->Quit();
  Shutdown();
  clock->Set(tw_test::At("2026-12-23T09:59:00Z"));
  Boot();
  Watch();
  StartPlay();
  // The negative value is passed on as it is, so a listener that pays for time has to clamp it, as
  // the sums further down do.
  EXPECT_EQ(passed, std::vector<double>{-60.0});
}

TEST_F(GameClock, TheGameManagersStartAnnouncesTheTimeAway) {
  Write("saveData.game",
        R"({"TimeManagerSaveData":{"LastLogin":"2026-12-23T08:00:00Z","LastLogout":"2026-12-23T09:00:00Z"}})");
  // Built by hand instead of with Boot, so that the GameManager itself starts play. Watch must run
  // before the first Tick, or the announcement of 10:00 minus 09:00, 3600 s, would be missed.
  rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{clock, dataDir, 1});
  rt->GetScene().CreateObject("Save")->AddComponent<Tillwright::Save::SaveManager>();
  auto* game = rt->GetScene().CreateObject("Game");
  auto* manager = game->AddComponent<Tillwright::Manager::Games::GameManager>();
  time = game->AddComponent<Tillwright::Manager::Time::TimeManager>();
  Watch();
  Tick(3);
  EXPECT_TRUE(manager->GameStarted());
  EXPECT_EQ(passed, std::vector<double>{3600.0});
}

}  // namespace

namespace {

// Pause, move the clock, resume: however the clock is moved, no stretch of time is paid twice
// and nothing is paid beyond the net time away (give or take the frames played between).
struct ClockCase {
  const char* name;
  std::vector<double> away;  // seconds the clock moves while the game is in the background
  // Despite the name it is checked from both sides: paying too little fails as well.
  double paidAtMost;
};

class GameClockCycles : public GameClock, public ::testing::WithParamInterface<ClockCase> {};

TEST_P(GameClockCycles, PayNoTimeTwice) {
  Boot();
  StartPlay();
  save->AllowSaving();
  Watch();
  for (double s : GetParam().away) {
    rt->SetPaused(true);
    clock->Advance(s);
    rt->SetPaused(false);
    clock->Advance(1.0 / 60);  // a moment of play before the next pause
    Tick();
  }
  double paid = 0;
  // In back_then_beyond the clock goes back 100 s, which pays nothing, then forward 300 s, of
  // which only the 200 s past the old mark are paid.
  for (double s : passed) paid += std::max(s, 0.0);
  EXPECT_NEAR(paid, GetParam().paidAtMost, 0.1);
}

INSTANTIATE_TEST_SUITE_P(
    Cycles, GameClockCycles,
    ::testing::Values(ClockCase{"back_and_forth", {-86400, 86400, -86400, 86400, -86400, 86400}, 0},
                      ClockCase{"forth_and_back", {86400, -86400, 86400, -86400}, 86400},
                      ClockCase{"honest", {40, 60, 100}, 200},
                      ClockCase{"back_then_beyond", {-100, 300}, 200}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameClock, RestartsWithAnEarlierThenALaterTimePayOnlyTheNewTime) {
  Boot();
  StartPlay();
  save->AllowSaving();
  rt->Quit();  // 10:00
  Shutdown();
  clock->Set(tw_test::At("2026-12-23T12:00:00Z"));
  Boot();
  Watch();
  StartPlay();
  save->AllowSaving();  // 2 hours paid
  rt->Quit();
  Shutdown();
  clock->Set(tw_test::At("2026-12-23T11:00:00Z"));  // the device clock set back
  Boot();
  Watch();
  StartPlay();
  save->AllowSaving();
  clock->Advance(600);
  // This quit must not move the mark back from 12:00 to 11:10, or the next start would pay 80
  // minutes instead of 30.
  rt->Quit();  // 11:10, earlier than the last stamp
  Shutdown();
  clock->Set(tw_test::At("2026-12-23T12:30:00Z"));
  Boot();
  Watch();
  StartPlay();
  save->AllowSaving();
  double paid = 0;
  for (double s : passed) paid += std::max(s, 0.0);
  // passed is never cleared, so it holds all the restarts: 10:00 to 12:00 gives 7200 s, 12:00 to
  // 12:30 gives 1800 s.
  EXPECT_NEAR(paid, 2 * 3600 + 1800, 1e-3);
}

TEST_F(GameClock, AKillAfterAnAutomaticSavePaysTheTimeAwayOnce) {
  Boot();
  StartPlay();
  save->AllowSaving();
  Watch();
  rt->SetPaused(true);
  clock->Advance(3600);
  rt->SetPaused(false);  // one hour paid
  // This save has to record that the hour was paid. If the file still held only the stamp from the
  // pause, the next start would pay 3660 s on top of the 3600 s.
  save->Save(Tillwright::Save::SaveType::Default);
  Shutdown();  // killed: no quit
  clock->Advance(60);
  Boot();
  Watch();
  StartPlay();
  double paid = 0;
  for (double s : passed) paid += std::max(s, 0.0);
  EXPECT_NEAR(paid, 3600 + 60, 1e-3);
}

}  // namespace
