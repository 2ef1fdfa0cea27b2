// The login bonus: tiers of the offline cap, when the popup comes, what it offers and says.
#include "field/login_bonus_manager.h"

#include <gtest/gtest.h>

#include "core/helpers.h"
#include "engine/string_tables.h"
#include "engine/ui/text.h"
#include "presentation/localization_manager.h"
#include "tests/field/level_fixture.h"

namespace tw_field_test {
namespace {

using BankSpace::CurrencyType;
using Tillwright::Manager::LoginBonus::LoginBonusManager;
using Tillwright::Manager::LoginBonus::LoginBonusPopup;
using Tillwright::Statistics::StatisticName;

// Every test here begins inside a running level that holds one crop at (0,0) and one addon at
// (2,2), with the texts loaded in English. The bonus manager is added by hand, so a test decides
// itself when time away is reported.
class LoginBonusTest : public LevelFixture {
 protected:
  void SetUp() override {
    LevelFixture::SetUp();
    engine::StringTables::SetLanguage("en");
    texts = root->AddComponent<Tillwright::Manager::LocalizationManager>();
    texts->Register();
    // The texts need some frames to finish loading, and the tests compare whole English sentences.
    // The limit of 10 keeps a failed start from looping forever.
    for (int i = 0; i < 10 && !texts->IsInitialized(); ++i) Frames(1);
    bonus = root->AddComponent<LoginBonusManager>();
    // An addon making 10 suns every 7 s.
    Field::RegisterFieldDataJson(rt->GetAssets(), "test/addon",
                                 R"({"Type": "AddonData", "AddonType": "Center", "TickDuration": 7,
                                     "CSV": "Income,Cost\n10,0\n"})");
    field->LevelList = {Level(0, "test/level_0",
                              Resource("test/crop", 0, 0) + R"(, {"kind": "addon", "data": "test/addon", "cell": [2, 2]})")};
    StartListed(0);
  }
  // Reports the time away, then runs two frames so that a popup due to open is there before the
  // test looks for it.
  void Away(double seconds) {
    bonus->OnTimePassed(seconds);
    Frames(2);
  }

  Tillwright::Manager::LocalizationManager* texts = nullptr;
  LoginBonusManager* bonus = nullptr;
};

// The current key is the highest tier not above the videos watched: 49 still counts as tier 10.
// The next key is the tier after it, or the same one at the top, so 60 videos give 50 and 50.
TEST_F(LoginBonusTest, TheCapGrowsWithWatchedVideosInTiers) {
  struct Case {
    int watched;
    int current, next, cap;
  } cases[] = {{0, 0, 10, 3600}, {4, 0, 10, 3600}, {10, 10, 50, 7200}, {49, 10, 50, 7200}, {60, 50, 50, 14400}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.watched);
    EXPECT_EQ(bonus->GetCurrentTierKey(c.watched), c.current);
    EXPECT_EQ(bonus->GetNextAdUnlock(c.watched), c.next);
    EXPECT_EQ(bonus->GetOfflineIncome(c.current), c.cap);
  }
  // A first tier above 0 is the floor.
  bonus->offlineIncome = {{5, 600}, {20, 1200}};
  // LoadTiers follows the assignment, so the lookups below answer from the new table of two tiers.
  bonus->LoadTiers();
  EXPECT_EQ(bonus->GetCurrentTierKey(0), 5);
  EXPECT_EQ(bonus->GetNextAdUnlock(0), 20);
}

TEST_F(LoginBonusTest, ThePopupTellsHowManyVideosRaiseTheCapOrThatItIsAtItsHighest) {
  features->Unlock(Tillwright::Manager::Feature::FeatureType::LoginBonus);
  // With 4 videos the next tier is 10, so 10 - 4 = 6 are to go and the cap would rise from 3600 s
  // to 7200 s. At 60 there is no higher tier, so the offer to watch more is left out.
  struct Case {
    int watched;
    std::string description;
  } cases[] = {
      {4, "While you were away, your sun makers kept working for up to 1h:00m. Videos raise that limit: 6 to go, and they "
       "keep at it for up to 2h:00m."},
      {60, "While you were away, your sun makers kept working for up to 4h:00m. That's as long as they can go."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.watched);
    stats->SetStatistic(StatisticName::WatchedAds, c.watched);
    Away(600);
    auto* popup = Popup<LoginBonusPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->descriptionText->text, c.description);
    EXPECT_EQ(popup->headerText->text, "Welcome back!");
    EXPECT_EQ(popup->headerSubText->text, "You were away for 10m");
    // Closed before the next case, so that the lookup there can't find this popup with the old
    // text.
    popups->CloseAllPopup();
    Frames(2);
  }
}

TEST_F(LoginBonusTest, OnlyAnUnlockedBonusAndMoreThanTheMinimumAwayOpenThePopup) {
  Away(3600);
  EXPECT_TRUE(OpenPopups().empty()) << "locked until a level is won";
  features->Unlock(Tillwright::Manager::Feature::FeatureType::LoginBonus);
  // The limit is strict: exactly the minimum opens nothing, and neither does a negative time, as
  // after a clock set back.
  for (double t : {static_cast<double>(bonus->minTimePassed), -3600.0}) {
    Away(t);
    EXPECT_TRUE(OpenPopups().empty()) << t;
  }
  Away(bonus->minTimePassed + 0.5);
  EXPECT_EQ(OpenPopups(), std::vector<std::string>{"LoginBonusPopUp"});
}

TEST_F(LoginBonusTest, TheAddonsPayForTheCappedTimeOnceTheLevelPlays) {
  features->Unlock(Tillwright::Manager::Feature::FeatureType::LoginBonus);
  field->SetLevelRunning(false);
  Away(10 * 3600);
  EXPECT_TRUE(OpenPopups().empty()) << "waits for the level to play";
  field->SetLevelRunning(true);
  Frames(2);
  auto* popup = Popup<LoginBonusPopup>();
  ASSERT_NE(popup, nullptr);
  // 3600 s of 10 suns per 7 s; the full time away is still what the header says.
  EXPECT_EQ(popup->SunReward(), BankSpace::CurrencyAmount(CurrencyType::Sun, 5142));
  // Ten hours are cut to the 3600 s of the lowest tier: 3600 x 10 / 7 = 5142.86, and the fraction
  // is dropped. PassedTime keeps the uncut 36000 s.
  EXPECT_EQ(popup->Data()->MaxPassedTime, 3600);
  EXPECT_EQ(popup->Data()->PassedTime, 36000);
  EXPECT_EQ(popup->headerSubText->text, "You were away for 10h:00m");
  EXPECT_EQ(popup->amountText->text, Utils::NiceNumber(5142));

  int suns = Balance(CurrencyType::Sun);
  // The second call must pay nothing: the popup is still open while it closes, so a double tap can
  // reach it.
  popup->Collect();
  popup->Collect();
  EXPECT_EQ(Balance(CurrencyType::Sun), suns + 5142);
  // The popup outlives its payment for a moment: still open after 0.5 s, gone by 1.1 s.
  Seconds(0.5f);
  EXPECT_EQ(OpenPopups(), std::vector<std::string>{"LoginBonusPopUp"});
  Seconds(0.6f);
  EXPECT_TRUE(OpenPopups().empty());
}

}  // namespace
}  // namespace tw_field_test
