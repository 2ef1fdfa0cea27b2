// Nothing paid twice, nothing lost: a game closed at any moment around a reward comes back with
// the reward paid exactly once; a free-box video is only offered when a box can be placed and
// its reward waits until one can; the save keeps up with play; a tutorial step waits for what it
// asks for. All through the headless driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/save_manager.h"
#include "field/field_data.h"
#include "field/field_data_assets.h"
#include "tests/support/scenario.h"

using nlohmann::json;
using tw_test::Args;
using tw_test::Cell;
using tw_test::CellOf;
using tw_test::Scenario;

namespace {

constexpr const char* kChestPopup = "PopupCanvas/OpenChestPopup(Clone)/Window/";
constexpr const char* kLevelPopup = "LevelFinishedPopup(Clone)/Window/CollectButton";
const Cell kChestCell{2, 5};     // level 2's "FirstChest"
const Cell kResourceCell{2, 2};  // a tomato field of level 2

class NothingLost : public Scenario {
 protected:
  void FreshDataFolder() {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
  }
  // Level 2 restored from a save written here: its chest unlocked, one field with plenty of
  // health, tutorials done.
  void StartOnLevelTwo(const json& boxes = json::array()) {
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
        {"BoxSaveDatas", boxes}};
    save["TutorialSaveData"] = {{"AllTutorialFinished", true}, {"CurrentTutorialTemplateId", -1}, {"CurrentTutorialStepId", -1}};
    save["BankSaveData"] = {{"BankSaveDatas", json::array({{{"CurrencyType", 2}, {"Amount", 500}}})}};
    FreshDataFolder();
    std::ofstream(DataFile("saveData.game")) << save.dump();
    Start();
    Ok("until-ready");
    ASSERT_EQ(State()["field"]["levelID"], 2);
  }
  json Element(const std::string& path) {
    const json ui = Ok("ui");
    for (const auto& e : ui["ui"])
      if (e["path"] == path) return e;
    return nullptr;
  }
  bool PopupOpen(const std::string& address) {
    const json state = State();
    for (const auto& p : state["popups"])
      if (p == address) return true;
    return false;
  }
  static std::vector<json> Objects(const json& field, const std::string& kind) {
    std::vector<json> out;
    for (const auto& o : field["objects"])
      if (o["kind"] == kind) out.push_back(o);
    return out;
  }
  int Bank(const std::string& currency) { return State()["bank"].value(currency, 0); }
  // The save file as it is on disk now, without quitting.
  json SavedRecord(const std::string& label) {
    json save = json::parse(tw_test::ReadFile(DataFile("saveData.game")), nullptr, false);
    if (!save.is_object() || !save.contains(label)) return nullptr;
    return save[label];
  }
  // A cell with nothing on it that is no spawn cell.
  Cell FreeCell() {
    const json field = State()["field"];
    std::set<Cell> taken;
    for (const auto& o : field["objects"])
      if (!o["cell"].is_null()) taken.insert(CellOf(o));
    for (const auto& c : field["spawnCells"]) taken.insert({c[0].get<int>(), c[1].get<int>()});
    for (const auto& c : field["cells"])
      if (!taken.count({c[0].get<int>(), c[1].get<int>()})) return {c[0].get<int>(), c[1].get<int>()};
    ADD_FAILURE() << "no free cell";
    return {0, 0};
  }
  bool FreeBoxOffered() { return Element("HUDCanvas/AdGeneratorButton")["interactable"].get<bool>(); }
};

// Closed at any moment after the reward was collected: the next level, the coins once.
TEST_F(NothingLost, ALevelRewardIsPaidOnceWhateverTheMomentOfTheQuit) {
  Start();
  Ok("until-ready");
  Tillwright::Save::SaveManager::Instance()->AllowSaving();
  auto bot = Bot();
  ASSERT_TRUE(bot.PlayUntil(
      [](const json& s) {
        for (const auto& p : s["popups"])
          if (p == "LevelFinishedPopup") return true;
        return false;
      },
      800));
  auto level0 = Field::LoadLevelData("field/levels/level_00");
  ASSERT_TRUE(level0);
  const int reward = level0->GetReward(BankSpace::CurrencyType::Coin)->Amount;
  Ok("quit");
  driver.reset();
  const std::string won = dataDir + "_won";
  std::filesystem::remove_all(won);
  std::filesystem::copy(dataDir, won);

  for (int frames : {0, 1, 10, 59, 61, 120}) {
    SCOPED_TRACE("quit " + std::to_string(frames) + " frames after collecting");
    driver.reset();
    FreshDataFolder();
    std::filesystem::remove(dataDir);
    std::filesystem::copy(won, dataDir);
    Start("2026-12-23T10:05:00Z");
    Ok("until-ready");
    Ok("seconds 1");
    ASSERT_TRUE(PopupOpen("LevelFinishedPopup"));
    const int coins = Bank("Coin");
    const int levelUps = State()["statistics"].value("LevelUps", 0);
    Ok("click " + std::string(kLevelPopup));
    if (frames) Ok("frames " + std::to_string(frames));
    Ok("restart");
    Ok("until-ready");
    Ok("seconds 2");
    json s = State();
    EXPECT_FALSE(PopupOpen("LevelFinishedPopup")) << "the reward is not offered again";
    EXPECT_EQ(s["field"]["levelID"], 1);
    EXPECT_TRUE(s["field"]["running"].get<bool>());
    EXPECT_EQ(s["field"]["goal"]["progress"], 0);
    EXPECT_EQ(s["bank"]["Coin"].get<int>(), coins + reward);
    EXPECT_EQ(s["statistics"].value("LevelUps", 0), levelUps + 1);
  }
  std::filesystem::remove_all(won);
}

