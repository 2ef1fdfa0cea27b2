/*
 * Drives the ad popups, a reward panel, the generator button and the timer popup against the
 * fixture's ad service with instant videos, while small fakes record the effects. The usual path
 * is open, watch, collect: watching leaves a reward pending in the service, and collecting clears
 * it and lets the widget apply its effect. A video is used up by showing it and another loads on a
 * later Tick, so tests that watch twice tick in between. The level, farm and generator fakes are
 * not passed to the widgets; placing them in the scene is enough.
 */
#include <gtest/gtest.h>

#include "ads/ad_generator_button.h"
#include "ads/ad_reward_manager.h"
#include "ads/ad_reward_targets.h"
#include "ads/ads_templates.h"
#include "ads/base_ad_reward_panel.h"
#include "ads/speed_booster_popups.h"
#include "ads/watch_ad_popup.h"
#include "core/game_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tests/ads/ads_fixture.h"
#include "ui/popup_manager.h"
#include "ui/ui_template.h"

namespace {

using namespace Tillwright::AdRewards;
using BankSpace::CurrencyAmount;
using BankSpace::CurrencyType;

// Takes the level's place: tests set hasBox and boxIcon to steer the generator button, and read
// boosts to see the seconds of each booster in call order.
class FakeLevel : public engine::Component, public IAdLevelController {
 public:
  bool hasBox = true;
  std::string boxIcon;
  std::vector<float> boosts;
  bool HasCurrentBox() const override { return hasBox; }
  std::string CurrentBoxIcon() const override { return boxIcon; }
  void ApplySpeedBooster(float seconds) override { boosts.push_back(seconds); }
};

class FakeGenerator : public engine::Component, public IAdBoxGenerator {
 public:
  bool freeSpace = true;
  std::vector<bool> spawned;  // isVideo of each sale
  bool CheckFreeSpace() override { return freeSpace; }
  void SpawnBox(bool isVideo) override { spawned.push_back(isVideo); }
};

class FakeFarm : public engine::Component, public IAdFarmSpeedBooster {
 public:
  std::vector<float> boosts;
  void ApplySpeedBooster(float seconds) override { boosts.push_back(seconds); }
};

// Asks a fixed 5 diamonds to skip the timer and counts the skips, so a refused payment shows as an
// unchanged ended.
class FakeTimer : public engine::Component, public IAdTimerSkippable {
 public:
  int ended = 0;
  CurrencyAmount TimerReduceCost() const override { return {CurrencyType::Diamond, 5}; }
  void EndBlocker() override { ++ended; }
};

// Collects inside ApplyReward, as the panel has no collect button here. Without that call the
// reward would stay pending after the panel had applied it.
class CountingPanel : public BaseAdRewardPanel {
 public:
  int applied = 0;
  void ApplyReward() override {
    ++applied;
    Service()->CollectReward();
  }
};

// The chest popup's use of the base: the multiplier applies before anything is paid.
class ChestLikePopup : public BaseAdRewardPopUp {
 public:
  int sun = 12, gold = 250;
  void Open(std::shared_ptr<Tillwright::Manager::Popup::IPopupData> data) override {
    BasePopup::Open(std::move(data));
    AdOpen();
  }
  void ApplyReward() override {
    // Collecting comes first, so if it throws, neither amount has been multiplied.
    CollectRewardClick();
    sun *= RewardMultiplier(Reward);
    gold *= RewardMultiplier(Reward);
  }
};

class AdWidgetsTest : public tw_test::AdsFixture {
 protected:
  void SetUp() override {
    AdsFixture::SetUp();
    BootAds();
    engine::GameObject* canvas = rt->GetScene().CreateObject("PopupCanvas");
    canvas->AddComponent<engine::Canvas>();
    popups = rt->GetScene().CreateObject("PopUpManager")->AddComponent<PopUpManager>();
    popups->popupParent = engine::RectTransform::Ensure(*canvas);
    popups->preloadKeys = {Tillwright::UI::kPopupsLabel};
    popups->Register();
    // The wait stops after 30 frames, so popups that never initialise fail the assertion below
    // instead of hanging the run.
    for (int i = 0; i < 30 && !popups->IsInitialized(); ++i) Tick();
    RegisterAndLoad();
    ASSERT_TRUE(popups->IsInitialized());
    level = rt->GetScene().CreateObject("Level")->AddComponent<FakeLevel>();
  }

