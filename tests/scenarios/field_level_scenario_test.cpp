// A field level played through the headless driver alone: buying boxes, opening them, placing
// workers, collecting, winning and going on; restarts and time away in the middle of a level;
// the login bonus once a level is won. The level is read from the driver's state, so the
// content may change under these tests.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "core/helpers.h"
#include "core/save_manager.h"
#include "field/field_data.h"
#include "field/field_data_assets.h"
#include "tests/support/scenario.h"

using nlohmann::json;
using tw_test::Cell;
using tw_test::CellOf;
using tw_test::Scenario;

namespace {

bool IsWorkable(const json& o) {
  static const std::set<std::string> kinds{"resource", "goldSpawn", "lineBoost"};
  if (kinds.count(o["kind"].get<std::string>())) return true;
  return o["kind"] == "chest" && o.value("state", "") == "Idle";
}

json ObjectOn(const json& field, Cell cell) {
  for (const auto& o : field["objects"])
    if (!o["cell"].is_null() && CellOf(o) == cell) return o;
  return nullptr;
}

class FieldLevelScenario : public Scenario {
 protected:
  json FieldNow() { return State()["field"]; }
  std::vector<json> Objects(const json& field, const std::string& kind) {
    std::vector<json> out;
    for (const auto& o : field["objects"])
      if (o["kind"] == kind) out.push_back(o);
    return out;
  }
  // The UI element whose path ends with `tail` (and contains `part`), or null.
  json Element(const std::string& tail, const std::string& part = "") {
    const json ui = Ok("ui");
    for (const auto& e : ui["ui"]) {
      std::string path = e["path"];
      if (path.size() >= tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0 &&
          path.find(part) != std::string::npos)
        return e;
    }
    return nullptr;
  }
  bool PopupOpen(const std::string& address) {
    const json state = State();
    for (const auto& p : state["popups"])
      if (p == address) return true;
    return false;
  }
  // The bot plays (following the tutorial) until the level's win popup is open.
  void PlayUntilWon(int steps = 800) {
    auto bot = Bot();
    bool won = bot.PlayUntil(
        [](const json& s) {
          for (const auto& p : s["popups"])
            if (p == "LevelFinishedPopup") return true;
          return false;
        },
        steps);
    ASSERT_TRUE(won) << FieldNow().dump();
  }
  // A worker at work on a resource, bought and placed by the bot.
  json WorkerAtWork() {
    auto bot = Bot();
    json found;
    bot.PlayUntil(
        [&](const json& s) {
          for (const auto& o : s["field"]["objects"])
            if (o["kind"] == "worker" && o["target"].is_array() && ObjectOn(s["field"], {o["target"][0], o["target"][1]})["kind"] == "resource") {
              found = o;
              return true;
            }
          return false;
        },
        200);
    if (found.is_null()) ADD_FAILURE() << "no worker got to work: " << FieldNow().dump();
    return found;
  }
};

TEST_F(FieldLevelScenario, ANewGamePlaysLevelZeroToItsRewardAndTheNextLevelStartsFresh) {
  Start();
  Ok("until-ready");
  Tillwright::Save::SaveManager::Instance()->AllowSaving();
  json field = FieldNow();
  ASSERT_EQ(field["levelID"], 0);
  EXPECT_TRUE(field["running"].get<bool>());
  EXPECT_EQ(field["currentBoxID"], 0);
  EXPECT_EQ(field["goal"]["progress"], 0);
  EXPECT_GT(field["goal"]["target"].get<int>(), 0);

  // Away before any level is won: no login bonus.
  Ok("pause");
  Ok("clock 600");
  Ok("resume");
  Ok("seconds 0.5");
  EXPECT_FALSE(PopupOpen("LoginBonusPopUp"));

  PlayUntilWon();
  field = FieldNow();
  EXPECT_FALSE(field["running"].get<bool>());
  EXPECT_GE(field["goal"]["progress"].get<int>(), field["goal"]["target"].get<int>());
  EXPECT_GT(field["currentBoxID"].get<int>(), 0);
  int coins = State()["bank"]["Coin"];
  auto level0 = Field::LoadLevelData("field/levels/level_00");
  auto level1 = Field::LoadLevelData("field/levels/level_01");
  ASSERT_TRUE(level0 && level1);

  Ok("click LevelFinishedPopup(Clone)/Window/CollectButton");
  Ok("seconds 3.5");  // the next level comes after a second, the clouds go after three
  auto s = State();
  EXPECT_EQ(s["bank"]["Coin"].get<int>(), coins + level0->GetReward(BankSpace::CurrencyType::Coin)->Amount);
  EXPECT_EQ(s["statistics"]["LevelUps"], 1);
  EXPECT_EQ(s["features"], json::array({"LoginBonus"}));
  field = s["field"];
  EXPECT_EQ(field["levelID"], 1);
  EXPECT_TRUE(field["running"].get<bool>());
  EXPECT_EQ(field["currentBoxID"], 0);
  EXPECT_EQ(field["goal"]["progress"], 0);
  EXPECT_EQ(s["bank"]["Sun"].get<int>(), level1->StartSuns.Amount);
  EXPECT_EQ(Element("HUDCanvas/Bank_Sun/Amount")["text"], Utils::NiceNumber(level1->StartSuns.Amount))
      << "the counter shows the new level's suns";
  EXPECT_TRUE(Objects(field, "worker").empty());
  EXPECT_TRUE(Objects(field, "box").empty());

  // The first level won tells the story's first chapter once the clouds have gone; skipped.
  for (int i = 0; i < 20 && State()["story"]["showing"].is_null(); ++i) Ok("seconds 0.1");
  ASSERT_FALSE(State()["story"]["showing"].is_null());
  EXPECT_EQ(State()["story"]["showing"]["chapter"], 1);
  Ok("click StoryScreen(Clone)/SkipButton");
  Ok("seconds 1.5");
  ASSERT_TRUE(State()["story"]["showing"].is_null());

  // Away for an hour now: the login bonus, with the tier texts.
  Ok("pause");
  Ok("clock 3600");
  Ok("resume");
  Ok("seconds 0.5");
  s = State();
  ASSERT_TRUE(PopupOpen("LoginBonusPopUp"));
  ASSERT_FALSE(s["loginBonus"].is_null());
  EXPECT_EQ(s["loginBonus"]["reward"]["currency"], "Sun");
  EXPECT_NEAR(s["loginBonus"]["passedTime"].get<double>(), 3600, 2);
  EXPECT_EQ(s["loginBonus"]["maxPassedTime"], 3600);
  EXPECT_EQ(s["loginBonus"]["nextAdAmount"], 10);
  std::string description = Element("LoginBonusPopUp(Clone)/Window/Description")["text"];
  for (const char* part : {"1h:00m", "10 to go", "2h:00m"}) EXPECT_NE(description.find(part), std::string::npos) << description;
  int suns = s["bank"]["Sun"];
  int reward = s["loginBonus"]["reward"]["amount"];
  // The merge tutorial's bubble catches the first tap anywhere; a player taps it away first.
  if (State()["tutorial"]["bubble"].get<bool>()) {
    Ok("tap 270 480");
    Ok("seconds 0.5");
  }
  Ok("click LoginBonusPopUp(Clone)/Window/CollectButton");
  Ok("seconds 1.5");
  EXPECT_FALSE(PopupOpen("LoginBonusPopUp"));
  EXPECT_GE(State()["bank"]["Sun"].get<int>(), suns + reward);
}

// Closed while the reward popup was up: the won level comes back with its popup, not as an
// empty field with a full goal bar that can never be left.
TEST_F(FieldLevelScenario, AGameClosedOnTheRewardPopupOffersTheRewardAgain) {
  Start();
  Ok("until-ready");
  Tillwright::Save::SaveManager::Instance()->AllowSaving();
  PlayUntilWon();
  const int coins = State()["bank"]["Coin"];
  Ok("quit");
  driver.reset();
  Start("2026-12-23T10:05:00Z");
  Ok("until-ready");
  Ok("seconds 2");
  ASSERT_TRUE(PopupOpen("LevelFinishedPopup")) << State().dump();
  EXPECT_EQ(FieldNow()["levelID"], 0);
  EXPECT_EQ(State()["bank"]["Coin"], coins) << "nothing paid twice";
  auto level0 = Field::LoadLevelData("field/levels/level_00");
  ASSERT_TRUE(level0);
  Ok("click LevelFinishedPopup(Clone)/Window/CollectButton");
  Ok("seconds 3.5");
  EXPECT_EQ(FieldNow()["levelID"], 1);
  EXPECT_EQ(State()["bank"]["Coin"].get<int>(), coins + level0->GetReward(BankSpace::CurrencyType::Coin)->Amount);
}

TEST_F(FieldLevelScenario, ARestartInTheMiddleOfALevelRestoresItsObjectsBoxCounterAndBalances) {
  Start();
  Ok("until-ready");
  Tillwright::Save::SaveManager::Instance()->AllowSaving();
  json worker = WorkerAtWork();
  ASSERT_FALSE(worker.is_null());
  Ok("seconds 2");
  auto before = State();
  Ok("restart");
  Ok("until-ready");
  auto after = State();

  EXPECT_EQ(after["field"]["levelID"], before["field"]["levelID"]);
  EXPECT_EQ(after["field"]["currentBoxID"], before["field"]["currentBoxID"]);
  EXPECT_EQ(after["bank"], before["bank"]);
  auto shape = [](const json& field) {
    std::set<std::string> out;
    for (const auto& o : field["objects"]) out.insert(o["kind"].get<std::string>() + " " + o["cell"].dump() + " " + o["data"].dump());
    return out;
  };
  EXPECT_EQ(shape(after["field"]), shape(before["field"]));
  json restored = ObjectOn(after["field"], CellOf(worker));
  ASSERT_FALSE(restored.is_null());
  EXPECT_EQ(restored["target"], worker["target"]);
  json target = ObjectOn(before["field"], {worker["target"][0], worker["target"][1]});
  json targetAfter = ObjectOn(after["field"], {worker["target"][0], worker["target"][1]});
  EXPECT_LE(targetAfter["health"].get<int>(), target["health"].get<int>());
  EXPECT_GE(targetAfter["health"].get<int>(), target["health"].get<int>() - 2);
}

TEST_F(FieldLevelScenario, TimeAwayIsWorkWhileTheLevelRunsAndWhenItHasLoaded) {
  Start();
  Ok("until-ready");
  Tillwright::Save::SaveManager::Instance()->AllowSaving();
  json worker = WorkerAtWork();
  ASSERT_FALSE(worker.is_null());
  Cell target{worker["target"][0], worker["target"][1]};
  auto data = Field::LoadFieldObject<Field::WorkerData>(worker["data"]);
  ASSERT_TRUE(data);
  const int tick = data->TickAmount;

  // In the background for 3 s: 3 s of work at once on resume.
  int health = ObjectOn(FieldNow(), target)["health"];
  ASSERT_GT(health, 3 * tick + tick);
  Ok("pause");
  Ok("clock 3");
  Ok("resume");
  Ok("frames 1");
  int now = ObjectOn(FieldNow(), target)["health"];
  EXPECT_LE(now, health - 3 * tick);
  EXPECT_GE(now, health - 4 * tick);

  // Closed for ten minutes: the restored level works it off once loaded, so the worked
  // resource is harvested at once, and the others are untouched.
  json field = FieldNow();
  Ok("quit");
  driver.reset();
  Start("2026-12-23T10:10:00Z");
  Ok("until-ready");
  Ok("seconds 1");
  json later = FieldNow();
  json gone = ObjectOn(later, target);
  EXPECT_TRUE(gone.is_null() || gone["kind"] == "collectable") << gone.dump();
  for (const auto& o : field["objects"]) {
    if (!IsWorkable(o) || CellOf(o) == target) continue;
    bool worked = false;
    for (const auto& w : Objects(field, "worker"))
      if (!w["target"].is_null() && Cell{w["target"][0], w["target"][1]} == CellOf(o)) worked = true;
    if (worked) continue;
    EXPECT_EQ(ObjectOn(later, CellOf(o))["health"], o["health"]) << o.dump();
  }
}

}  // namespace
