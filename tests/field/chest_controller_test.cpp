/*
 * Follows a chest from Idle through Unlocked to opened and checks its rewards in the popup and in
 * the bank. Lost health unlocks the chest; after that a tap on a running level removes it, pays
 * the coins and brings up the popup, where collecting settles the rest. The tests share one chest
 * description with health 3, 25 coins, 6 suns and 9 diamonds, placed at (1, 0). The level must be
 * started before the chest can be looked up or tapped.
 */
#include "field/chest_controller.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ads/ad_mediation_service.h"
#include "ads/ads_scene.h"
#include "engine/ui/text.h"
#include "field/field_save_data.h"
#include "field/open_chest_popup.h"
#include "tests/field/objects_fixture.h"

namespace tw_field_test {
namespace {

using BankSpace::CurrencyType;
using Field::ChestController;
using Field::ChestState;
using Tillwright::Driver::TapCell;

class ChestTest : public ObjectsFixture {
 protected:
  void SetUp() override {
    ObjectsFixture::SetUp();
    Field::RegisterFieldDataJson(rt->GetAssets(), "test/rich_chest",
                                 R"({"Type": "ChestData", "Health": 3, "Gold": {"CurrencyType": "Coin", "Amount": 25},
                                     "Sun": {"CurrencyType": "Sun", "Amount": 6},
                                     "Diamonds": {"CurrencyType": "Diamond", "Amount": 9}})");
    subs += field->OnUnlockChestEvent.Subscribe([this](ChestController*) { ++unlocks; });
    subs += field->OnOpenChestEvent.Subscribe([this](ChestController*) { ++opens; });
  }
  // Starts a fresh level and returns its chest. Opening destroys the chest, so a test that asks
  // about it after the tap holds it in a Ref instead of this plain pointer.
  ChestController* StartChestLevel() {
    StartLevel(3, 2, R"({"kind": "chest", "data": "test/rich_chest", "cell": [1, 0]})");
    panels->_fieldCamera = field->FieldCamera();
    return At<ChestController>(1, 0);
  }
  bool HasPanel(const std::string& name) const {
    auto names = PanelNames();
    return std::find(names.begin(), names.end(), name) != names.end();
  }
  int unlocks = 0, opens = 0;
};

TEST_F(ChestTest, WornDownUnlockedThenOpenedForItsCoinsAndSuns) {
  engine::Ref<ChestController> chest(StartChestLevel());
  ASSERT_TRUE(chest);
  EXPECT_EQ(chest->ChestState, ChestState::Idle);
  EXPECT_TRUE(HasPanel("ChestPanel"));
  TapCell(1, 0, Runner());
  EXPECT_TRUE(chest) << "an idle chest does not open";

  auto* worker = AddWorker("test/farmer", 0, 0, false);
  EXPECT_EQ(worker->TargetResource.Get(), chest.Get()) << "every worker may work on a chest";
  // At 1 health a tick the chest goes from 3 to 0, and the extra half second leaves room for the
  // third tick.
  Seconds(3.5f);  // three ticks of 1
  EXPECT_EQ(chest->ChestState, ChestState::Unlocked);
  EXPECT_FALSE(chest->IsActive);
  EXPECT_TRUE(chest->IsSparkling());
  EXPECT_EQ(unlocks, 1);
  EXPECT_EQ(worker->TargetResource.Get(), nullptr) << "workers leave an unlocked chest";
  Frames(1);
  EXPECT_FALSE(HasPanel("ChestPanel")) << "the panel goes with the unlock";

  field->SetLevelRunning(false);  // the win popup is up
  TapCell(1, 0, Runner());
  EXPECT_TRUE(chest);
  EXPECT_EQ(chest->ChestState, ChestState::Unlocked);
  field->SetLevelRunning(true);

  // Read before the tap, so that the check below measures just the chest's 6 suns, whatever the
  // balance was.
  int suns = Balance(CurrencyType::Sun);
  TapCell(1, 0, Runner());
  EXPECT_FALSE(chest);
  EXPECT_EQ(opens, 1);
  EXPECT_TRUE(Cell(1, 0)->IsFree);
  auto* popup = OpenPopup<Core::OpenChestPopUp>();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->GoldReward(), (BankSpace::CurrencyAmount{CurrencyType::Coin, 25}));
  EXPECT_EQ(popup->SunReward(), (BankSpace::CurrencyAmount{CurrencyType::Sun, 6}));
  EXPECT_EQ(popup->sunRewardText->text, "<sprite index=0>6");
  EXPECT_EQ(popup->goldRewardText->text, "<sprite index=0>" + Utils::NiceNumber(25));