  template <typename T>
  T* Open(const char* address, std::shared_ptr<Tillwright::Manager::Popup::IPopupData> data = nullptr) {
    // A failed open is only recorded here, since gtest's ASSERT macros need a function that
    // returns void; the caller gets the null and has to stop by itself.
    T* p = popups->OpenPopup<T>(address, std::move(data));
    EXPECT_NE(p, nullptr) << address;
    return p;
  }
  // An unset reference counts as hidden, so States gives 0 for a state object the popup does not
  // have.
  static bool Shown(const engine::Ref<engine::GameObject>& obj) { return obj && obj->activeSelf(); }
  // Which of the five state objects show, in the order ready, not ready, watched, not watched, collected.
  static std::string States(const BaseAdRewardPopUp* p) {
    std::string s;
    for (auto* o : {&p->AdReady, &p->AdNotReady, &p->AdWatched, &p->AdNotWatched, &p->Collected})
      s += Shown(*o) ? '1' : '0';
    return s;
  }
  static engine::Button* ButtonAt(BaseAdRewardPopUp* p, const char* path) {
    engine::GameObject* obj = p->gameObject()->Find(path);
    return obj ? obj->GetComponent<engine::Button>() : nullptr;
  }
  bool IsOpen(const void* p) const {
    // p is compared as an address and not dereferenced, so a test may ask about a popup that has
    // closed. Open popups of another base cast to null and cannot match a real pointer.
    for (auto* open : popups->Popups())
      if (static_cast<const void*>(dynamic_cast<const BaseAdRewardPopUp*>(open)) == p) return true;
    return false;
  }

