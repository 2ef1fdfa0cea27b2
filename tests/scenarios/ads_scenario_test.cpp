// Rewarded videos played through the headless driver on the real game: the generator's free
// box, the chest popup's doubling, the field speed booster, a reward re-delivered while it is
// pending, the tenth video's analytics event and the errors the service raises. Videos are
// instant headless, so a watch is a click and a frame or two.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/scenario.h"

using nlohmann::json;
using tw_test::Args;
using tw_test::Cell;
using tw_test::CellOf;
using tw_test::Scenario;

namespace {

constexpr const char* kChestPopup = "PopupCanvas/OpenChestPopup(Clone)/Window/";
constexpr const char* kSpeedPopup = "PopupCanvas/FieldSpeedBoosterPopUp(Clone)/Window/";
const Cell kChestCell{2, 5};     // level 2's "FirstChest"
const Cell kResourceCell{2, 2};  // a tomato field of level 2

class AdsScenario : public Scenario {
 protected:
  // A new game played by the bot through its first tutorial, up to the moment the next
  // tutorial waits quietly for a later level (no bubble, no pointer): it blocks nothing here.
  void StartNewGame() {
    FreshDataFolder();
    Start();
    Ok("until-ready");
    auto bot = Bot();
    ASSERT_TRUE(bot.PlayUntil(
        [](const json& s) {
          const json& t = s["tutorial"];
          return t["tutorialId"].is_number() && t["tutorialId"].get<int>() >= 1 && !t["bubble"].get<bool>() &&
                 !t["pointer"].get<bool>() && s["popups"].empty() && s["field"]["running"].get<bool>();
        },
        400))
        << State().dump();
  }
  // Level 2 restored from a save written here: the chest unlocked (ready to open), one field
  // with plenty of health, tutorials done.
  void StartOnLevelTwo() {
    json save;
    save["FieldSaveData"] = {
        {"LevelSaveData", {{"LevelID", 2}, {"CurrentBoxID", 0}}},
        {"ResourcesSaveDatas",
         json::array({{{"Position_X", kResourceCell.first}, {"Position_Y", kResourceCell.second}, {"CurrentHealth", 5000}}})},
        {"WorkerSaveDatas", json::array()},
        {"ChestSaveDatas",
         json::array({{{"Position_X", kChestCell.first}, {"Position_Y", kChestCell.second}, {"ChestState", 1},
                       {"Health", 0}, {"ChestData", nullptr}}})},
        {"FieldResourceSaveDatas", json::array()},
        {"AddonSaveDatas", json::array()},
        {"FieldDroppableSaveDatas", json::array()},
        {"BoxSaveDatas", json::array()}};
    save["TutorialSaveData"] = {{"AllTutorialFinished", true}, {"CurrentTutorialTemplateId", -1}, {"CurrentTutorialStepId", -1}};
    FreshDataFolder();
    std::ofstream(DataFile("saveData.game")) << save.dump();
    Start();
    Ok("until-ready");
    json field = State()["field"];
    ASSERT_EQ(field["levelID"], 2);
    ASSERT_FALSE(ObjectOn(field, kChestCell).is_null()) << field.dump();
  }

  void FreshDataFolder() {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
  }
  bool FieldRunning() {
    json s = State();
    return s["gameState"] == "Field" && s["field"]["running"].get<bool>() && s["popups"].empty();
  }
  json Element(const std::string& path) {
    const json ui = Ok("ui");
    for (const auto& e : ui["ui"])
      if (e["path"] == path) return e;
    return nullptr;
  }
  static json ObjectOn(const json& field, Cell cell) {
    for (const auto& o : field["objects"])
      if (!o["cell"].is_null() && CellOf(o) == cell) return o;
    return nullptr;
  }
  static std::vector<json> Objects(const json& field, const std::string& kind) {
    std::vector<json> out;
    for (const auto& o : field["objects"])
      if (o["kind"] == kind) out.push_back(o);
    return out;
  }
  int Bank(const std::string& currency) { return State()["bank"][currency].get<int>(); }
  int Watched() { return State()["statistics"].value("WatchedAds", 0); }

