/*
 * Runs the ad service against a simulated network and checks what the game receives: events,
 * rewards, error codes, statistics and analytics. The usual path is boot, register and load, show,
 * reward, collect; a played video uses up the loaded one, and ticks bring in the next. A reward
 * stays pending until CollectReward, so a test that plays several videos has to collect in
 * between. Switches on the provider, such as instantVideos and failNextLoad, choose how the
 * network behaves and are set after BootAds.
 */
#include "ads/ad_mediation_service.h"

#include <gtest/gtest.h>

#include "ads/ad_reward_data.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "tests/ads/ads_fixture.h"

namespace {

using Tillwright::AdMediation::AdMediationType;
using Tillwright::Statistics::StatisticName;

class AdMediationServiceTest : public tw_test::AdsFixture {};

TEST_F(AdMediationServiceTest, NetworksThatAreNotInTheBuildFailAtRegistration) {
  for (AdMediationType type : {AdMediationType::AdMob, AdMediationType::DirectAds}) {
    SCOPED_TRACE(Tillwright::Core::EnumToString(type));
    BootAds();
    service->SetAdMediationType(type);
    // A try block instead of CodeOf, because the message text is checked as well: it has to name
    // the network.
    try {
      service->Register();
      ADD_FAILURE() << "expected an error";
    } catch (const engine::Error& e) {
      EXPECT_NE(std::string(e.what()).find(Tillwright::Core::EnumToString(type)), std::string::npos) << e.what();
    }
    EXPECT_FALSE(service->IsInitialized());
    // A failed registration gives the same error code as no registration at all.
    EXPECT_EQ(CodeOf([&] { service->ShowRewardedAd("SpawnBox", nullptr); }), "NotInitialized");
    Shutdown();
  }
}

TEST_F(AdMediationServiceTest, ErrorCodesAreRaisedWhereTheyBelong) {
  // The lambdas read the fixture's members when they run. The table is built before the first
  // BootAds, so capturing service or provider by value here would miss what the boot sets up.
  struct Case {
    const char* what;
    std::function<void()> setUp;
    std::function<void()> act;
    const char* code;
  } cases[] = {
      {"show before registration", [] {},
       [this] { service->ShowRewardedAd("SpawnBox", nullptr); }, "NotInitialized"},
      {"show before a video has loaded", [this] { service->Register(); },
       [this] { service->ShowRewardedAd("SpawnBox", nullptr); }, "NoAdReady"},
      {"collect with nothing pending", [this] { RegisterAndLoad(); },
       [this] { service->CollectReward(); }, "NoRewardPending"},
      {"collect twice",
       [this] {
         RegisterAndLoad();
         service->ShowRewardedAd("SpawnBox", nullptr);
         service->CollectReward();
       },
       [this] { service->CollectReward(); }, "NoRewardPending"},
      {"reward for another placement",
       [this] {
         // Keeps the SpawnBox video playing, so its own reward hasn't arrived when the wrong
         // placement is reported.
         provider->instantVideos = false;
         RegisterAndLoad();
         service->ShowRewardedAd("SpawnBox", nullptr);
       },
       [this] { service->HandleReward("RemoveLitter"); }, "NotCorrectPlacementName"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BootAds();
    c.setUp();
    EXPECT_EQ(CodeOf([&] { c.act(); }), c.code);
    Shutdown();
  }
}

TEST_F(AdMediationServiceTest, ARewardForAnotherPlacementCountsNothing) {
  BootAds();
  provider->instantVideos = false;
  RegisterAndLoad();
  service->ShowRewardedAd("SpawnBox", nullptr);
  // Reported the way the network reports it: the error ends in the log.
  service->SelectedAdMediation()->OnRewardedVideoReward.Invoke("RemoveLitter");
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "NotCorrectPlacementName"));
  EXPECT_FALSE(service->IsRewardPending());
  // Both counters, the total and the network's own, have to stay at 0: a mismatched placement must
  // fail before anything is counted.
  EXPECT_EQ(stats->GetOrZero(StatisticName::WatchedAds), 0);
  EXPECT_EQ(stats->GetOrZero(StatisticName::WatchedAdsIronSource), 0);
  EXPECT_TRUE(rewards.empty());
}