  PopUpManager* popups = nullptr;
  FakeLevel* level = nullptr;
};

TEST_F(AdWidgetsTest, TheFieldSpeedBoosterAppliesItsSecondsOnceAndCloses) {
  auto* popup = Open<FieldSpeedBoosterAdPopUp>(kFieldSpeedBoosterPopUp);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(States(popup), "10010") << "ready to watch";

  ASSERT_TRUE(ButtonAt(popup, "Window/AdReady")->Press());
  EXPECT_EQ(States(popup), "00100") << "watched: the collect button shows";
  EXPECT_TRUE(level->boosts.empty()) << "nothing until collected";
  EXPECT_TRUE(service->IsRewardPending());

  ASSERT_TRUE(ButtonAt(popup, "Window/AdWatched/CollectButton")->Press());
  EXPECT_EQ(level->boosts, (std::vector<float>{60.0f})) << "the shipped field booster";
  EXPECT_FALSE(service->IsRewardPending());
  EXPECT_FALSE(IsOpen(popup));

  // The first collect cleared the pending reward, so this one throws; CodeOf turns the exception
  // into its code for comparison.
  EXPECT_EQ(CodeOf([&] { popup->CollectRewardClick(); }), "NoRewardPending");
  EXPECT_EQ(level->boosts.size(), 1u) << "a second collect applies nothing";
}

TEST_F(AdWidgetsTest, TheChestVideoMultipliesBothRewardsOnce) {
  auto* popup = rt->GetScene().CreateObject("OpenChestPopup")->AddComponent<ChestLikePopup>();
  popup->PlacementName = AdRewardPlacementName::FieldOpenChestPopUp;
  popup->Reward = LoadAdRewardData(kOpenChestMultiplierReward);
  popup->Collected = rt->GetScene().CreateObject("Collected", popup->gameObject());
  popup->Open(nullptr);
  // No collect click follows: the instant video delivers the reward during this call and
  // ApplyReward collects it. The multiplier is 2, so 12 becomes 24 and 250 becomes 500.
  popup->WatchAdClick();
  EXPECT_EQ(popup->sun, 24);
  EXPECT_EQ(popup->gold, 500);
  EXPECT_TRUE(popup->Collected->activeSelf());
  EXPECT_FALSE(service->IsRewardPending());
  EXPECT_EQ(RewardMultiplier(nullptr), 1);
}

TEST_F(AdWidgetsTest, TheFarmSpeedBoosterSpeedsUpTheFarmWhenThereIsOne) {
  auto* popup = Open<FarmSpeedBoosterAdPopUp>(kFarmSpeedBoosterPopUp);
  popup->WatchAdClick();
  popup->CollectRewardClick();
  EXPECT_FALSE(IsOpen(popup)) << "with no farm yet it collects and closes";
  EXPECT_TRUE(level->boosts.empty());

  Tick();  // the next video
  auto* farm = rt->GetScene().CreateObject("Farm")->AddComponent<FakeFarm>();
  popup = Open<FarmSpeedBoosterAdPopUp>(kFarmSpeedBoosterPopUp);
  popup->WatchAdClick();
  popup->CollectRewardClick();
  EXPECT_EQ(farm->boosts, (std::vector<float>{300.0f}));
  EXPECT_TRUE(level->boosts.empty()) << "the farm booster leaves the field alone";
}

TEST_F(AdWidgetsTest, ARewardPopupFollowsTheVideo) {
  // Opened while the last video's successor is still loading: not ready, and the load alone
  // does not change that (readiness carries no placement); the next closed video does.
  service->ShowRewardedAd("SpawnBox", nullptr);
  // Collecting clears the reward but no frame has run, so the next video has not loaded when the
  // popup opens.
  service->CollectReward();
  auto* popup = Open<FieldSpeedBoosterAdPopUp>(kFieldSpeedBoosterPopUp);
  EXPECT_EQ(States(popup), "01000");
  Tick();
  ASSERT_TRUE(service->CheckRewardedAdReady(""));
  EXPECT_EQ(States(popup), "01000");

  // A video for another placement: closing re-checks, its reward is not this popup's.
  service->ShowRewardedAd("SpawnBox", nullptr);
  EXPECT_FALSE(popup->IsAdWatched());
  EXPECT_EQ(States(popup), "01000");
  service->CollectReward();
  Tick();
  // Called directly to raise a close without a show; the loaded video stays unused, so the
  // re-check finds it ready.
  service->HandleClosed();
  EXPECT_EQ(States(popup), "10010") << "a video closed and another is ready";

  // A failed show hides both the ready and the not-ready object.
  provider->failNextShow = true;
  popup->WatchAdClick();
  EXPECT_EQ(States(popup), "00010");
}

TEST_F(AdWidgetsTest, AnUncollectedBoostIsDeliveredAgainToTheNextBoosterPopup) {
  auto* first = Open<FieldSpeedBoosterAdPopUp>(kFieldSpeedBoosterPopUp);
  first->WatchAdClick();
  first->Close();  // closed without collecting
  Tick(2);
  auto* second = Open<FieldSpeedBoosterAdPopUp>(kFieldSpeedBoosterPopUp);
  EXPECT_EQ(States(second), "10010");
  // The reward of the first popup is still pending, so this click hands it over at once: States
  // moves to watched while WatchedAds stays at 1.
  second->WatchAdClick();
  EXPECT_EQ(States(second), "00100");
  EXPECT_EQ(stats->GetOrZero(Tillwright::Statistics::StatisticName::WatchedAds), 1) << "no second video";
  second->CollectRewardClick();
  EXPECT_EQ(level->boosts, (std::vector<float>{60.0f}));
}

TEST_F(AdWidgetsTest, TheGeneratorButtonPlacesOneFreeBoxPerVideo) {
  engine::GameObject* hud = rt->GetScene().CreateObject("HUD");
  auto* button = dynamic_cast<AdGeneratorButton*>(AdGeneratorButtonBuilder()(rt->GetScene(), hud));
  ASSERT_NE(button, nullptr);
  auto* generator = rt->GetScene().CreateObject("Generator")->AddComponent<FakeGenerator>();
  EXPECT_FALSE(button->IsInteractable()) << "not before the first level start";

  // Each of the first three rows takes away one condition and the last has all of them, so an
  // interactable button needs a current box, free space and a loaded video together.
  struct Case {
    bool hasBox, freeSpace, videoReady, interactable;
  } cases[] = {
      {false, true, true, false},  // sold out: never, even with a video ready
      {true, false, true, false},
      {true, true, false, false},
      {true, true, true, true},
  };
  for (const Case& c : cases) {
    level->hasBox = c.hasBox;
    generator->freeSpace = c.freeSpace;
    provider->instantVideos = true;
    if (!c.videoReady) {
      // Showing and collecting uses up the video without leaving a reward pending. The Tick at the
      // end of each pass loads another, so the next row starts with a video again.
      service->ShowRewardedAd("RemoveLitter", nullptr);  // uses the loaded video
      service->CollectReward();
    }
    button->RefreshButton();
    EXPECT_EQ(button->IsInteractable(), c.interactable) << c.hasBox << c.freeSpace << c.videoReady;
    Tick();
  }

  // Three level starts, one video: one box, paid by the video.
  button->RefreshButton();
  // Together with the loop's last pass this is the third refresh. If a refresh added a further
  // click or reward handler, one press would place more than one box.
  button->RefreshButton();
  ASSERT_TRUE(button->button->Press());
  EXPECT_EQ(generator->spawned, (std::vector<bool>{true}));
  EXPECT_FALSE(service->IsRewardPending()) << "collected";
  EXPECT_FALSE(button->IsInteractable()) << "until the next video has loaded";
  Tick();
  EXPECT_TRUE(button->IsInteractable());

  // It shows the picture of the box the video pays for; without one, the common box.
  ASSERT_TRUE(button->boxIcon);
  EXPECT_EQ(button->boxIcon->spriteName, "icon_box");
  level->boxIcon = "icon_star";
  button->RefreshButton();
  EXPECT_EQ(button->boxIcon->spriteName, "icon_star");
}

TEST_F(AdWidgetsTest, ARewardPanelAppliesOnlyItsOwnPlacement) {
  engine::GameObject* obj = rt->GetScene().CreateObject("Panel");
  auto* panel = obj->AddComponent<CountingPanel>();
  panel->PlacementName = AdRewardPlacementName::SpeedUpProduction;
  panel->AdReady = rt->GetScene().CreateObject("Ready", obj);
  panel->AdNotReady = rt->GetScene().CreateObject("NotReady", obj);
  Tick();  // starts
  EXPECT_TRUE(panel->AdReady->activeSelf());
  EXPECT_FALSE(panel->AdNotReady->activeSelf());

  // The reward belongs to another placement, so the panel must neither apply nor collect it. The
  // test collects it and ticks so that a fresh video is there for the panel's own.
  service->ShowRewardedAd("SpawnBox", nullptr);
  EXPECT_EQ(panel->applied, 0);
  EXPECT_TRUE(service->IsRewardPending());
  service->CollectReward();
  Tick();

  panel->WatchAdClick();
  EXPECT_EQ(panel->applied, 1);
  EXPECT_FALSE(service->IsRewardPending());
  EXPECT_TRUE(Logged(engine::LogLevel::Debug, "||| SHOW AD REWARD WITH PLACEMEHT SpeedUpProduction"));
}

TEST_F(AdWidgetsTest, TheTimerSkipPopupPaysDiamondsOrDoesNothing) {
  auto* farmObject = rt->GetScene().CreateObject("Coop")->AddComponent<FakeTimer>();
  auto data = std::make_shared<WatchAdPopupData>();
  data->FarmObjectController = farmObject;
  // With 7 diamonds and a cost of 5 the first skip leaves 2 and closes the popup. The second finds
  // 2, less than 5, so the balance, the skip count and the open popup all stay.
  bank->Add({CurrencyType::Diamond, 7});

  auto* popup = popups->OpenPopup<WatchAdPopup>(kWatchAdPopup, data);
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->DiamondCostText->text, "<sprite index=0>5");
  popup->RemoveTimer();
  EXPECT_EQ(bank->GetBalance(CurrencyType::Diamond).Amount, 2);
  EXPECT_EQ(farmObject->ended, 1);
  EXPECT_TRUE(popups->Popups().empty());