// A chest opened and closed with the game before its popup was collected: the rewards are
// kept, the video's extra too.
TEST_F(NothingLost, ChestRewardsAreKeptWhenTheGameClosesOnTheChestPopup) {
  for (bool video : {false, true}) {
    SCOPED_TRACE(video ? "after the video" : "without the video");
    driver.reset();
    ASSERT_NO_FATAL_FAILURE(StartOnLevelTwo());
    const int coins = Bank("Coin"), suns = Bank("Sun");
    Ok("tap-cell " + Args(kChestCell));
    Ok("seconds 1");
    const int gold = std::stoi(Element(std::string(kChestPopup) + "GoldRewardText")["text"].get<std::string>());
    const int sun = std::stoi(Element(std::string(kChestPopup) + "SunRewardText")["text"].get<std::string>());
    ASSERT_GT(gold, 0);
    if (video) {
      Ok(std::string("click ") + kChestPopup + "AdReady");
      Ok("frames 2");
      ASSERT_EQ(std::stoi(Element(std::string(kChestPopup) + "GoldRewardText")["text"].get<std::string>()), gold * 2);
    }
    const int factor = video ? 2 : 1;
    Ok("restart");
    Ok("until-ready");
    Ok("seconds 1");
    json s = State();
    EXPECT_EQ(s["bank"]["Coin"].get<int>(), coins + gold * factor);
    EXPECT_EQ(s["bank"]["Sun"].get<int>(), suns + sun * factor);
    EXPECT_TRUE(Objects(s["field"], "chest").empty()) << "an opened chest stays opened";
  }
}

TEST_F(NothingLost, TheFreeBoxVideoIsOfferedOnlyWhenABoxCanBePlacedAndItsRewardWaits) {
  ASSERT_NO_FATAL_FAILURE(StartOnLevelTwo());
  EXPECT_TRUE(FreeBoxOffered());
  // Every spawn cell taken by a closed box: no offer.
  json boxes = json::array();
  const json spawnCells = State()["field"]["spawnCells"];
  for (const auto& c : spawnCells)
    boxes.push_back({{"ID", 0}, {"Position_X", c[0]}, {"Position_Y", c[1]}});
  ASSERT_FALSE(boxes.empty());
  driver.reset();
  ASSERT_NO_FATAL_FAILURE(StartOnLevelTwo(boxes));
  Ok("seconds 1");
  const int count = static_cast<int>(Objects(State()["field"], "box").size());
  ASSERT_EQ(count, static_cast<int>(boxes.size()));
  EXPECT_FALSE(FreeBoxOffered()) << "no free spawn cell";
  // A video for the placement that comes anyway is kept until a box can be placed.
  Ok("ads show SpawnBox");
  Ok("frames 2");
  EXPECT_TRUE(Ok("ads state")["ads"]["rewardPending"].get<bool>()) << "not dropped";
  EXPECT_EQ(static_cast<int>(Objects(State()["field"], "box").size()), count);
  EXPECT_EQ(State()["field"]["currentBoxID"], 0) << "no box sold for nothing";
  // A box opened and its worker sent away free a cell: the waiting reward places its box.
  const Cell opened = CellOf(Objects(State()["field"], "box").front());
  Ok("tap-cell " + Args(opened));
  Ok("seconds 1");
  ASSERT_TRUE(Ok("ads state")["ads"]["rewardPending"].get<bool>()) << "its worker stands on the cell";
  Ok("drag-cell " + Args(opened) + " " + Args(FreeCell()));
  Ok("seconds 1");
  EXPECT_FALSE(Ok("ads state")["ads"]["rewardPending"].get<bool>());
  EXPECT_EQ(State()["field"]["currentBoxID"], 1);
  EXPECT_EQ(static_cast<int>(Objects(State()["field"], "box").size()), count);

  // Sold out (level 2 has three boxes): no offer, even with cells free.
  auto clear = [&] {
    for (const auto& b : Objects(State()["field"], "box")) {
      Ok("tap-cell " + Args(CellOf(b)));
      Ok("seconds 1");
      Ok("drag-cell " + Args(CellOf(b)) + " " + Args(FreeCell()));
      Ok("seconds 1");
    }
  };
  clear();
  for (int i = 0; i < 10 && FreeBoxOffered(); ++i) {
    Ok("click HUDCanvas/AdGeneratorButton");
    Ok("frames 2");
    clear();
  }
  EXPECT_GE(State()["field"]["currentBoxID"].get<int>(), 3);
  EXPECT_FALSE(FreeBoxOffered());
  const int watched = State()["statistics"].value("WatchedAds", 0);
  Ok("click HUDCanvas/AdGeneratorButton");
  Ok("frames 2");
  EXPECT_EQ(State()["statistics"].value("WatchedAds", 0), watched) << "no video for nothing";
}