TEST_F(AdMediationServiceTest, AWatchedVideoHandsBackTheRewardAndCountsIt) {
  BootAds();
  RegisterAndLoad();
  auto reward = std::make_shared<Tillwright::AdRewards::AdTimeRewardData>();
  service->ShowRewardedAd("SpawnBox", reward);
  // With an instant video both events arrive inside ShowRewardedAd, without a tick, and closing
  // comes before the reward.
  EXPECT_EQ(events, (std::vector<std::string>{"closed", "reward:SpawnBox"}));
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_EQ(rewards[0], reward) << "the very object the caller attached";
  EXPECT_TRUE(service->IsRewardPending());
  EXPECT_EQ(service->PendingPlacement(), "SpawnBox");
  EXPECT_EQ(stats->GetOrZero(StatisticName::WatchedAds), 1);
  EXPECT_EQ(stats->GetOrZero(StatisticName::WatchedAdsIronSource), 1);

  service->CollectReward();
  EXPECT_FALSE(service->IsRewardPending());
  EXPECT_EQ(service->PendingPlacement(), "");
  EXPECT_EQ(service->PendingReward(), nullptr);
  EXPECT_FALSE(service->CheckRewardedAdReady("SpawnBox")) << "the next video loads a moment later";
  Tick();
  EXPECT_TRUE(service->CheckRewardedAdReady("SpawnBox"));
}

TEST_F(AdMediationServiceTest, AnUncollectedRewardIsOfferedAgainInsteadOfAnotherVideo) {
  BootAds();
  RegisterAndLoad();
  auto reward = std::make_shared<Tillwright::AdRewards::AdMultiplierData>();
  service->ShowRewardedAd("FieldOpenChestPopUp", reward);
  Tick(5);  // the next video is ready again
  ASSERT_TRUE(service->CheckRewardedAdReady(""));
  events.clear();
  rewards.clear();

  // Asks for another placement with no reward, yet the old placement and its object come back,
  // because the earlier reward is still pending.
  service->ShowRewardedAd("SpawnBox", nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"reward:FieldOpenChestPopUp"}));
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_EQ(rewards[0], reward);
  EXPECT_TRUE(service->CheckRewardedAdReady("")) << "no video was used";
  EXPECT_EQ(stats->GetOrZero(StatisticName::WatchedAds), 1) << "offering again counts nothing";

  // Pausing and resuming offer it too.
  rt->SetPaused(true);
  rt->SetPaused(false);
  // One event from the second show and two more across the pause and resume make 3.
  EXPECT_EQ(events.size(), 3u);
  service->CollectReward();
  rt->SetPaused(true);
  EXPECT_EQ(events.size(), 3u) << "nothing pending, nothing offered";
}

TEST_F(AdMediationServiceTest, TheTenthWatchedVideoIsAnAnalyticsEvent) {
  BootAds();
  RegisterAndLoad();
  for (int i = 1; i <= 11; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(service->CheckRewardedAdReady(""));
    service->ShowRewardedAd("SpawnBox", nullptr);
    // Without this the next round would offer the pending reward again instead of playing a video,
    // and the count would stay at 1.
    service->CollectReward();
    // The check after nine and the run to eleven pin both edges: the event is sent at ten and not
    // repeated.
    if (i == 9) {
      EXPECT_TRUE(AnalyticsEvents().empty()) << "nothing before the tenth";
    }
    Tick();
  }
  EXPECT_EQ(stats->GetOrZero(StatisticName::WatchedAds), 11);
  EXPECT_EQ(stats->GetOrZero(StatisticName::WatchedAdsIronSource), 11);
  EXPECT_EQ(AnalyticsEvents(), (std::vector<std::string>{"tw_watched_ads_10", "tw_watched_ads_10"}))
      << "once from each analytics service, and nothing for the eleventh";
}

