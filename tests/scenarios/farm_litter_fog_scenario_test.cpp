// The farm's second half through the headless driver: a skin bought for a building makes its
// litter cleanable, litter cleaned for its price and by a video, a fog area bought and faded
// with the buildings behind it reachable, a second skin bought and chosen, the bucket, and
// all of it back after a restart.
#include <gtest/gtest.h>

#include <string>

#include "core/bank_manager.h"
#include "core/game_manager.h"
#include "core/save_manager.h"
#include "tests/support/scenario.h"

using nlohmann::json;
using tw_test::Scenario;

namespace {

class FarmLitterFogScenario : public Scenario {
 protected:
  json Farm() { return State()["farm"]; }
  static json Find(const json& list, const char* key, const std::string& value) {
    for (const auto& e : list)
      if (e[key] == value) return e;
    ADD_FAILURE() << "no " << value << " in " << list.dump();
    return json::object();
  }
  json Building(const std::string& id) { return Find(Farm()["buildings"], "id", id); }
  json Litter(const std::string& name) { return Find(Farm()["litter"], "name", name); }
  json Blocker(const std::string& name) { return Find(Farm()["blockers"], "name", name); }
  void Give(BankSpace::CurrencyType type, int amount) {
    BankSpace::BankManager::Instance()->Add(BankSpace::CurrencyAmount(type, amount));
  }
  int Coins() { return State()["bank"]["Coin"].get<int>(); }
  void SkipChapter() {
    for (int i = 0; i < 30 && State()["story"]["showing"].is_null(); ++i) Ok("seconds 0.1");
    if (State()["story"]["showing"].is_null()) return;
    Ok("click StoryScreen(Clone)/SkipButton");
    Ok("seconds 1.5");
  }
  void Tap(const std::string& name) {
    Ok("tap-object " + name);
    Ok("seconds 0.5");
  }
  void Confirm() {
    ASSERT_EQ(State()["popups"], json::array({"ConfirmPurchasePopup"}));
    Ok("click PopupCanvas/ConfirmPurchasePopup(Clone)/Window/PurchaseButton");
    Ok("seconds 0.5");
  }
  void PickSkin(const std::string& skin) { Ok("click PopupCanvas/SkinSelectPopup(Clone)/Window/Skins/" + skin); }
  static constexpr const char* kLitterPanel = "PanelCanvas/Layers/Layer_1/FarmParent/LitterPanel(Clone)/Back/";
};

TEST_F(FarmLitterFogScenario, LitterFogSkinsAndTheBucketSurviveARestart) {
  Start();
  Ok("until-ready");
  Tillwright::Save::SaveManager::Instance()->AllowSaving();
  json farm = Farm();
  for (const auto& l : farm["litter"]) EXPECT_EQ(l["state"], "Locked") << l.dump();
  EXPECT_EQ(Blocker("Fog_Middle")["state"], "Interactable");
  EXPECT_EQ(Blocker("Fog_Far")["state"], "Inactive");
  const std::string coop = "building_chicken_coop";
  ASSERT_EQ(Litter("Litter_0")["trigger"], coop);

  Tillwright::Manager::Games::GameManager::Instance()->OnOpenFieldClick();
  Ok("seconds 4.5");
  ASSERT_EQ(State()["gameState"], "Farm");
  // Locked litter only wobbles.
  Tap("Litter_0");
  EXPECT_TRUE(State()["panels"].dump().find("LitterPanel") == std::string::npos);

  // The coop's first skin buys it: its litter sparkles and can be cleaned.
  Give(BankSpace::CurrencyType::Coin, 2000);
  Tap(coop);
  SkipChapter();
  if (State()["popups"].empty()) Tap(coop);
  ASSERT_EQ(State()["popups"], json::array({"SkinSelectPopup"}));
  json skins = Building(coop)["skins"];
  const std::string first = skins[0]["skin"];
  size_t secondAt = 1;  // the next skin for sale; one a field token carries stays locked
  while (secondAt < skins.size() && skins[secondAt]["state"] != "Unlocked") ++secondAt;
  ASSERT_LT(secondAt, skins.size());
  const std::string second = skins[secondAt]["skin"];
  PickSkin(first);
  Ok("click PopupCanvas/SkinSelectPopup(Clone)/Window/Skins/" + first + "/BuyButton");
  Ok("seconds 1");
  SkipChapter();
  EXPECT_EQ(Building(coop)["state"], "Purchased");
  EXPECT_EQ(Litter("Litter_0")["state"], "Unlocked");
  EXPECT_EQ(Litter("Litter_1")["state"], "Locked") << "its trigger is another building";

  // Cleaned for its price, after the confirmation.
  int coins = Coins();
  const int price = Litter("Litter_0")["cost"]["amount"];
  Tap("Litter_0");
  ASSERT_TRUE(Litter("Litter_0")["panel"].get<bool>());
  Ok(std::string("click ") + kLitterPanel + "PurchaseButton");
  Ok("seconds 0.5");
  ASSERT_NO_FATAL_FAILURE(Confirm());
  EXPECT_EQ(Litter("Litter_0")["state"], "Cleaned");
  EXPECT_EQ(Coins(), coins - price);
  Tap("Litter_0");
  EXPECT_FALSE(Litter("Litter_0")["panel"].get<bool>()) << "cleaned litter is gone";
  EXPECT_TRUE(State()["popups"].empty());

  // The farmhouse became available: its own litter cleaned by a video, for nothing.
  ASSERT_EQ(Building("building_farmhouse")["state"], "Available");
  json houseLitter = Litter("BuildingLitter_0");
  ASSERT_EQ(houseLitter["building"], "building_farmhouse");
  ASSERT_EQ(houseLitter["state"], "Unlocked");
  coins = Coins();
  Tap("BuildingLitter_0");
  ASSERT_TRUE(Litter("BuildingLitter_0")["panel"].get<bool>());
  Ok(std::string("click ") + kLitterPanel + "WatchVideoButton");
  Ok("seconds 1");
  if (Ok("ads state")["ads"]["rewardPending"].get<bool>()) Ok("ads collect");
  Ok("seconds 0.5");
  EXPECT_EQ(Litter("BuildingLitter_0")["state"], "Cleaned");
  EXPECT_EQ(Coins(), coins);

  // The fog over the middle row: a tap asks to confirm its price; bought, it fades, the far
  // fog starts its countdown and the buildings beneath answer taps again.
  const int fogPrice = Blocker("Fog_Middle")["cost"]["amount"];
  coins = Coins();
  Tap("Fog_Middle");
  ASSERT_NO_FATAL_FAILURE(Confirm());
  json fog = Blocker("Fog_Middle");
  EXPECT_EQ(fog["state"], "Unlocked");
  EXPECT_EQ(Coins(), coins - fogPrice);
  Ok("seconds 2");
  fog = Blocker("Fog_Middle");
  EXPECT_FALSE(fog["hiding"].get<bool>());
  EXPECT_LE(fog["alpha"].get<double>(), 0.05);
  EXPECT_FALSE(fog["lockedShown"].get<bool>());
  json far = Blocker("Fog_Far");
  EXPECT_EQ(far["state"], "Interactable");
  ASSERT_TRUE(far["timerBlocked"].get<bool>());
  const double countdown = far["countdown"].get<double>();
  EXPECT_GT(countdown, 0);
  Tap("Fog_Far");
  EXPECT_TRUE(State()["popups"].empty()) << "a blocked fog cannot be bought yet";
  Tap("building_barn");
  EXPECT_NO_THROW(Ok("tap-object building_barn"));

  // A second skin bought, then the first chosen again: the model follows each time.
  const std::string model1 = Building(coop)["model"];
  auto openSkins = [&] {
    Ok("seconds 31");  // the coop's eggs: a ready product is collected by the first tap
    Tap(coop);
    Tap(coop);
    Ok("click PanelCanvas/Layers/Layer_1/FarmParent/ProductionPanel(Clone)/Back/SkinButton");
    Ok("seconds 0.5");
    ASSERT_EQ(State()["popups"], json::array({"SkinSelectPopup"}));
  };
  ASSERT_NO_FATAL_FAILURE(openSkins());
  coins = Coins();
  PickSkin(second);
  Ok("click PopupCanvas/SkinSelectPopup(Clone)/Window/Skins/" + second + "/BuyButton");
  Ok("seconds 1");
  SkipChapter();
  json b = Building(coop);
  EXPECT_EQ(b["skin"], second);
  EXPECT_NE(b["model"], model1);
  EXPECT_EQ(b["skins"][secondAt]["state"], "Purchased");
  EXPECT_EQ(Coins(), coins - b["skins"][secondAt]["cost"]["amount"].get<int>());
  ASSERT_NO_FATAL_FAILURE(openSkins());
  coins = Coins();
  PickSkin(first);
  Ok("click PopupCanvas/SkinSelectPopup(Clone)/Window/Skins/" + first + "/SelectButton");
  Ok("seconds 1");
  EXPECT_EQ(Building(coop)["skin"], first);
  EXPECT_EQ(Building(coop)["model"], model1);
  EXPECT_EQ(Coins(), coins) << "choosing an owned skin is free";
  EXPECT_TRUE(State()["popups"].empty());

  // The bucket: one tile per good held, live while open; a second press closes it.
  Give(BankSpace::CurrencyType::Tomato, 4);
  json bucket = State()["bucket"];
  EXPECT_FALSE(bucket["open"].get<bool>());
  EXPECT_EQ(bucket["goods"]["Tomato"], 4);
  EXPECT_TRUE(bucket["goods"].contains("Egg"));
  EXPECT_FALSE(bucket["goods"].contains("Coin"));
  Ok("click HUDCanvas/BucketPanel");
  Ok("seconds 0.5");
  ASSERT_EQ(State()["popups"], json::array({"BucketPopUp"}));
  Give(BankSpace::CurrencyType::Lemon, 2);
  BankSpace::BankManager::Instance()->Subtract(BankSpace::CurrencyAmount(BankSpace::CurrencyType::Tomato, 4));
  Ok("frames 2");
  bucket = State()["bucket"];
  EXPECT_EQ(bucket["tiles"]["Lemon"], 2);
  EXPECT_FALSE(bucket["tiles"].contains("Tomato"));
  EXPECT_TRUE(bucket["tiles"].contains("Egg"));
  Ok("click HUDCanvas/BucketPanel");
  Ok("seconds 0.5");
  EXPECT_TRUE(State()["popups"].empty());

  // After a restart all of it is back.
  json kept = Farm();
  Ok("restart");
  Ok("until-ready");
  json restored = Farm();
  ASSERT_EQ(restored["litter"].size(), kept["litter"].size());
  for (size_t i = 0; i < kept["litter"].size(); ++i)
    EXPECT_EQ(restored["litter"][i]["state"], kept["litter"][i]["state"]) << kept["litter"][i].dump();
  EXPECT_EQ(Find(restored["blockers"], "name", "Fog_Middle")["state"], "Unlocked");
  Ok("seconds 2");
  EXPECT_FALSE(Blocker("Fog_Middle")["lockedShown"].get<bool>());
  json farFog = Blocker("Fog_Far");
  EXPECT_EQ(farFog["state"], "Interactable");
  EXPECT_LT(farFog["countdown"].get<double>(), countdown) << "the countdown goes on where it was";
  EXPECT_EQ(Building(coop)["skin"], first);
  EXPECT_EQ(Building(coop)["skins"][secondAt]["state"], "Purchased");
}

}  // namespace