  popup = popups->OpenPopup<WatchAdPopup>(kWatchAdPopup, data);
  popup->RemoveTimer();
  EXPECT_EQ(bank->GetBalance(CurrencyType::Diamond).Amount, 2) << "5 diamonds cannot be paid from 2";
  EXPECT_EQ(farmObject->ended, 1);
  EXPECT_EQ(popups->Popups().size(), 1u);
}

// Skips BootAds, so the fixture's service and provider start out null here; each test builds its
// own ads and works through the returned refs.
class AdBootTest : public tw_test::AdsFixture {};

TEST_F(AdBootTest, TheGameManagerLogsTheVideoEventsAndRegistersTheAdManagers) {
  Boot();
  engine::GameObject* root = rt->GetScene().CreateObject("GameManager");
  auto* game = root->AddComponent<Tillwright::Manager::Games::GameManager>();
  AdsRefs ads = BuildAds(rt->GetScene(), root, Instant());
  WireGameManagerAdLogs(*game, *ads.service);
  Tick(3);
  EXPECT_TRUE(ads.service->IsInitialized());
  EXPECT_TRUE(ads.rewardManager->IsInitialized());
  EXPECT_EQ(AdRewardManager::Instance(), ads.rewardManager);
  EXPECT_TRUE(Logged(engine::LogLevel::Debug, "Initialized ad reward"));
  EXPECT_TRUE(Logged(engine::LogLevel::Debug, "MANAGER: AdRewardManager"));
  EXPECT_TRUE(Logged(engine::LogLevel::Debug, "OnRewardedVideoReady: "));
  ads.service->ShowRewardedAd("SpawnBox", nullptr);
  EXPECT_TRUE(Logged(engine::LogLevel::Debug, "OnRewardedVideoClosed"));
  EXPECT_TRUE(Logged(engine::LogLevel::Debug, "OnRewardedVideoReward: SpawnBox"));
  provider = ads.provider;
  provider->failNextShow = true;
  // Clears the SpawnBox reward and loads a new video, so the next show reaches the provider and
  // fails there instead of handing over the old reward.
  ads.service->CollectReward();
  Tick();
  ads.service->ShowRewardedAd("SpawnBox", nullptr);
  EXPECT_TRUE(Logged(engine::LogLevel::Debug, "OnRewardedVideoFailed: Rewarded video show failed: "));
}

TEST_F(AdBootTest, ANetworkNotInTheBuildLeavesTheGameWithoutVideos) {
  Boot();
  engine::GameObject* root = rt->GetScene().CreateObject("GameManager");
  auto* game = root->AddComponent<Tillwright::Manager::Games::GameManager>();
  auto settings = Instant();
  settings.type = Tillwright::AdMediation::AdMediationType::DirectAds;
  AdsRefs ads = BuildAds(rt->GetScene(), root, settings);
  // The service object exists without a usable network, so its events can still be subscribed to;
  // it just stays uninitialised and the game starts anyway.
  EXPECT_NO_THROW(WireGameManagerAdLogs(*game, *ads.service));
  EXPECT_TRUE(Logged(engine::LogLevel::Error, "DirectAds"));
  Tick(3);
  EXPECT_FALSE(ads.service->IsInitialized());
  EXPECT_TRUE(game->GameStarted()) << "the boot goes on";
}

}  // namespace