  // A watched free box: the button, one frame for the video.
  void WatchFreeBox() {
    ASSERT_TRUE(Element("HUDCanvas/AdGeneratorButton")["interactable"].get<bool>());
    Ok("click HUDCanvas/AdGeneratorButton");
    Ok("frames 2");
  }
  // A worker from a free box, put to work beside `target`.
  json WorkerAt(Cell target) {
    WatchFreeBox();
    const json field = State()["field"];
    for (const auto& b : Objects(field, "box")) Ok("tap-cell " + Args(CellOf(b)));
    Ok("seconds 1");
    auto workers = Objects(State()["field"], "worker");
    if (workers.empty()) return nullptr;
    Cell spot{target.first, target.second + 1};
    Ok("drag-cell " + Args(CellOf(workers.front())) + " " + Args(spot));
    Ok("seconds 1");
    return ObjectOn(State()["field"], spot);
  }
};

TEST_F(AdsScenario, AWatchedVideoOnTheGeneratorsAdButtonPlacesOneBoxWithoutChargingSuns) {
  // After the first tutorial of a new game, and on a level restored from a save.
  for (bool newGame : {false, true}) {
    SCOPED_TRACE(newGame ? "new game" : "level 2");
    driver.reset();
    if (newGame) ASSERT_NO_FATAL_FAILURE(StartNewGame());
    else ASSERT_NO_FATAL_FAILURE(StartOnLevelTwo());
    json before = State();
    const int boxes = static_cast<int>(Objects(before["field"], "box").size());
    const int nextBox = before["field"]["currentBoxID"];

    ASSERT_NO_FATAL_FAILURE(WatchFreeBox());
    Ok("seconds 1");
    json after = State();
    EXPECT_EQ(after["bank"]["Sun"], before["bank"]["Sun"]) << "a watched box costs no suns";
    EXPECT_EQ(static_cast<int>(Objects(after["field"], "box").size()), boxes + 1);
    EXPECT_EQ(after["field"]["currentBoxID"].get<int>(), nextBox + 1);
    EXPECT_FALSE(after["ads"]["rewardPending"].get<bool>()) << "the button collects its reward";
    EXPECT_EQ(after["statistics"].value("WatchedAds", 0), before["statistics"].value("WatchedAds", 0) + 1);
  }
}

TEST_F(AdsScenario, TheChestPopupsVideoDoublesBothRewards) {
  ASSERT_NO_FATAL_FAILURE(StartOnLevelTwo());
  const int coins = Bank("Coin"), suns = Bank("Sun");
  Ok("tap-cell " + Args(kChestCell));
  Ok("seconds 1");
  const std::string gold = std::string(kChestPopup) + "GoldRewardText";
  const std::string sun = std::string(kChestPopup) + "SunRewardText";
  const int goldShown = std::stoi(Element(gold)["text"].get<std::string>());
  const int sunShown = std::stoi(Element(sun)["text"].get<std::string>());
  ASSERT_GT(goldShown, 0);
  ASSERT_GT(sunShown, 0);
  EXPECT_EQ(Bank("Coin"), coins + goldShown) << "an opened chest pays at once";

  Ok(std::string("click ") + kChestPopup + "AdReady");
  Ok("frames 2");
  EXPECT_EQ(std::stoi(Element(gold)["text"].get<std::string>()), goldShown * 2);
  EXPECT_EQ(std::stoi(Element(sun)["text"].get<std::string>()), sunShown * 2);
  EXPECT_TRUE(Element(std::string(kChestPopup) + "AdReady").is_null()) << "one video per chest";
  EXPECT_EQ(Bank("Coin"), coins + goldShown * 2) << "the video's extra is paid when watched";

  Ok(std::string("click ") + kChestPopup + "CollectButton");
  Ok("seconds 3");
  json s = State();
  EXPECT_EQ(s["bank"]["Coin"].get<int>(), coins + goldShown * 2);
  EXPECT_EQ(s["bank"]["Sun"].get<int>(), suns + sunShown * 2);
  EXPECT_TRUE(s["popups"].empty());
  EXPECT_FALSE(s["ads"]["rewardPending"].get<bool>());
}

TEST_F(AdsScenario, TheFieldSpeedBoosterAppliesItsSecondsOnce) {
  ASSERT_NO_FATAL_FAILURE(StartOnLevelTwo());
  json worker = WorkerAt(kResourceCell);
  ASSERT_FALSE(worker.is_null());
  ASSERT_FALSE(worker["target"].is_null()) << "the worker works the field";
  // The field's own pace, per second.
  const int h0 = ObjectOn(State()["field"], kResourceCell)["health"];
  Ok("seconds 2");
  const int h1 = ObjectOn(State()["field"], kResourceCell)["health"];
  const double perSecond = (h0 - h1) / 2.0;
  ASSERT_GT(perSecond, 0);

  Ok("click HUDCanvas/FieldAdRewardButton");
  Ok("seconds 0.5");
  Ok(std::string("click ") + kSpeedPopup + "AdReady");
  Ok("frames 2");
  const int beforeCollect = ObjectOn(State()["field"], kResourceCell)["health"];
  json collect = Element(std::string(kSpeedPopup) + "AdWatched/CollectButton");
  ASSERT_FALSE(collect.is_null()) << Ok("ui").dump();
  Ok(std::string("click ") + kSpeedPopup + "AdWatched/CollectButton");
  const int afterCollect = ObjectOn(State()["field"], kResourceCell)["health"];
  const double jump = beforeCollect - afterCollect;
  // 60 seconds of work at once, give or take the frames around the click.
  EXPECT_GT(jump, perSecond * 55) << beforeCollect << " -> " << afterCollect;
  EXPECT_LT(jump, perSecond * 65) << beforeCollect << " -> " << afterCollect;

  // Nothing more: the popup is gone, nothing is pending, the pace is the field's own again.
  EXPECT_EQ(Run("ads collect")["error"], "NoRewardPending");
  Ok("seconds 2");
  json s = State();
  EXPECT_TRUE(s["popups"].empty());
  EXPECT_LT(afterCollect - ObjectOn(s["field"], kResourceCell)["health"].get<int>(), perSecond * 5);
}

TEST_F(AdsScenario, ASecondWatchRequestWhileARewardIsPendingReDeliversIt) {
  ASSERT_NO_FATAL_FAILURE(StartOnLevelTwo());
  // A video watched for the chest placement before any chest popup is open: nobody collects.
  const int boxes = static_cast<int>(Objects(State()["field"], "box").size());
  Ok("ads show FieldOpenChestPopUp");
  Ok("frames 2");
  json ads = Ok("ads state")["ads"];
  ASSERT_TRUE(ads["rewardPending"].get<bool>());
  EXPECT_EQ(ads["pendingPlacement"], "FieldOpenChestPopUp");
  const int watched = Watched();

  // The generator's button asks for a video: no new one plays, the pending reward comes
  // back to its placement and stays pending for it.
  Ok("ads show SpawnBox");
  Ok("frames 2");
  ads = Ok("ads state")["ads"];
  EXPECT_TRUE(ads["rewardPending"].get<bool>());
  EXPECT_EQ(ads["pendingPlacement"], "FieldOpenChestPopUp");
  EXPECT_EQ(Watched(), watched) << "no second video was watched";
  EXPECT_EQ(static_cast<int>(Objects(State()["field"], "box").size()), boxes) << "not the box's reward";

  // The chest popup opened now and asking gets the pending video at once: doubled.
  Ok("tap-cell " + Args(kChestCell));
  Ok("seconds 1");
  const std::string gold = std::string(kChestPopup) + "GoldRewardText";
  const int goldShown = std::stoi(Element(gold)["text"].get<std::string>());
  Ok(std::string("click ") + kChestPopup + "AdReady");
  Ok("frames 2");
  EXPECT_EQ(std::stoi(Element(gold)["text"].get<std::string>()), goldShown * 2);
  EXPECT_EQ(Watched(), watched);
  EXPECT_FALSE(Ok("ads state")["ads"]["rewardPending"].get<bool>());
}

TEST_F(AdsScenario, TheTenthWatchedVideoWritesItsAnalyticsEvent) {
  ASSERT_NO_FATAL_FAILURE(StartOnLevelTwo());
  // The lines of analytics.jsonl naming the event, for the analytics service.
  auto events = [&] {
    std::istringstream lines(tw_test::ReadFile(DataFile("analytics.jsonl")));
    size_t n = 0;
    for (std::string line; std::getline(lines, line);)
      if (!line.empty()) {
        json e = json::parse(line);
        if (e.value("service", "") == "analytics" && e.value("event", "") == "tw_watched_ads_10") ++n;
      }
    return n;
  };
  for (int i = 1; i <= 10; ++i) {
    Ok("ads show RemoveLitter");
    Ok("frames 2");
    if (Ok("ads state")["ads"]["rewardPending"].get<bool>()) Ok("ads collect");
    ASSERT_EQ(Watched(), i);
    if (i == 9) {
      EXPECT_EQ(events(), 0u) << "not before the tenth";
    }
  }
  Ok("seconds 1");
  EXPECT_EQ(events(), 1u);
  Ok("ads show RemoveLitter");
  Ok("seconds 1");
  EXPECT_EQ(Watched(), 11);
  EXPECT_EQ(events(), 1u) << "once, on the tenth: " << tw_test::ReadFile(DataFile("analytics.jsonl"));
}

TEST_F(AdsScenario, TheServicesErrorsReachTheGameWhereTheyShould) {
  ASSERT_NO_FATAL_FAILURE(StartOnLevelTwo());
  // Nothing pending: collecting is refused.
  EXPECT_EQ(Run("ads collect")["error"], "NoRewardPending");

  // A video that cannot be played: the speed booster popup hears of it and takes its watch
  // button away, nothing is watched or pending and the field is not sped up.
  Ok("click HUDCanvas/FieldAdRewardButton");
  Ok("seconds 0.5");
  ASSERT_FALSE(Element(std::string(kSpeedPopup) + "AdReady").is_null());
  Ok("ads fail-show");
  Ok(std::string("click ") + kSpeedPopup + "AdReady");
  Ok("frames 2");
  EXPECT_TRUE(Element(std::string(kSpeedPopup) + "AdReady").is_null());
  EXPECT_TRUE(Element(std::string(kSpeedPopup) + "AdWatched/CollectButton").is_null());
  json ads = Ok("ads state")["ads"];
  EXPECT_FALSE(ads["rewardPending"].get<bool>());
  EXPECT_FALSE(ads["failNextShow"].get<bool>()) << "only the next show fails";
  EXPECT_EQ(Watched(), 0);
  EXPECT_EQ(Run("ads collect")["error"], "NoRewardPending");
  Ok(std::string("click ") + kSpeedPopup + "CloseButton");
  Ok("seconds 1");

  // A failed load: the video shown now is the last loaded one and its reload fails, so the
  // next request is refused with NoAdReady until the retried load comes in.
  Ok("ads fail-load");
  json shown = Ok("ads show RemoveLitter");
  EXPECT_FALSE(shown["ads"]["videoReady"].get<bool>()) << shown.dump();
  EXPECT_EQ(Run("ads collect")["ok"], true);
  EXPECT_EQ(Run("ads show SpawnBox")["error"], "NoAdReady");
  Ok("seconds 1");
  EXPECT_TRUE(Ok("ads state")["ads"]["videoReady"].get<bool>()) << "the failed load is retried";
}

}  // namespace