// The file on disk keeps up: a purchase, a win, and a minute of play are saved at once.
TEST_F(NothingLost, TheSaveFileIsWrittenAfterPurchasesWinsAndEveryMinute) {
  ASSERT_NO_FATAL_FAILURE(StartOnLevelTwo());
  Tillwright::Save::SaveManager::Instance()->AllowSaving();
  Ok("click HUDCanvas/GeneratorButton");
  Ok("frames 2");
  ASSERT_EQ(State()["field"]["currentBoxID"], 1);
  json record = SavedRecord("FieldSaveData");
  ASSERT_FALSE(record.is_null());
  EXPECT_EQ(record["LevelSaveData"]["CurrentBoxID"], 1) << "saved right after the purchase";

  // A minute of play later, the worked field's health is on disk.
  for (const auto& b : Objects(State()["field"], "box")) Ok("tap-cell " + Args(CellOf(b)));
  Ok("seconds 1");
  auto workers = Objects(State()["field"], "worker");
  ASSERT_FALSE(workers.empty());
  Ok("drag-cell " + Args(CellOf(workers.front())) + " " + Args({kResourceCell.first, kResourceCell.second + 1}));
  Ok("seconds 61");
  record = SavedRecord("FieldSaveData");
  ASSERT_FALSE(record["ResourcesSaveDatas"].empty());
  int health = 0;
  for (const auto& r : record["ResourcesSaveDatas"])
    if (Cell{r["Position_X"], r["Position_Y"]} == kResourceCell) health = r["CurrentHealth"];
  EXPECT_LT(health, 5000) << "the minute's work is saved";
}

TEST_F(NothingLost, ALevelWonIsOnDiskAtOnce) {
  Start();
  Ok("until-ready");
  Tillwright::Save::SaveManager::Instance()->AllowSaving();
  auto bot = Bot();
  ASSERT_TRUE(bot.PlayUntil(
      [](const json& s) {
        for (const auto& p : s["popups"])
          if (p == "LevelFinishedPopup") return true;
        return false;
      },
      800));
  Ok("frames 2");
  // Killed now, without a quit: the file on disk names the won level with its goal reached.
  ASSERT_TRUE(Exists("saveData.game"));
  json level = SavedRecord("FieldSaveData");
  ASSERT_FALSE(level.is_null());
  EXPECT_EQ(level["LevelSaveData"]["LevelID"], 0);
  int goal = -1;
  const json bank = SavedRecord("BankSaveData");
  for (const auto& b : bank["BankSaveDatas"])
    if (b["CurrencyType"] == 3) goal = b["Amount"];
  EXPECT_GE(goal, State()["field"]["goal"]["target"].get<int>());
}

// A long press on the box the tutorial points at opens nothing; the step waits for the tap.
TEST_F(NothingLost, ATutorialStepFinishesOnlyWhenWhatItAsksForHappened) {
  Start();
  Ok("until-ready");
  auto bot = Bot();
  ASSERT_TRUE(bot.PlayUntil(
      [](const json& s) {
        const json& t = s["tutorial"];
        for (const auto& o : s["field"]["objects"])
          if (o["kind"] == "box" && t["tutorialId"] == 0 && t["stepId"] == 3 && t["pointer"].get<bool>()) return true;
        return false;
      },
      200))
      << State()["tutorial"].dump();
  Ok("seconds 1");
  json t = State()["tutorial"];
  ASSERT_FALSE(t["pointerScreen"].empty());
  const json point = t["pointerScreen"][0];
  const std::string at = std::to_string(point[0].get<int>()) + " " + std::to_string(point[1].get<int>());
  const size_t boxes = Objects(State()["field"], "box").size();
  Ok("press " + at);
  Ok("frames 40");
  Ok("release");
  Ok("frames 3");
  json s = State();
  EXPECT_EQ(s["tutorial"]["stepId"], 3) << "the box is still closed";
  EXPECT_EQ(Objects(s["field"], "box").size(), boxes);
  EXPECT_TRUE(Objects(s["field"], "worker").empty());
  Ok("tap " + at);
  Ok("seconds 1");
  s = State();
  EXPECT_EQ(s["tutorial"]["stepId"], 4);
  EXPECT_EQ(Objects(s["field"], "worker").size(), 1u);
  EXPECT_EQ(Objects(s["field"], "box").size(), boxes - 1);
}

}  // namespace
