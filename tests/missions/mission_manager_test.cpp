/*
 * Takes a mission manager and a bank through play: boot, earn goods, ship a mission, save and
 * load. BootMissions must run before a test uses missions or Board, and a save file or a changed
 * missionFile must be in place before that call. Goods enter through Give, the change in the bank
 * moves a mission from InProgress to Finished, and Collect takes the goods, drops the mission from
 * the board and refills the board to three. Rows of the mission file come first in a refill, and
 * random missions follow once the rows are used up.
 */
#include "missions/mission_manager.h"

#include <gtest/gtest.h>

#include <set>

#include <nlohmann/json.hpp>

#include "missions_fixture.h"

namespace tw_test {
namespace {

using Tillwright::MissionSystem::Mission;
using Tillwright::MissionSystem::MissionState;

class MissionManagerTest : public MissionsFixture {};

TEST_F(MissionManagerTest, ANewGameTakesTheFirstTwoRowsAndShippingRefillsTheBoardFromTheFile) {
  BootMissions();
  ASSERT_TRUE(missions->IsInitialized());
  const auto& archive = missions->MissionArchive();
  ASSERT_EQ(archive.size(), 5u);
  ASSERT_EQ(missions->GetMissions().size(), 2u);
  EXPECT_EQ(missions->GetMissions()[0], archive[0]);
  EXPECT_EQ(missions->GetMissions()[1], archive[1]);
  // The counter is the number of rows handed out and so also the index of the next row: 2 here.
  // The refill then takes rows 2 and 3 and leaves it at 4.
  EXPECT_EQ(missions->LastAddedMissionFromArchive(), 2);

  int collected = 0;
  // The callback runs inside Collect, after the removal and before the refill, so it sees 2 - 1 =
  // 1 mission. A listener cannot find the new missions on the board yet.
  subs += missions->OnCollected.Subscribe([&] {
    ++collected;
    EXPECT_EQ(missions->GetMissions().size(), 1u) << "announced before the refill";
  });
  Give(CurrencyType::Crop, 5);
  EXPECT_EQ(Board(0).State(), MissionState::Finished);
  // A shared_ptr copy keeps the mission alive after it leaves the board, since its state is read
  // and Collect is called again below.
  std::shared_ptr<Mission> shipped = missions->GetMissions()[0];
  int coins = Held(CurrencyType::Coin);
  shipped->Collect();

  EXPECT_EQ(shipped->State(), MissionState::Collected);
  EXPECT_EQ(collected, 1);
  EXPECT_EQ(Held(CurrencyType::Crop), 2);
  EXPECT_EQ(Held(CurrencyType::Coin), coins) << "the board pays the reward, not the mission";
  ASSERT_EQ(missions->GetMissions().size(), 3u);
  EXPECT_EQ(missions->GetMissions()[0], archive[1]);
  EXPECT_EQ(missions->GetMissions()[1], archive[2]);
  EXPECT_EQ(missions->GetMissions()[2], archive[3]);
  EXPECT_EQ(missions->LastAddedMissionFromArchive(), 4);

  // Shipping again takes nothing more.
  shipped->Collect();
  EXPECT_EQ(Held(CurrencyType::Crop), 2);
  EXPECT_EQ(collected, 1);
}

TEST_F(MissionManagerTest, ATargetHeldAlreadyIsReachedOnlyByTheNextChangeOfThatCurrency) {
  // Currency 6 is Crop and the first row asks for 3, so 7 is past the target at boot. The save has
  // no mission part, so the board still starts from the file.
  Write("saveData.game", R"({"BankSaveData": {"BankSaveDatas": [{"CurrencyType": 6, "Amount": 7}]}})");
  BootMissions();
  Mission& crop = Board(0);
  EXPECT_EQ(crop.State(), MissionState::InProgress);
  EXPECT_FLOAT_EQ(crop.GetAverageItemProgress(), 1.0f);
  Give(CurrencyType::Tomato, 1);
  EXPECT_EQ(crop.State(), MissionState::InProgress) << "another currency";
  // Progress already read 1.0 with 7 held, but the state moves only when the bank changes Crop: 7
  // + 1 = 8 is now measured against 3.
  Give(CurrencyType::Crop, 1);
  EXPECT_EQ(crop.State(), MissionState::Finished);
  // Spending the goods afterwards keeps it finished.
  bank->Subtract({CurrencyType::Crop, 8});
  EXPECT_EQ(crop.State(), MissionState::Finished);
  EXPECT_TRUE(crop.MissionItems()[0]->IsFinished());
}

TEST_F(MissionManagerTest, ShippingGoodsSpentAfterTheyFinishedTakesOnlyWhatTheBankHolds) {
  // The starting board takes both rows and uses up the file, so the refill below has to be random.
  // The first row asks for two goods, 3 Crop and 2 Tomato.
  missionFile = "h,,,,Reward,Crop,Tomato,SunFlower,Apple,Peach,Lemon\n1,a,b,c,10,3,2,,,,\n2,a,b,c,12,,,4,,,\n";
  BootMissions();
  Give(CurrencyType::Crop, 3);
  Give(CurrencyType::Tomato, 2);
  ASSERT_EQ(Board(0).State(), MissionState::Finished);
  // This leaves 1 Tomato for a target of 2. Collect settles the goods one by one: 3 Crop go, the
  // Tomato subtraction is skipped whole instead of being cut to 1, and the mission still ships.
  bank->Subtract({CurrencyType::Tomato, 1});
  Board(0).Collect();
  EXPECT_EQ(Held(CurrencyType::Crop), 0);
  EXPECT_EQ(Held(CurrencyType::Tomato), 1) << "a subtraction the bank cannot cover is skipped";
  EXPECT_EQ(missions->GetMissions().size(), 3u) << "the second row, then two random ones";
}

TEST_F(MissionManagerTest, OnceTheFileIsUsedUpMissionsAreRandomWithinTheirRanges) {
  BootMissions();
  // Boot took rows 0 and 1 and these calls take the last three, so the missions counted below are
  // random ones.
  for (int i = 0; i < 3; ++i) missions->GenerateNewMission();
  ASSERT_EQ(missions->LastAddedMissionFromArchive(), 5);
  std::set<size_t> counts;
  std::set<int> amounts, rewards;
  std::set<CurrencyType> currencies;
  // With evenly spread values, 600 draws miss a given one of the 20 rewards with odds of 0.95^600,
  // about 4e-14, so the exact sets below are a fair demand.
  for (int i = 0; i < 600; ++i) {
    auto m = missions->GenerateNewMission();
    EXPECT_EQ(m->State(), MissionState::InProgress);
    EXPECT_EQ(m->Reward().CurrencyType, CurrencyType::Coin);
    rewards.insert(m->Reward().Amount);
    counts.insert(m->MissionItems().size());
    for (const auto& item : m->MissionItems()) {
      amounts.insert(item->TargetAmount().Amount);
      currencies.insert(item->TargetAmount().CurrencyType);
    }
  }
  EXPECT_EQ(missions->LastAddedMissionFromArchive(), 5);
  EXPECT_EQ(counts, (std::set<size_t>{1, 2}));
  EXPECT_EQ(amounts, (std::set<int>{3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(*rewards.begin(), 5);
  EXPECT_EQ(*rewards.rbegin(), 24);
  // 24 - 5 + 1 = 20, so every whole number between the two ends has come up.
  EXPECT_EQ(rewards.size(), 20u);
  EXPECT_EQ(currencies, (std::set<CurrencyType>{CurrencyType::Apple, CurrencyType::Lemon, CurrencyType::Crop,
                                                CurrencyType::Peach, CurrencyType::Tomato, CurrencyType::SunFlower,
                                                CurrencyType::Egg}));
}

TEST_F(MissionManagerTest, TheRecordHoldsTheBoardsTargetsRewardsAndStatesInOrder) {
  BootMissions();
  Give(CurrencyType::Crop, 3);
  save->AllowSaving();
  ASSERT_TRUE(save->Save(Tillwright::Save::SaveType::Default));
  // ordered_json keeps the keys in the order of the file, so the text compared below fixes names,
  // order and numbers of the save format.
  auto file = nlohmann::ordered_json::parse(Read("saveData.game"));
  EXPECT_EQ(file["MissionSaveData"].dump(),
            R"({"MissionSaveDatas":[)"
            R"({"MissionItemSaveDatas":[{"TargetCurrency":6,"TargetAmount":3}],"Reward_Type":0,"Reward_Amount":10,"MissionState":1},)"
            R"({"MissionItemSaveDatas":[{"TargetCurrency":4,"TargetAmount":2}],"Reward_Type":0,"Reward_Amount":12,"MissionState":0}],)"
            R"("LastAddedMissionFromArchive":2})");
}

// Whether an item was reached is not saved: the first mission returns with 4 Crop for a target of
// 3 and still waits for a change of Crop. State 1 stays finished although no goods are held for
// it, state 2 is dropped as shipped, and currency 99 leaves its mission without an item.
TEST_F(MissionManagerTest, LoadingRestoresTargetsAndStatesButNotProgress) {
  // Crop is held above its target, Tomato not; a finished one, a shipped one and a broken item.
  Write("saveData.game", R"({
    "BankSaveData": {"BankSaveDatas": [{"CurrencyType": 6, "Amount": 4}, {"CurrencyType": 4, "Amount": 0}]},
    "MissionSaveData": {"MissionSaveDatas": [
      {"MissionItemSaveDatas": [{"TargetCurrency": 6, "TargetAmount": 3}, {"TargetCurrency": 4, "TargetAmount": 2}],
       "Reward_Type": 0, "Reward_Amount": 30, "MissionState": 0},
      {"MissionItemSaveDatas": [{"TargetCurrency": 8, "TargetAmount": 5}], "Reward_Type": 1, "Reward_Amount": 2, "MissionState": 1},
      {"MissionItemSaveDatas": [{"TargetCurrency": 9, "TargetAmount": 5}], "Reward_Type": 0, "Reward_Amount": 9, "MissionState": 2},
      {"MissionItemSaveDatas": [{"TargetCurrency": 99, "TargetAmount": 5}], "Reward_Type": 0, "Reward_Amount": 9, "MissionState": 0}],
     "LastAddedMissionFromArchive": 5}})");
  BootMissions();
  ASSERT_EQ(missions->GetMissions().size(), 2u) << "a shipped mission and one without readable items are dropped";
  Mission& mixed = Board(0);
  Mission& finished = Board(1);
  EXPECT_EQ(missions->LastAddedMissionFromArchive(), 5);
  EXPECT_EQ(mixed.State(), MissionState::InProgress);
  EXPECT_FALSE(mixed.MissionItems()[0]->IsFinished());
  EXPECT_EQ(mixed.MissionItems()[0]->CurrentAmount().Amount, 4);
  EXPECT_EQ(finished.State(), MissionState::Finished);
  EXPECT_EQ(finished.Reward(), (BankSpace::CurrencyAmount{CurrencyType::Diamond, 2}));

  // Items finish by their own currency and the mission follows the last of them: Tomato reaches 2
  // of 2, then Crop goes from 4 to 5.
  Give(CurrencyType::Tomato, 2);
  EXPECT_TRUE(mixed.MissionItems()[1]->IsFinished());
  EXPECT_EQ(mixed.State(), MissionState::InProgress);
  Give(CurrencyType::Crop, 1);
  EXPECT_EQ(mixed.State(), MissionState::Finished);

  // Fewer than three stay fewer until a shipment; then the board refills (at random).
  Tick(5);
  EXPECT_EQ(missions->GetMissions().size(), 2u);
  // One mission remains and two random ones bring the board to 3; the counter stays at 5 because
  // no row is left.
  finished.Collect();
  EXPECT_EQ(missions->GetMissions().size(), 3u);
  EXPECT_EQ(missions->LastAddedMissionFromArchive(), 5);

  save->AllowSaving();
  // The restart builds a new manager, so the references mixed and finished must not be used after
  // it. The mixed mission is at index 0, as it was before.
  RestartMissions();
  ASSERT_EQ(missions->GetMissions().size(), 3u);
  EXPECT_EQ(Board(0).State(), MissionState::Finished) << "finished stays finished through a save";
  EXPECT_EQ(Board(0).Reward().Amount, 30);
}

}  // namespace
}  // namespace tw_test