  EXPECT_EQ(Balance(CurrencyType::Coin), 25) << "paid when opened: the chest is gone";
  ASSERT_TRUE(ButtonAt(popup, "Window/CollectButton")->Press());
  // Calls the handler directly, past the button, so the popup itself has to ignore the repeat;
  // paying twice would add 12 suns instead of 6.
  popup->OnCollectClick();  // a second press pays nothing more
  LetFlyersLand();
  EXPECT_EQ(Balance(CurrencyType::Coin), 25);
  EXPECT_EQ(Balance(CurrencyType::Sun), suns + 6);
  EXPECT_EQ(Balance(CurrencyType::Diamond), 0) << "a chest's diamonds are never paid";
  EXPECT_TRUE(PopupNames().empty()) << "closed a second after collecting";
}

TEST_F(ChestTest, ARestoredChestTakesItsSavedState) {
  struct Case {
    ChestState saved;
    bool exists, active, sparkles;
  };
  for (Case c : {Case{ChestState::Idle, true, true, false}, Case{ChestState::Unlocked, true, false, true},
                 Case{ChestState::Opened, false, false, false}}) {
    SCOPED_TRACE(static_cast<int>(c.saved));
    engine::Ref<ChestController> chest(StartChestLevel());
    // Health 2 differs from the described 3, which proves that it came from the save. The state is
    // taken as saved too: an Unlocked chest stays unlocked with 2 health left.
    chest->Init(Tillwright::FieldSaveData::ChestSaveData(1, 0, 2, c.saved));
    // Added after Init, so the worker picks its target from the restored state and not from the
    // fresh Idle chest.
    auto* worker = AddWorker("test/farmer", 0, 0);
    Frames(1);
    ASSERT_EQ(static_cast<bool>(chest), c.exists);
    if (!c.exists) {
      EXPECT_TRUE(Cell(1, 0)->IsFree) << "an opened chest was paid already";
      continue;
    }
    EXPECT_EQ(chest->ChestState, c.saved);
    EXPECT_EQ(chest->Health, 2);
    EXPECT_EQ(chest->IsActive, c.active);
    EXPECT_EQ(chest->IsSparkling(), c.sparkles);
    EXPECT_EQ(worker->TargetResource.Get() == chest.Get(), c.active) << "an unlocked chest is not worked on again";
  }
}

TEST_F(ChestTest, AWatchedVideoMultipliesBothRewards) {
  Tillwright::AdRewards::AdsSettings settings;
  settings.instantVideos = true;
  auto ads = Tillwright::AdRewards::BuildAds(rt->GetScene(), root, settings);
  ads.service->Register();
  // Waits at most 120 frames and stops as soon as a video is ready; the assertion after the loop
  // catches a wait that ran out.
  for (int i = 0; i < 120 && !ads.service->CheckRewardedAdReady(""); ++i) Frames(1);
  ASSERT_TRUE(ads.service->CheckRewardedAdReady("FieldOpenChestPopUp"));

  ChestController* chest = StartChestLevel();
  // Takes more than the 3 health in one go, which unlocks the chest without a worker or any
  // waiting.
  chest->UpdateHealth(-10);
  int suns = Balance(CurrencyType::Sun);
  TapCell(1, 0, Runner());
  auto* popup = OpenPopup<Core::OpenChestPopUp>();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->AdReady->activeSelf());
  ASSERT_TRUE(ButtonAt(popup, "Window/AdReady")->Press());
  Frames(2);
  EXPECT_EQ(popup->GoldReward().Amount, 50) << "the shipped multiplier is 2";
  EXPECT_EQ(popup->SunReward().Amount, 12);
  EXPECT_EQ(popup->sunRewardText->text, "<sprite index=0>12");
  EXPECT_TRUE(popup->Collected->activeSelf());
  EXPECT_FALSE(ads.service->IsRewardPending());

  popup->OnCollectClick();
  LetFlyersLand();
  // The total is 25 * 2 = 50 and not 75: the 25 coins paid on opening count towards the doubled
  // reward.
  EXPECT_EQ(Balance(CurrencyType::Coin), 50);
  EXPECT_EQ(Balance(CurrencyType::Sun), suns + 12);
}

}  // namespace
}  // namespace tw_field_test
