// The farm's skins, litter, fog and bucket played through the driver alone, from a saved game
// on level 2 with coins to spend and a skin token lying on the field.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/scenario.h"

using nlohmann::json;
using tw_test::Scenario;

namespace {

constexpr const char* kCoop = "building_chicken_coop";
constexpr const char* kPlain = "farm/skins/coop_plain";
constexpr const char* kSunny = "farm/skins/coop_sunny";  // carried by the token
constexpr const char* kMeadow = "farm/skins/coop_meadow";
constexpr const char* kSkins = "PopupCanvas/SkinSelectPopup(Clone)/Window/Skins/";
constexpr const char* kLitterPanel = "PanelCanvas/Layers/Layer_1/FarmParent/LitterPanel(Clone)/Back/";

class FarmSkinsScenario : public Scenario {
 protected:
  void StartOnSave() {
    json save;
    save["FieldSaveData"] = {
        {"LevelSaveData", {{"LevelID", 2}, {"CurrentBoxID", 0}}},
        {"ResourcesSaveDatas", json::array({{{"Position_X", 2}, {"Position_Y", 2}, {"CurrentHealth", 5000}}})},
        {"WorkerSaveDatas", json::array()},
        {"ChestSaveDatas", json::array()},
        {"FieldResourceSaveDatas", json::array()},
        {"AddonSaveDatas", json::array()},
        {"FieldDroppableSaveDatas",
         json::array({{{"Position_X", 1}, {"Position_Y", 3}, {"Address", "field/droppables/droppable_coop_sunny"}}})},
        {"BoxSaveDatas", json::array()}};
    save["TutorialSaveData"] = {{"AllTutorialFinished", true}, {"CurrentTutorialTemplateId", -1}, {"CurrentTutorialStepId", -1}};
    save["BankSaveData"] = {{"BankSaveDatas", json::array({{{"CurrencyType", 0}, {"Amount", 3000}}})}};
    std::ofstream(DataFile("saveData.game")) << save.dump();
    Start();
    Ok("until-ready");
  }
  json Farm() { return State()["farm"]; }
  static json Find(const json& list, const char* key, const std::string& value) {
    for (const auto& e : list)
      if (e[key] == value) return e;
    ADD_FAILURE() << "no " << value << " in " << list.dump();
    return json::object();
  }
  json Building(const std::string& id) { return Find(Farm()["buildings"], "id", id); }
  json Skin(const std::string& address) { return Find(Building(kCoop)["skins"], "skin", address); }
  json Litter(const std::string& name) { return Find(Farm()["litter"], "name", name); }
  json Blocker(const std::string& name) { return Find(Farm()["blockers"], "name", name); }
  int Coins() { return State()["bank"]["Coin"].get<int>(); }
  json Popups() { return State()["popups"]; }
  bool HasElement(const std::string& path) {
    const json ui = Ok("ui");
    for (const auto& e : ui["ui"])
      if (e["path"] == path) return true;
    return false;
  }
  // Story chapters come with the farm's first steps; they are skipped as a player may.
  void SkipChapters() {
    for (int i = 0; i < 40; ++i) {
      if (!State()["story"]["showing"].is_null()) {
        Ok("click StoryScreen(Clone)/SkipButton");
        Ok("seconds 1.5");
      } else {
        Ok("seconds 0.1");
      }
    }
  }
  void Tap(const std::string& name) {
    Ok("tap-object " + name);
    Ok("seconds 0.5");
  }
  void Confirm() {
    ASSERT_EQ(Popups(), json::array({"ConfirmPurchasePopup"}));
    Ok("click PopupCanvas/ConfirmPurchasePopup(Clone)/Window/PurchaseButton");
    Ok("seconds 0.5");
  }
  // The coop is bought and produces: a tap collects what is ready, the next opens its panel.
  void OpenCoopSkins() {
    Ok("seconds 31");
    Tap(kCoop);
    Tap(kCoop);
    Ok("click PanelCanvas/Layers/Layer_1/FarmParent/ProductionPanel(Clone)/Back/SkinButton");
    Ok("seconds 0.5");
    ASSERT_EQ(Popups(), json::array({"SkinSelectPopup"}));
  }
};

TEST_F(FarmSkinsScenario, SkinsLitterFogTokenAndBucketThroughTheDriverSurviveARestart) {
  StartOnSave();
  EXPECT_EQ(Skin(kSunny)["state"], "Locked") << "its token is still on the field";
  EXPECT_EQ(Skin(kMeadow)["state"], "Unlocked");
  Ok("click HUDCanvas/FarmOpenButton");
  Ok("seconds 5");
  SkipChapters();
  ASSERT_EQ(State()["gameState"], "Farm");

  // The coop's popup: a picked tile shows its skin on the coop; the first skin buys the coop.
  Tap(kCoop);
  SkipChapters();
  if (Popups().empty()) Tap(kCoop);
  ASSERT_EQ(Popups(), json::array({"SkinSelectPopup"}));
  EXPECT_FALSE(HasElement(kSkins + std::string(kPlain) + "/BuyButton")) << "nothing offered before a pick";
  Ok(std::string("click ") + kSkins + kSunny);
  EXPECT_TRUE(Building(kCoop)["preview"].is_null()) << "a locked skin cannot be picked";
  Ok(std::string("click ") + kSkins + kPlain);
  EXPECT_EQ(Building(kCoop)["preview"], kPlain);
  EXPECT_EQ(Building(kCoop)["state"], "Available") << "a preview buys nothing";
  const int coins = Coins();
  Ok(std::string("click ") + kSkins + kPlain + "/BuyButton");
  Ok("seconds 1");
  SkipChapters();
  json coop = Building(kCoop);
  EXPECT_EQ(coop["state"], "Purchased");
  EXPECT_EQ(coop["skin"], kPlain);
  EXPECT_TRUE(coop["preview"].is_null());
  EXPECT_EQ(Coins(), coins - Skin(kPlain)["cost"]["amount"].get<int>());
  EXPECT_TRUE(Popups().empty());

  // Its skin made the coop's litter cleanable: cleaned for its price after the confirmation.
  ASSERT_EQ(Litter("Litter_0")["state"], "Unlocked");
  int before = Coins();
  Tap("Litter_0");
  Ok(std::string("click ") + kLitterPanel + "PurchaseButton");
  Ok("seconds 0.5");
  ASSERT_NO_FATAL_FAILURE(Confirm());
  EXPECT_EQ(Litter("Litter_0")["state"], "Cleaned");
  EXPECT_EQ(Coins(), before - Litter("Litter_0")["cost"]["amount"].get<int>());

  // The farmhouse, now for sale, has litter of its own: cleaned by a video, for nothing.
  ASSERT_EQ(Litter("BuildingLitter_0")["state"], "Unlocked");
  before = Coins();
  Tap("BuildingLitter_0");
  Ok(std::string("click ") + kLitterPanel + "WatchVideoButton");
  Ok("seconds 1");
  if (Ok("ads state")["ads"]["rewardPending"].get<bool>()) Ok("ads collect");
  Ok("seconds 0.5");
  EXPECT_EQ(Litter("BuildingLitter_0")["state"], "Cleaned");
  EXPECT_EQ(Coins(), before);

  // The barn lies under the middle fog: a tap on it reaches the fog, which is bought and fades;
  // then the same tap reaches the barn and the fog asks nothing more.
  Tap("building_barn");
  ASSERT_NO_FATAL_FAILURE(Confirm());
  EXPECT_EQ(Blocker("Fog_Middle")["state"], "Unlocked");
  Ok("seconds 2");
  json fog = Blocker("Fog_Middle");
  EXPECT_LE(fog["alpha"].get<double>(), 0.05);
  EXPECT_FALSE(fog["lockedShown"].get<bool>());
  Tap("building_barn");
  EXPECT_TRUE(Popups().empty()) << "the barn, not the fog, took the tap";

  // A second skin bought: the model follows.
  const std::string plainModel = Building(kCoop)["model"];
  ASSERT_NO_FATAL_FAILURE(OpenCoopSkins());
  before = Coins();
  Ok(std::string("click ") + kSkins + kMeadow);
  EXPECT_EQ(Building(kCoop)["preview"], kMeadow);
  Ok(std::string("click ") + kSkins + kMeadow + "/BuyButton");
  Ok("seconds 1");
  coop = Building(kCoop);
  EXPECT_EQ(coop["skin"], kMeadow);
  EXPECT_NE(coop["model"], plainModel);
  EXPECT_EQ(Coins(), before - Skin(kMeadow)["cost"]["amount"].get<int>());

  // The token on the field unlocks its skin; the popup's button lands on the farm at the coop.
  Ok("click HUDCanvas/FieldOpenButton");
  Ok("seconds 5");
  ASSERT_EQ(State()["gameState"], "Field");
  Ok("tap-cell 1 3");
  Ok("seconds 1");
  ASSERT_EQ(Popups(), json::array({"CollectSkinPopup"}));
  EXPECT_EQ(Skin(kSunny)["state"], "Unlocked");
  Ok("click PopupCanvas/CollectSkinPopup(Clone)/Window/GoToBuildingButton");
  Ok("seconds 2");
  ASSERT_EQ(State()["gameState"], "Farm");
  json at = Building(kCoop)["screen"];
  ASSERT_TRUE(at.is_array());
  EXPECT_NEAR(at[0].get<double>(), 540, 60) << "the coop in the middle of the view";
  EXPECT_NEAR(at[1].get<double>(), 960, 300);

  // The found skin bought, then the meadow chosen again: free, and the model follows.
  ASSERT_NO_FATAL_FAILURE(OpenCoopSkins());
  Ok(std::string("click ") + kSkins + kSunny);
  Ok(std::string("click ") + kSkins + kSunny + "/BuyButton");
  Ok("seconds 1");
  EXPECT_EQ(Building(kCoop)["skin"], kSunny);
  const std::string sunnyModel = Building(kCoop)["model"];
  ASSERT_NO_FATAL_FAILURE(OpenCoopSkins());
  before = Coins();
  Ok(std::string("click ") + kSkins + kMeadow);
  Ok(std::string("click ") + kSkins + kMeadow + "/SelectButton");
  Ok("seconds 1");
  coop = Building(kCoop);
  EXPECT_EQ(coop["skin"], kMeadow);
  EXPECT_NE(coop["model"], sunnyModel);
  EXPECT_EQ(Coins(), before) << "choosing an owned skin is free";

  // The bucket shows the goods held.
  json goods = State()["bucket"]["goods"];
  ASSERT_TRUE(goods.contains("Egg")) << goods.dump();
  Ok("click HUDCanvas/BucketPanel");
  Ok("seconds 0.5");
  ASSERT_EQ(Popups(), json::array({"BucketPopUp"}));
  EXPECT_EQ(State()["bucket"]["tiles"], goods);
  Ok("click HUDCanvas/BucketPanel");
  Ok("seconds 0.5");

  // After a restart all of it is as it was.
  const json kept = Farm();
  const json keptGoods = State()["bucket"]["goods"];
  Ok("restart");
  Ok("until-ready");
  Ok("seconds 2");
  const json restored = Farm();
  for (const char* list : {"litter", "blockers"}) {
    ASSERT_EQ(restored[list].size(), kept[list].size());
    for (size_t i = 0; i < kept[list].size(); ++i) {
      EXPECT_EQ(restored[list][i]["state"], kept[list][i]["state"]) << kept[list][i].dump();
      EXPECT_EQ(restored[list][i].value("lockedShown", false), kept[list][i].value("lockedShown", false));
    }
  }
  for (size_t i = 0; i < kept["buildings"].size(); ++i)
    for (const char* member : {"id", "state", "skin", "model", "skins"})
      EXPECT_EQ(restored["buildings"][i][member], kept["buildings"][i][member]) << member;
  EXPECT_EQ(State()["bucket"]["goods"], keptGoods);
}

}  // namespace
