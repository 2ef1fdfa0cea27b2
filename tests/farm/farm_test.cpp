// The farm: its table rows, its save record, production cycles, buying and the restore.
#include <gtest/gtest.h>

#include <cmath>

#include "farm/farm_save_data.h"
#include "farm/litter_controller.h"
#include "farm/upgrade_pointer_controller.h"
#include "tests/farm/farm_fixture.h"

using nlohmann::ordered_json;
using Farm::FarmBuildingState;
using Farm::FarmProductionState;
using tw_farm_test::FarmFixture;

namespace {

// ordered_json iterates in insertion order, so comparing this list checks the order of the members
// as well as their names.
std::vector<std::string> Keys(const ordered_json& j) {
  std::vector<std::string> out;
  for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
  return out;
}

// ---- Table rows ------------------------------------------------------------------------------

TEST(FarmRows, BuildingAndSkinRowsParseOrFailAsTheirColumnsSay) {
  // The columns are building ID, name, currency, amount, locked model and the skin IDs joined by
  // semicolons. `amount` and `skins` are compared for rows that parse.
  struct Case {
    std::vector<std::string> fields;
    bool ok;
    int amount;
    std::vector<std::string> skins;
  };
  // The amounts cover both ends of the 16-bit range, -32768 and 32767, and one value beyond it.
  // Splitting keeps empty parts, so "a;;" gives three IDs. Trailing characters as in "12x", a
  // currency that is not known and a missing last column make the whole row fail.
  const Case building[] = {
      {{"coop", "building_coop", "Coin", "100", "locked", "a;b"}, true, 100, {"a", "b"}},
      {{"coop", "n", "Coin", "-32768", "l", ""}, true, -32768, {""}},  // an empty column is one empty ID
      {{"coop", "n", "Coin", "32767", "l", "a;;"}, true, 32767, {"a", "", ""}},
      {{"coop", "n", "Coin", "40000", "l", "a"}, false, 0, {}},  // beyond 16 bits, though Amount is an int
      {{"coop", "n", "Coin", "12x", "l", "a"}, false, 0, {}},
      {{"coop", "n", "Gold", "5", "l", "a"}, false, 0, {}},
      {{"coop", "n", "Coin", "5", "l"}, false, 0, {}},
  };
  for (const auto& c : building) {
    Farm::FarmBuildingData row;
    // The amount column labels a failure; it is present in the short row too.
    EXPECT_EQ(row.ParseData(c.fields), c.ok) << c.fields[3];
    if (!c.ok) continue;
    EXPECT_EQ(row.UnlockCost, BankSpace::CurrencyAmount(BankSpace::CurrencyType::Coin, c.amount));
    EXPECT_EQ(row.AvailableSkinDataIDs, c.skins);
  }
  Farm::FarmBuildingSkinData skin;
  // The skin row has nine columns and ends with its state. An unknown state name fails the row,
  // and so does leaving the column out.
  EXPECT_TRUE(skin.ParseData({"coop", "coop_a", "Red", "M", "il", "iu", "Diamond", "7", "Purchased"}));
  EXPECT_EQ(skin.State, Farm::BuildingSkinState::Purchased);
  EXPECT_EQ(skin.UnlockCost, BankSpace::CurrencyAmount(BankSpace::CurrencyType::Diamond, 7));
  EXPECT_FALSE(Farm::FarmBuildingSkinData{}.ParseData({"coop", "coop_a", "Red", "M", "il", "iu", "Diamond", "7", "Sold"}));
  EXPECT_FALSE(Farm::FarmBuildingSkinData{}.ParseData({"coop", "coop_a", "Red", "M", "il", "iu", "Diamond", "7"}));
}

// ---- The save record -------------------------------------------------------------------------

TEST_F(FarmFixture, TheSaveRecordHasTheMembersOrderAndNullsOfItsFormat) {
  // Half of a 60 s cycle is played after the purchase, so the record holds a bought building with
  // a running cycle next to an open one without production.
  Boot();
  BuyCoop();
  Seconds(30);
  ordered_json j = farm->BuildSaveData();
  EXPECT_EQ(Keys(j), (std::vector<std::string>{"FarmBuildingSaveDatas", "FarmProductionSaveDatas",
                                               "FarmBuildingSkinDatas", "LitterSaveDatas", "FarmObjectSaveDatas"}));
  // Stays null although the coop is producing: the state and timer of a cycle are stored in the
  // entry of its building.
  EXPECT_TRUE(j["FarmProductionSaveDatas"].is_null());
  ASSERT_EQ(j["FarmBuildingSaveDatas"].size(), 2u);  // one per building, in the farm's order
  const ordered_json& coop = j["FarmBuildingSaveDatas"][0];
  EXPECT_EQ(Keys(coop), (std::vector<std::string>{"FarmBuildingID", "FarmModelPrefabAddress", "FarmBuildingState",
                                                  "BuildingSkinDataAddress", "HasProduction", "FarmProductionState",
                                                  "Countdown", "UnlockedLitter"}));
  EXPECT_EQ(coop["FarmBuildingID"], "coop");
  EXPECT_EQ(coop["FarmModelPrefabAddress"], "T/Coop_A");
  // 2 is Purchased, 1 is Available. The production state below works the same way: 1 is producing,
  // 0 stands in the barn's entry, which has no production.
  EXPECT_EQ(coop["FarmBuildingState"], 2);  // integers, not names
  EXPECT_EQ(coop["BuildingSkinDataAddress"], "t/coop_a");
  EXPECT_EQ(coop["HasProduction"], true);
  EXPECT_EQ(coop["FarmProductionState"], 1);
  EXPECT_NEAR(coop["Countdown"].get<double>(), 30, 0.1);  // seconds elapsed: it counts up
  EXPECT_EQ(coop["UnlockedLitter"], ordered_json::array());
  const ordered_json& barn = j["FarmBuildingSaveDatas"][1];
  EXPECT_EQ(barn["FarmBuildingState"], 1);  // opened by the coop
  EXPECT_EQ(barn["FarmModelPrefabAddress"], "T/Barn_Locked");
  EXPECT_EQ(barn["HasProduction"], false);
  EXPECT_EQ(barn["FarmProductionState"], 0);
  // A building without production writes -1, which cannot be mistaken for a cycle that has just
  // begun at 0.
  EXPECT_EQ(barn["Countdown"], -1);
  // The two skins of the coop and the one of the barn. The bought skin has state 2; the other coop
  // skin has 1, unlocked but not owned.
  ASSERT_EQ(j["FarmBuildingSkinDatas"].size(), 3u);
  EXPECT_EQ(Keys(j["FarmBuildingSkinDatas"][0]), (std::vector<std::string>{"Addressable", "State"}));
  EXPECT_EQ(j["FarmBuildingSkinDatas"][0], (ordered_json{{"Addressable", "t/coop_a"}, {"State", 2}}));
  EXPECT_EQ(j["FarmBuildingSkinDatas"][1], (ordered_json{{"Addressable", "t/coop_b"}, {"State", 1}}));
  EXPECT_EQ(j["LitterSaveDatas"], ordered_json::array());
  // Read back, the record is the same; litter keeps its two members.
  EXPECT_EQ(j.get<Farm::FarmManagerSaveData>(), farm->BuildSaveData());
  // Litter is checked through its own record, because this farm has none to put into the list.
  ordered_json litter = Tillwright::FieldSaveData::LitterSaveData("4", Farm::LitterState::Cleaned);
  EXPECT_EQ(litter, (ordered_json{{"Identifier", "4"}, {"LitterState", 2}}));
}

TEST_F(FarmFixture, AFreshFarmOpensOnlyItsStartBuildingAndUnlocksEverySkin) {
  // No record is given, so the farm takes its fresh start: the start building opens by itself and
  // the barn waits until the coop is bought.
  Boot();
  EXPECT_EQ(Coop()->State(), FarmBuildingState::Available);
  EXPECT_EQ(Barn()->State(), FarmBuildingState::NotAvailable);
  // The pointer sits below the building's object in the scene. The barn is not open yet and has
  // none.
  auto* pointer = Coop()->gameObject()->GetComponentInChildren<Farm::UpgradePointerController>();
  ASSERT_TRUE(pointer);
  EXPECT_EQ(Barn()->gameObject()->GetComponentInChildren<Farm::UpgradePointerController>(), nullptr);
  EXPECT_EQ(pointer->CurrentSprite(), pointer->Main_NotEnoughMoney);
  for (const auto& s : farm->BuildingSkinDatas) EXPECT_EQ(s->State, Farm::BuildingSkinState::Unlocked) << s->Addressable;
  EXPECT_FALSE(farm->HasBuildingsReady());
  // One coin short of the coop's 100; the next coin reaches the amount exactly, which is enough.
  Coins(99);
  EXPECT_FALSE(farm->HasBuildingsReady());
  Coins(1);
  EXPECT_TRUE(farm->HasBuildingsReady()) << "a coin balance change runs the test";
  EXPECT_EQ(pointer->CurrentSprite(), pointer->Main_EnoughMoney);
  // A change in another currency must not disturb the sprite chosen from the coins.
  bank->Add(BankSpace::CurrencyAmount(BankSpace::CurrencyType::Diamond, 1));
  EXPECT_EQ(pointer->CurrentSprite(), pointer->Main_EnoughMoney);
  Coins(100);
  Coop()->PurchaseBuilding(SkinOf("t/coop_a"));
  // The pointer is looked up again after a frame has passed, not straight after the purchase.
  Frames(1);
  EXPECT_EQ(Coop()->gameObject()->GetComponentInChildren<Farm::UpgradePointerController>(), nullptr)
      << "the pointer goes with the first skin";
  EXPECT_TRUE(Logged("Initialized Farm manager"));
}

// ---- Buying ----------------------------------------------------------------------------------

TEST_F(FarmFixture, BuyingChargesTheSkinsPriceOpensTheConnectedBuildingAndChoosingIsFree) {
  Boot();
  int purchases = 0;
  // Counts purchases and free choices alike: two buys and one SelectBuilding make the 3 expected
  // at the end.
  auto sub = farm->OnBuildingPurchaseSkinEvent.Subscribe(
      [&](Farm::FarmBuildingController*, const std::shared_ptr<Farm::BuildingSkinData>&) { ++purchases; });
  // 400 coins pay for both coop skins: 400 - 100 = 300, then 300 - 250 = 50.
  Coins(400);
  Coop()->PurchaseBuilding(SkinOf("t/coop_a"));
  EXPECT_EQ(Balance(BankSpace::CurrencyType::Coin), 300);  // the skin's price, not the target
  EXPECT_EQ(Coop()->State(), FarmBuildingState::Purchased);
  EXPECT_EQ(Coop()->MainModel->Address, "T/Coop_A");
  EXPECT_EQ(SkinOf("t/coop_a")->State, Farm::BuildingSkinState::Purchased);
  EXPECT_EQ(Barn()->State(), FarmBuildingState::Available);
  ASSERT_TRUE(Production());
  // Production begins within the purchase call; no frame has run since.
  EXPECT_EQ(Production()->State(), FarmProductionState::IsProducing);
  // The barn is open but has no production, so the coop's is the one entry.
  EXPECT_EQ(farm->FarmProductionControllers().size(), 1u);

  // Opening an open building again changes nothing and fires nothing.
  int opened = 0;
  // The barn is already Available and the coop Purchased, so neither call may change a state; the
  // coop in particular must not fall back to Available.
  auto sub2 = Barn()->OnAvailable.Subscribe([&](Farm::FarmBuildingController*) { ++opened; });
  Barn()->MakeBuildingAvailable();
  Coop()->MakeBuildingAvailable();
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(Coop()->State(), FarmBuildingState::Purchased);

  // A second skin replaces the model; the old production leaves the list with its model.
  Coop()->PurchaseBuilding(SkinOf("t/coop_b"));
  // The old model is given a frame to go. The list still has one entry afterwards, so the old
  // production did not stay beside the new one.
  Frames(1);
  EXPECT_EQ(Balance(BankSpace::CurrencyType::Coin), 50);
  EXPECT_EQ(Coop()->MainModel->Address, "T/Coop_B");
  EXPECT_EQ(farm->FarmProductionControllers().size(), 1u);
  // Choosing an owned skin again costs nothing and starts a new cycle.
  Seconds(10);
  // Ten seconds have been played on the current cycle, so a timer below 1 afterwards shows that it
  // was not carried over to the new model.
  Coop()->SelectBuilding(SkinOf("t/coop_a"));
  Frames(1);
  EXPECT_EQ(Balance(BankSpace::CurrencyType::Coin), 50);
  EXPECT_EQ(Coop()->MainModel->Address, "T/Coop_A");
  EXPECT_LT(Production()->CurrentProductionTimer(), 1);
  EXPECT_EQ(purchases, 3);
}

// ---- Production ------------------------------------------------------------------------------

TEST_F(FarmFixture, ACycleGrowsItsCropsAndTimeShortensItWithoutPilingUp) {
  // The last two fields differ in the exact case, where AddTime alone does not finish the cycle
  // but the next frame does.
  struct Case {
    const char* name;
    float played;         // seconds of frames first
    double added;         // then AddTime; negative: exactly up to the cycle's end
    bool readyAtOnce;     // ready right after AddTime
    bool readyNextFrame;  // ready one frame later
  };
  // With the 60 s cycle: 30 + 45 = 75 is past the end and finishes inside AddTime, and the 15
  // seconds left over are dropped. Reaching exactly 60 waits for the next frame. 10 + 20 = 30
  // leaves the cycle running.
  const Case cases[] = {
      {"half, then past the end", 30, 45, true, true},
      {"exactly the cycle is not past it", 0, -1, false, true},
      {"short of the end", 10, 20, false, false},
  };
  for (const auto& c : cases) {
    // Each case gets a farm of its own, so no timer or balance carries over; the reset at the end
    // of the loop body clears the way for the next Boot.
    Boot();
    BuyCoop();
    auto* p = Production();
    ASSERT_TRUE(p) << c.name;
    int finished = 0;
    auto sub = p->OnProductionFinished.Subscribe([&](Farm::FarmProductionController*) { ++finished; });
    Seconds(c.played);
    if (c.played == 30) {
      // Crops stand at their start size plus the share of the cycle gone by.
      auto* crop = p->Growables[0].Get();
      // After 30 of 60 seconds the share is 0.5. The start sizes are random, so the expected value
      // is taken from the entry with the same index as the crop; the tolerance covers the frame
      // that BuyCoop runs.
      EXPECT_NEAR(crop->transform().localScale().x, p->RandomFarmObjectStartSizes()[0] + 0.5f, 0.03f) << c.name;
    }
    // The remaining time is read from the timer and not written as 60, because BuyCoop has already
    // let a frame pass.
    p->AddTime(c.added >= 0 ? c.added : p->ProductionTime() - p->CurrentProductionTimer());
    EXPECT_EQ(p->State() == FarmProductionState::ProductReady, c.readyAtOnce) << c.name;
    Frames(1);
    EXPECT_EQ(p->State() == FarmProductionState::ProductReady, c.readyNextFrame) << c.name;
    // Checked after the extra frame, so a cycle finished inside AddTime must not be reported a
    // second time by the update that follows.
    EXPECT_EQ(finished, c.readyNextFrame ? 1 : 0) << c.name;
    if (c.readyAtOnce) { EXPECT_EQ(p->CurrentProductionTimer(), 0) << c.name << ": the extra seconds are lost"; }
    rt.reset();
  }
}

TEST_F(FarmFixture, FinishingNowCollectingAndBoostersReachOnlyWhatTheyShould) {
  Boot();
  BuyCoop();
  auto* p = Production();
  int finished = 0;
  auto sub = p->OnProductionFinished.Subscribe([&](Farm::FarmProductionController*) { ++finished; });
  EXPECT_FALSE(p->CollectProduct()) << "nothing to collect while it runs";
  Seconds(5);
  // Finishing now brings the cycle to its end but leaves the change of state to the next frame, so
  // the product cannot be collected in the same frame.
  p->FinishProductionCountDown();
  EXPECT_EQ(p->State(), FarmProductionState::IsProducing);
  Frames(1);
  EXPECT_EQ(p->State(), FarmProductionState::ProductReady);
  EXPECT_EQ(finished, 1);
  // A booster does not touch a ready product; time away moves its timer, it stays ready.
  farm->ApplySpeedBooster(100);
  EXPECT_EQ(p->CurrentProductionTimer(), 0);
  // 100 seconds are more than a whole cycle. The frames after it show that a product already
  // waiting is not finished again.
  farm->OnTimePassed(100);
  EXPECT_EQ(p->State(), FarmProductionState::ProductReady);
  Frames(2);
  EXPECT_EQ(finished, 1);
  // Collecting pays once, through the farm, and the next cycle starts at once.
  EXPECT_TRUE(p->CollectProduct());
  // The 3 eggs are the ProductionAmount of "t/eggs"; the balance shows that they reached the bank.
  EXPECT_EQ(Balance(BankSpace::CurrencyType::Egg), 3);
  EXPECT_EQ(p->State(), FarmProductionState::IsProducing);
  EXPECT_TRUE(p->HarvestAnimationRunning());
  // 24 frames, well past the 0.2 s of the shrink. They also put 0.4 s on the new cycle, which the
  // sum further down counts in.
  Seconds(0.4f);
  EXPECT_FALSE(p->HarvestAnimationRunning()) << "two crops: the shrink is over after 0.2 s";
  // The next cycle is already running, so a second collect is refused and the eggs stay at 3.
  EXPECT_FALSE(p->CollectProduct());
  EXPECT_EQ(Balance(BankSpace::CurrencyType::Egg), 3);
  // A booster reaches a running cycle; negative time is ignored.
  farm->ApplySpeedBooster(20);
  // 0.4 s played plus 20 s from the booster.
  EXPECT_NEAR(p->CurrentProductionTimer(), 20.4, 0.1);
  // Negative time, as from a clock set back, must not wind the cycle back.
  farm->OnTimePassed(-500);
  EXPECT_NEAR(p->CurrentProductionTimer(), 20.4, 0.1);
}

// ---- The restore -----------------------------------------------------------------------------

ordered_json Entry(const std::string& id, const std::string& model, const std::string& skin, int state, bool produces,
                   int productionState, float countdown) {
  // Writes one building entry with the members in the order of the save format. States are passed
  // as integers, as they are stored, so a test can describe a record without going through the
  // farm. A building without production passes 0 and -1.
  return ordered_json{{"FarmBuildingID", id},           {"FarmModelPrefabAddress", model},
                      {"FarmBuildingState", state},     {"BuildingSkinDataAddress", skin},
                      {"HasProduction", produces},      {"FarmProductionState", productionState},
                      {"Countdown", countdown},         {"UnlockedLitter", ordered_json::array()}};
}

TEST_F(FarmFixture, ARestoreBringsBackBuildingsSkinsAndTheRunningCycle) {
  // The record differs from a fresh start on purpose: the coop is bought and 20 s into its cycle,
  // the barn is open, and the second coop skin is Locked, where a fresh farm would have unlocked
  // it.
  ordered_json record{{"FarmBuildingSaveDatas",
                       {Entry("coop", "T/Coop_A", "t/coop_a", 2, true, 1, 20),
                        Entry("barn", "T/Barn_Locked", "t/barn_a", 1, false, 0, -1)}},
                      {"FarmProductionSaveDatas", nullptr},
                      {"FarmBuildingSkinDatas",
                       {{{"Addressable", "t/coop_a"}, {"State", 2}}, {{"Addressable", "t/coop_b"}, {"State", 0}}}},
                      {"LitterSaveDatas", ordered_json::array()}};
  Boot(record);
  auto* p = Production();
  ASSERT_TRUE(p);
  EXPECT_EQ(Coop()->State(), FarmBuildingState::Purchased);
  EXPECT_EQ(Barn()->State(), FarmBuildingState::Available);
  EXPECT_EQ(SkinOf("t/coop_b")->State, Farm::BuildingSkinState::Locked);
  EXPECT_EQ(p->State(), FarmProductionState::IsProducing);
  // At least 20 and not exactly 20, because Boot may tick further frames once the cycle has been
  // restored.
  EXPECT_GE(p->CurrentProductionTimer(), 20);
  EXPECT_FALSE(Logged("Initialized Farm manager")) << "a restore is no fresh start";
  // The barn's entry comes back equal to what was saved. The coop's is not compared, since its
  // countdown moves on.
  EXPECT_EQ(farm->BuildSaveData().FarmBuildingSaveDatas[1], record["FarmBuildingSaveDatas"][1].get<Farm::FarmBuildingSaveData>());
}

TEST_F(FarmFixture, TimeAwayReportedBeforeTheRestoreEndsIsCreditedOnceWhenItEnds) {
  ordered_json record{{"FarmBuildingSaveDatas", {Entry("coop", "T/Coop_A", "t/coop_a", 2, true, 1, 20)}},
                      {"FarmProductionSaveDatas", nullptr},
                      {"FarmBuildingSkinDatas", ordered_json::array()},
                      {"LitterSaveDatas", ordered_json::array()}};
  // The callback runs before the first frame, when the saved cycle is not restored yet. The 15
  // seconds have to be held until the production exists.
  Boot(record, [this] { farm->OnTimePassed(15); });
  auto* p = Production();
  ASSERT_TRUE(p);
  // 20 saved + 15 away = 35. The tolerance of 0.2 s leaves room for Boot's ten frames at most,
  // about 0.17 s, and for the one more below.
  EXPECT_NEAR(p->CurrentProductionTimer(), 35, 0.2);
  Frames(1);
  // Crediting the same report again would show 50 here.
  EXPECT_NEAR(p->CurrentProductionTimer(), 35, 0.2) << "once";
  // After the restore a report is credited at once, past the end finishing the cycle.
  farm->OnTimePassed(15);
  EXPECT_NEAR(p->CurrentProductionTimer(), 50, 0.2);
  // 50 + 600 is far past 60, so the cycle ends within the call, with no frame needed.
  farm->OnTimePassed(600);
  EXPECT_EQ(p->State(), FarmProductionState::ProductReady);
}

TEST_F(FarmFixture, SavedEntriesThatCannotBeRestoredAreSkippedKeptAndWrittenBack) {
  // Three kinds of entry that cannot be resolved: a known building whose model address is not in
  // the farm, a building the farm does not have, and a skin address that is not registered.
  ordered_json missing = Entry("coop", "T/Gone", "t/coop_a", 2, true, 1, 20);
  ordered_json unknown = Entry("silo", "T/Coop_A", "t/coop_a", 2, true, 1, 5);
  ordered_json record{{"FarmBuildingSaveDatas", {missing, unknown}},
                      {"FarmProductionSaveDatas", nullptr},
                      {"FarmBuildingSkinDatas", {{{"Addressable", "field/nothing"}, {"State", 2}}}},
                      {"LitterSaveDatas", {{{"Identifier", "9"}, {"LitterState", 2}}}}};
  // The assertion inside Boot checks that bad entries do not keep the start from completing.
  Boot(record);  // still reports itself initialised
  EXPECT_TRUE(Logged("T/Gone")) << "the warning names the address";
  EXPECT_TRUE(Logged("silo"));
  EXPECT_TRUE(Logged("field/nothing"));
  // With a record present the start building is not opened by itself, so the coop stays
  // NotAvailable, unlike in a farm without a save.
  EXPECT_EQ(Coop()->State(), FarmBuildingState::NotAvailable);  // its fresh state
  auto saved = farm->BuildSaveData();
  // The farm's two buildings in their own order, followed by the entry of the building it does not
  // know.
  ASSERT_EQ(saved.FarmBuildingSaveDatas.size(), 3u);
  // The saved entry is written in the coop's place, not the coop's current NotAvailable state, so
  // saving after a failed restore does not overwrite the player's progress.
  EXPECT_EQ(saved.FarmBuildingSaveDatas[0], missing.get<Farm::FarmBuildingSaveData>()) << "nothing saved is lost";
  EXPECT_EQ(saved.FarmBuildingSaveDatas[1].FarmBuildingID, "barn");
  EXPECT_EQ(saved.FarmBuildingSaveDatas[2], unknown.get<Farm::FarmBuildingSaveData>());
}

}  // namespace
