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
  EXPECT_EQ(passed, std::vector<double>{-60.0});
}

TEST_F(GameClock, TheGameManagersStartAnnouncesTheTimeAway) {
  Write("saveData.game",
        R"({"TimeManagerSaveData":{"LastLogin":"2026-12-23T08:00:00Z","LastLogout":"2026-12-23T09:00:00Z"}})");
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
