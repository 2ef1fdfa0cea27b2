// A level from start to win and on to the next one; restoring a level from the field record;
// time spent away.
#include "field/level_controller.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "engine/ui/text.h"
#include "field/box_controller.h"
#include "field/chest_controller.h"
#include "tests/field/level_fixture.h"

namespace tw_field_test {
namespace {

using BankSpace::CurrencyType;
using Tillwright::Statistics::StatisticName;

class LevelControllerTest : public LevelFixture {
 protected:
  static std::string Chest(int x, int y) {
    return R"({"kind": "chest", "data": "test/chest", "cell": [)" + std::to_string(x) + ", " + std::to_string(y) + "]}";
  }
  bool Logged(const std::string& part) const {
    return std::any_of(logs.begin(), logs.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  // Frames until the level is playable (a restore waits for its loaders).
  void UntilRunning() {
    for (int i = 0; i < 400 && !field->IsLevelInteractable(); ++i) Frames(1);
    ASSERT_TRUE(field->IsLevelInteractable());
  }
};

TEST_F(LevelControllerTest, TheGoalIsTheFieldGoalOfEveryAuthoredResource) {
  struct Case {
    const char* name;
    std::string objects;
    int goal;
  } cases[] = {
      // Crops pay 5 and 10 by level; the stone pays coins, which are no goal.
      {"mixed", Resource("test/crop", 0, 0) + "," + Resource("test/crop", 2, 0, 1) + "," + Resource("test/stone", 4, 0), 15},
      {"no goal amounts", Resource("test/stone", 1, 1), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    field->LevelList = {Level(0, "test/level_0", c.objects)};
    StartListed(0);
    ASSERT_NE(Level(), nullptr);
    EXPECT_EQ(Level()->LevelData->TargetResource, BankSpace::CurrencyAmount(CurrencyType::FieldGoal, c.goal));
    EXPECT_TRUE(OpenPopups().empty());
    if (c.goal == 0) {
      // Won by the first goal balance event there is.
      bank->Set({CurrencyType::FieldGoal, 0}, true);
      EXPECT_EQ(OpenPopups(), std::vector<std::string>{"LevelFinishedPopup"});
    }
    popups->CloseAllPopup();
    Frames(2);
  }
}

TEST_F(LevelControllerTest, AWinPaysItsCoinsAndTheNextLevelStartsFreshWithItsSuns) {
  field->LevelList = {Level(0, "test/level_0", Resource("test/crop", 1, 1)),
                      Level(1, "test/level_1", Resource("test/crop", 1, 1) + "," + Resource("test/crop", 3, 1))};
  StartListed(0);
  EXPECT_TRUE(field->IsLevelInteractable());
  EXPECT_EQ(Balance(CurrencyType::Sun), 40);
  EXPECT_EQ(Balance(CurrencyType::FieldGoal), 0);

  // Other currencies, and goal balances below the target, are no win.
  bank->Add({CurrencyType::Coin, 3});
  bank->Add({CurrencyType::FieldGoal, 2});
  EXPECT_TRUE(OpenPopups().empty());
  // Two goal events in one frame open one popup.
  bank->Add({CurrencyType::FieldGoal, 3});
  bank->Add({CurrencyType::FieldGoal, 3});
  EXPECT_EQ(OpenPopups(), std::vector<std::string>{"LevelFinishedPopup"});
  EXPECT_FALSE(field->IsLevelInteractable());
  EXPECT_EQ(All<Field::LevelWonFireworksController>().size(), 1u);
  auto* popup = Popup<::Core::LevelFinishedPopup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GoldRewardText->text, "<sprite index=0>" + Utils::NiceNumber(25));

  popup->OnCollectClick();
  popup->OnCollectClick();  // a second tap before it is gone pays nothing more
  EXPECT_EQ(Balance(CurrencyType::Coin), 28);
  EXPECT_EQ(Balance(CurrencyType::Sun), 0);
  EXPECT_EQ(stats->GetOrZero(StatisticName::LevelUps), 1);
  EXPECT_TRUE(features->Contains(Tillwright::Manager::Feature::FeatureType::LoginBonus));

  Seconds(1.1f);
  EXPECT_TRUE(All<Field::LevelWonFireworksController>().empty()) << "gone with the level";
  ASSERT_NE(Level(), nullptr);
  EXPECT_EQ(field->CurrentLevelID(), 1);
  EXPECT_EQ(field->HighestLevelID, 1);
  EXPECT_TRUE(field->IsLevelInteractable());
  EXPECT_EQ(Balance(CurrencyType::Sun), 60);
  EXPECT_EQ(Balance(CurrencyType::FieldGoal), 0);
  EXPECT_EQ(Level()->CurrentBoxID, 0);
  field->OnSave(Tillwright::Save::SaveType::Default);
  EXPECT_EQ(StoredRecord()["LevelSaveData"]["LevelID"], 1);

  // The last level won starts again, fresh, although the store holds a record of it.
  At<Field::ResourceController>(1, 1)->Health = 1;
  field->OnSave(Tillwright::Save::SaveType::Default);
  bank->Add({CurrencyType::FieldGoal, 10});
  ASSERT_NE(Popup<::Core::LevelFinishedPopup>(), nullptr);
  Popup<::Core::LevelFinishedPopup>()->OnCollectClick();
  Seconds(1.1f);
  EXPECT_EQ(field->CurrentLevelID(), 1);
  EXPECT_TRUE(field->IsLevelInteractable());
  EXPECT_EQ(At<Field::ResourceController>(1, 1)->Health, 3);
  EXPECT_EQ(Balance(CurrencyType::Sun), 60);
  EXPECT_EQ(stats->GetOrZero(StatisticName::LevelUps), 2);
}

TEST_F(LevelControllerTest, ARestoreBringsBackTheLevelAndSkipsWhatNoLongerFits) {
  field->LevelList = {Level(0, "test/level_0",
                            Resource("test/tough_crop", 2, 1) + "," + Resource("test/crop", 4, 1) + "," + Chest(4, 0) +
                                "," + Chest(0, 2))};
  StartListed(0);
  const int goal = Level()->LevelData->TargetResource.Amount;
  EXPECT_EQ(goal, 10);
  AddWorker("test/farmer", 3, 1);
  ASSERT_EQ(At<Field::WorkerController>(3, 1)->TargetResource.Get(), At<Field::WorkableFieldObjectController>(2, 1));
  At<Field::ResourceController>(2, 1)->Health = 50;
  At<Field::ResourceController>(4, 1)->DestroyFieldObject();  // harvested before the save
  At<Field::ChestController>(4, 0)->UpdateHealth(-4);         // unlocked
  At<Field::ChestController>(0, 2)->DestroyFieldObject();     // opened before the save
  AddCollectable(3, 2, CurrencyType::FieldGoal, 5, Field::FieldResourceType::Crop);
  ASSERT_FALSE(Level()->LevelData->BoxDataList.empty());
  const Field::BoxData box = Level()->LevelData->BoxDataList.front();
  Field::BoxController* b = Field::CreateBoxObject();
  b->Init(box, Cell(0, 0));
  Level()->CurrentBoxID = 1;
  bank->Set({CurrencyType::Sun, 33}, false);
  bank->Set({CurrencyType::FieldGoal, 4}, false);
  Frames(2);
  field->OnSave(Tillwright::Save::SaveType::Default);

  // Records that no longer fit: an unknown worker, a box the level does not sell, a cell that
  // is not there, a chest where none stands.
  nlohmann::ordered_json record = StoredRecord();
  ASSERT_EQ(record["WorkerSaveDatas"].size(), 1u);
  record["WorkerSaveDatas"].push_back(Tillwright::FieldSaveData::WorkerSaveData("test/nobody", 1, 0, false, 0, 0));
  record["BoxSaveDatas"].push_back(Tillwright::FieldSaveData::BoxSaveData(-999, 1, 2));
  record["FieldResourceSaveDatas"].push_back(
      Tillwright::FieldSaveData::FieldResourceSaveData(9, 9, CurrencyType::Coin, 1, Field::FieldResourceType::Coin));
  record["ChestSaveDatas"].push_back(Tillwright::FieldSaveData::ChestSaveData(1, 1, 2, Field::ChestState::Idle));
  save->SetSaveDataJson("FieldSaveData", record);

  StartListed(0);
  EXPECT_FALSE(field->IsLevelInteractable()) << "playable once the loaders are done";
  field->OnSave(Tillwright::Save::SaveType::Pause);
  EXPECT_EQ(StoredRecord(), record) << "a level half restored writes nothing";
  // Time reported while it loads: only the last report counts, applied when it is playable.
  field->OnTimePassed(10);
  field->OnTimePassed(20);
  UntilRunning();
  EXPECT_EQ(Level()->ModulesLoaded(), Field::LevelController::kRestoreModules);
  EXPECT_EQ(Level()->LevelData->TargetResource.Amount, goal);
  EXPECT_EQ(Level()->CurrentBoxID, 1);
  EXPECT_EQ(Balance(CurrencyType::Sun), 33);
  EXPECT_EQ(Balance(CurrencyType::FieldGoal), 4);

  EXPECT_EQ(At(4, 1), nullptr) << "no record: harvested before the save";
  EXPECT_EQ(At(0, 2), nullptr) << "no record: opened before the save";
  auto* crop = At<Field::ResourceController>(2, 1);
  ASSERT_NE(crop, nullptr);
  EXPECT_EQ(crop->Health, 30);
  auto* worker = At<Field::WorkerController>(3, 1);
  ASSERT_NE(worker, nullptr);
  EXPECT_EQ(worker->WorkerData->Addressable, "test/farmer");
  EXPECT_EQ(worker->TargetResource.Get(), crop);
  auto* chest = At<Field::ChestController>(4, 0);
  ASSERT_NE(chest, nullptr);
  EXPECT_EQ(chest->ChestState, Field::ChestState::Unlocked);
  auto* collectable = At<Field::FieldCollectResourceController>(3, 2);
  ASSERT_NE(collectable, nullptr);
  EXPECT_EQ(collectable->RewardCurrency, BankSpace::CurrencyAmount(CurrencyType::FieldGoal, 5));
  auto* restoredBox = At<Field::BoxController>(0, 0);
  ASSERT_NE(restoredBox, nullptr);
  EXPECT_EQ(restoredBox->BoxData.ID, box.ID);
  EXPECT_EQ(At(1, 0), nullptr);
  EXPECT_EQ(At(1, 2), nullptr);
  for (const char* skipped : {"'test/nobody'", "the box -999", "(9, 9)", "no chest of the level stands on (1, 1)"})
    EXPECT_TRUE(Logged(skipped)) << skipped;

  // Saved again, the level gives the same record (the skipped entries aside).
  Frames(1);
  field->OnSave(Tillwright::Save::SaveType::Default);
  nlohmann::ordered_json again = StoredRecord();
  EXPECT_EQ(again["BoxSaveDatas"].size(), 1u);
  EXPECT_EQ(again["WorkerSaveDatas"].size(), 1u);
  EXPECT_EQ(again["ResourcesSaveDatas"][0]["CurrentHealth"], 30);
}

// A harvested resource takes a moment to die and leave its drop; a save in that moment must
// not lose the drop (the goal counts it).
TEST_F(LevelControllerTest, AResourceSavedWhileItDiesLeavesExactlyItsDropAfterARestore) {
  for (float after : {0.1f, 0.55f}) {
    SCOPED_TRACE(after);
    field->LevelList = {Level(0, "test/level_0", Resource("test/crop", 1, 1) + "," + Resource("test/crop", 3, 1))};
    StartListed(0);
    At<Field::ResourceController>(1, 1)->UpdateHealth(-3);
    Seconds(after);
    field->OnSave(Tillwright::Save::SaveType::Pause);
    StartListed(0);
    UntilRunning();
    Seconds(1);
    EXPECT_EQ(All<Field::ResourceController>().size(), 1u);
    auto collectables = All<Field::FieldCollectResourceController>();
    ASSERT_EQ(collectables.size(), 1u);
    EXPECT_EQ(collectables[0]->GetCurrentCell(), Cell(1, 1));
    EXPECT_EQ(collectables[0]->RewardCurrency, BankSpace::CurrencyAmount(CurrencyType::FieldGoal, 5));
  }
}

// Saved while the win popup was up, every goal resource is gone: waiting for another goal event
// would keep the player on the level for ever, so the restore offers the reward again, once.
TEST_F(LevelControllerTest, ALevelSavedWithItsGoalReachedOffersItsRewardAgainWhenRestored) {
  field->LevelList = {Level(0, "test/level_0", Resource("test/crop", 1, 1))};
  StartListed(0);
  bank->Set({CurrencyType::FieldGoal, 5}, false);
  field->OnSave(Tillwright::Save::SaveType::Default);
  StartListed(0);
  for (int i = 0; i < 400 && OpenPopups().empty(); ++i) Frames(1);
  EXPECT_EQ(OpenPopups(), std::vector<std::string>{"LevelFinishedPopup"});
  EXPECT_FALSE(field->IsLevelInteractable());
  bank->Add({CurrencyType::FieldGoal, 1});
  EXPECT_EQ(OpenPopups(), std::vector<std::string>{"LevelFinishedPopup"}) << "still one popup";
}

TEST_F(LevelControllerTest, WorkOnlyReachesObjectsWithWorkersAndTimeGoingBackIsIgnored) {
  StartLevel(5, 3, Resource("test/tough_crop", 1, 1) + "," + Resource("test/tough_crop", 3, 1));
  AddWorker("test/farmer", 0, 1);
  auto* worked = At<Field::ResourceController>(1, 1);
  auto* idle = At<Field::ResourceController>(3, 1);

  field->ApplySpeedBoosterToActiveResources(2.5f);  // one tick amount: 2 whole points
  EXPECT_EQ(worked->Health, 98);
  EXPECT_EQ(idle->Health, 100);

  field->OnTimePassed(30);
  EXPECT_EQ(worked->Health, 68);
  field->OnTimePassed(-500);
  EXPECT_EQ(worked->Health, 68);
  EXPECT_EQ(field->PendingTimePassed(), -1);

  // Not playable (the win popup is up): the time waits for the next level.
  field->SetLevelRunning(false);
  field->OnTimePassed(12);
  EXPECT_EQ(worked->Health, 68);
  EXPECT_EQ(field->PendingTimePassed(), 12);
  EXPECT_EQ(idle->Health, 100);
}

}  // namespace
}  // namespace tw_field_test
