// The farm played through the headless driver: from a game with coins to the farm, buying the
// first building by its first skin, a cycle, the collected product, a finished and a boosted
// cycle, back to the field; then a restart and time away.
#include <gtest/gtest.h>

#include <string>

#include "core/bank_manager.h"
#include "core/game_manager.h"
#include "core/save_manager.h"
#include "tests/support/scenario.h"

using nlohmann::json;
using tw_test::Scenario;

namespace {

class FarmScenario : public Scenario {
 protected:
  json Farm() { return State()["farm"]; }
  static json Building(const json& farm, const std::string& id) {
    for (const auto& b : farm["buildings"])
      if (b["id"] == id) return b;
    ADD_FAILURE() << "no building " << id;
    return nullptr;
  }
  void Coins(int amount) {
    BankSpace::BankManager::Instance()->Add(BankSpace::CurrencyAmount(BankSpace::CurrencyType::Coin, amount));
  }
  // The story chapter a building tells (the first tap on it, its first skin): skipped.
  void SkipChapter(int chapter) {
    for (int i = 0; i < 30 && State()["story"]["showing"].is_null(); ++i) Ok("seconds 0.1");
    ASSERT_EQ(State()["story"]["showing"]["chapter"], chapter);
    Ok("click StoryScreen(Clone)/SkipButton");
    Ok("seconds 1.5");
    ASSERT_TRUE(State()["story"]["showing"].is_null());
  }
  // The farm button's world switch (the transition screen switches after a second).
  void Switch() {
    Tillwright::Manager::Games::GameManager::Instance()->OnOpenFieldClick();
    Ok("seconds 4.5");
  }
};

TEST_F(FarmScenario, BuyCollectFinishBoostAndComeBackAfterARestart) {
  Start();
  Ok("until-ready");
  Tillwright::Save::SaveManager::Instance()->AllowSaving();
  json farm = Farm();
  ASSERT_TRUE(farm["initialized"].get<bool>());
  EXPECT_FALSE(farm["shown"].get<bool>());
  // A new farm: only the start building can be bought; it has the pointer.
  std::string id;
  for (const auto& b : farm["buildings"]) {
    if (b["state"] == "Available") {
      EXPECT_TRUE(id.empty()) << "one available building";
      id = b["id"];
      EXPECT_TRUE(b["pointer"].get<bool>());
    } else {
      EXPECT_EQ(b["state"], "NotAvailable");
    }
    // A skin a field token carries waits for the token.
    for (const auto& s : b["skins"]) EXPECT_EQ(s["state"], s["foundOnField"].get<bool>() ? "Locked" : "Unlocked");
  }
  ASSERT_FALSE(id.empty());
  json start = Building(farm, id);
  const int price = start["skins"][0]["cost"]["amount"].get<int>();
  EXPECT_FALSE(farm["hasBuildingsReady"].get<bool>());
  EXPECT_FALSE(start["affordable"].get<bool>());

  // Too poor: the tap opens nothing.
  Switch();
  ASSERT_EQ(State()["gameState"], "Farm");
  Ok("tap-object " + id);
  Ok("seconds 0.5");
  EXPECT_TRUE(State()["popups"].empty());
  SkipChapter(3);

  // With the coins: the pointer turns bright, the popup opens, the first skin buys the building.
  Coins(price + 7);
  farm = Farm();
  EXPECT_TRUE(farm["hasBuildingsReady"].get<bool>());
  EXPECT_TRUE(Building(farm, id)["affordable"].get<bool>());
  Ok("tap-object " + id);
  Ok("seconds 0.5");
  ASSERT_EQ(State()["popups"], json::array({"SkinSelectPopup"}));
  EXPECT_TRUE(State()["story"]["showing"].is_null()) << "the coop's chapter is told once";
  std::string skin = start["skins"][0]["skin"];
  Ok("click PopupCanvas/SkinSelectPopup(Clone)/Window/Skins/" + skin);
  Ok("click PopupCanvas/SkinSelectPopup(Clone)/Window/Skins/" + skin + "/BuyButton");
  Ok("seconds 1");
  SkipChapter(4);
  json s = State();
  EXPECT_EQ(s["bank"]["Coin"].get<int>(), 7);
  farm = s["farm"];
  json bought = Building(farm, id);
  EXPECT_EQ(bought["state"], "Purchased");
  EXPECT_EQ(bought["skin"], skin);
  EXPECT_FALSE(bought["pointer"].get<bool>());
  EXPECT_EQ(bought["skins"][0]["state"], "Purchased");
  int available = 0;
  for (const auto& b : farm["buildings"]) available += b["state"] == "Available";
  EXPECT_GT(available, 0) << "buying opens the connected buildings";
  ASSERT_TRUE(bought["produces"].get<bool>());
  ASSERT_EQ(bought["production"], "IsProducing");
  const double cycle = bought["product"]["cycle"].get<double>();
  const std::string good = bought["product"]["currency"];
  const int yield = bought["product"]["amount"].get<int>();

  // The cycle runs out; the tap collects; the next cycle starts at once.
  Ok("seconds " + std::to_string(cycle + 0.5));
  ASSERT_EQ(Building(Farm(), id)["production"], "ProductReady");
  Ok("tap-object " + id);
  Ok("seconds 0.5");
  s = State();
  EXPECT_EQ(s["bank"][good].get<int>(), yield);
  EXPECT_EQ(Building(s["farm"], id)["production"], "IsProducing");
  EXPECT_TRUE(s["popups"].empty()) << "a collecting tap opens nothing";

  // Finish now for diamonds: the production panel's price, confirmed.
  BankSpace::BankManager::Instance()->Add(BankSpace::CurrencyAmount(BankSpace::CurrencyType::Diamond, 5));
  Ok("tap-object " + id);
  Ok("seconds 1");
  ASSERT_NE(std::string(State()["panels"].dump()).find("ProductionPanel"), std::string::npos);
  Ok("click PanelCanvas/Layers/Layer_1/FarmParent/ProductionPanel(Clone)/Back/FinishButton");
  Ok("seconds 0.5");
  ASSERT_EQ(State()["popups"], json::array({"ConfirmPurchasePopup"}));
  Ok("click PopupCanvas/ConfirmPurchasePopup(Clone)/Window/PurchaseButton");
  Ok("seconds 0.5");
  s = State();
  EXPECT_LT(s["bank"]["Diamond"].get<int>(), 5);
  EXPECT_EQ(Building(s["farm"], id)["production"], "ProductReady");
  Ok("tap-object " + id);
  Ok("seconds 0.5");
  EXPECT_EQ(State()["bank"][good].get<int>(), 2 * yield);

  // The speed booster moves the running cycle on by its seconds.
  double before = Building(Farm(), id)["timer"].get<double>();
  Ok("click HUDCanvas/FarmAdRewardButton");
  Ok("seconds 0.5");
  ASSERT_EQ(State()["popups"], json::array({"FarmSpeedBoosterPopUp"}));
  Ok("click PopupCanvas/FarmSpeedBoosterPopUp(Clone)/Window/AdReady");
  Ok("seconds 1");
  Ok("click PopupCanvas/FarmSpeedBoosterPopUp(Clone)/Window/AdWatched/CollectButton");
  Ok("seconds 0.5");
  json boosted = Building(Farm(), id);
  EXPECT_TRUE(boosted["production"] == "ProductReady" || boosted["timer"].get<double>() > before + 10) << boosted.dump();

  // Back to the field; the farm hides.
  Switch();
  s = State();
  EXPECT_EQ(s["gameState"], "Field");
  EXPECT_FALSE(s["farm"]["shown"].get<bool>());

  // A restart brings the farm back exactly.
  json kept = s["farm"]["buildings"];
  Ok("restart");
  Ok("until-ready");
  json restored = Farm()["buildings"];
  ASSERT_EQ(restored.size(), kept.size());
  for (size_t i = 0; i < kept.size(); ++i) {
    for (const char* m : {"id", "state", "skin", "model", "production", "skins", "pointer"})
      EXPECT_EQ(restored[i][m], kept[i][m]) << kept[i]["id"] << " " << m;
  }

  // Time away completes the running cycle, and no more than that.
  Tillwright::Save::SaveManager::Instance()->AllowSaving();  // the pause stamps the time it left
  Switch();
  if (Building(Farm(), id)["production"] == "ProductReady") {
    Ok("tap-object " + id);
    Ok("seconds 0.5");
  }
  ASSERT_EQ(Building(Farm(), id)["production"], "IsProducing");
  const int goods = State()["bank"][good].get<int>();
  Ok("pause");
  Ok("clock " + std::to_string(cycle * 5));
  Ok("resume");
  Ok("frames 2");
  EXPECT_EQ(Building(Farm(), id)["production"], "ProductReady");
  Ok("tap-object " + id);
  Ok("seconds 0.5");
  EXPECT_EQ(State()["bank"][good].get<int>(), goods + yield) << "one cycle's yield, however long the time away";
}

}  // namespace