TEST_F(AdMediationServiceTest, FailedShowsAndLoadsReachTheGame) {
  BootAds();
  RegisterAndLoad();
  provider->failNextShow = true;
  service->ShowRewardedAd("SpawnBox", nullptr);
  ASSERT_EQ(events.size(), 1u);
  // rfind with position 0 is a prefix test; the rest of the message is left open.
  EXPECT_EQ(events[0].rfind("failed:Rewarded video show failed: ", 0), 0u) << events[0];
  EXPECT_FALSE(service->IsRewardPending());
  EXPECT_TRUE(service->CheckRewardedAdReady("")) << "a failed show keeps the loaded video";

  events.clear();
  provider->failNextLoad = true;
  service->ShowRewardedAd("SpawnBox", nullptr);  // plays; the next load fails
  service->CollectReward();
  Tick();
  // The show itself gives the closed and reward events, so the failed load is the third, at index
  // 2.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[2].rfind("failed:Rewarded video load failed: ", 0), 0u) << events[2];
  EXPECT_EQ(CodeOf([&] { service->ShowRewardedAd("SpawnBox", nullptr); }), "NoAdReady");
  Tick();  // the failed load was asked for again at once
  EXPECT_TRUE(service->CheckRewardedAdReady(""));
  EXPECT_EQ(events.back(), "ready:");
}

TEST_F(AdMediationServiceTest, AutomaticLoadingKeepsAVideoReadyToo) {
  BootAds();
  service->adMediationDataIronSource.LoadRewardedVideosManual = false;
  RegisterAndLoad();
  service->ShowRewardedAd("SpawnBox", nullptr);
  service->CollectReward();
  Tick(2);
  EXPECT_TRUE(service->CheckRewardedAdReady(""));
  EXPECT_EQ(events.back(), "ready:");
}

TEST_F(AdMediationServiceTest, AVideoThatIsNotInstantCountsDownOnAnOverlay) {
  auto settings = Instant();
  settings.instantVideos = false;
  settings.videoSeconds = 3;
  settings.loadSeconds = 0.5f;
  BootAds(settings);
  RegisterAndLoad();
  service->ShowRewardedAd("SpawnBox", nullptr);
  ASSERT_TRUE(provider->IsPlaying());
  engine::GameObject* overlay = provider->Overlay();
  ASSERT_NE(overlay, nullptr);
  auto* canvas = overlay->GetComponent<engine::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_GE(canvas->sortingOrder, 1000) << "above every canvas of the game";
  auto countdown = [&] { return overlay->Find("Veil/Video/Countdown")->GetComponent<engine::Text>()->text; };
  EXPECT_EQ(countdown(), "3");
  // The counts fit 60 ticks a second and a countdown that rounds up: after 30 ticks 2.5 seconds
  // remain and show as 3, after 61 just under 2 remain and show as 2.
  Tick(30);
  EXPECT_EQ(countdown(), "3");
  Tick(31);
  EXPECT_EQ(countdown(), "2");
  EXPECT_TRUE(rewards.empty());

  rt->SetPaused(true);  // the video waits while the app is away
  // At that rate 300 ticks are 5 seconds, enough to finish the 3 second video if it ran on.
  Tick(300);
  EXPECT_TRUE(provider->IsPlaying());
  rt->SetPaused(false);

  // A Ref can tell that its object is gone, which the raw overlay pointer can't.
  engine::Ref<engine::GameObject> overlayRef = overlay;
  // 61 ticks before the pause and 120 now make 181, one more than the 180 of a 3 second video.
  Tick(120);
  EXPECT_FALSE(provider->IsPlaying());
  EXPECT_FALSE(overlayRef) << "the overlay goes with the video";
  EXPECT_EQ(events, (std::vector<std::string>{"closed", "reward:SpawnBox"}));
  EXPECT_FALSE(service->CheckRewardedAdReady(""));
  Tick(31);
  EXPECT_TRUE(service->CheckRewardedAdReady("")) << "ready again half a second later";
}

TEST_F(AdMediationServiceTest, DeregisterDropsTheNetwork) {
  BootAds();
  RegisterAndLoad();
  // A video is loaded at this point, so the lost readiness and the code NotInitialized, rather
  // than NoAdReady, come from deregistering.
  service->Deregister();
  EXPECT_FALSE(service->IsInitialized());
  EXPECT_FALSE(service->CheckRewardedAdReady(""));
  EXPECT_EQ(CodeOf([&] { service->ShowRewardedAd("SpawnBox", nullptr); }), "NotInitialized");
}

}  // namespace
