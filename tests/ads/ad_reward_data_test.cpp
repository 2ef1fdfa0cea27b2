/*
 * Checks how JSON text becomes typed ad rewards, first with inline strings and then with the
 * shipped content. The parser takes the text and a file name: the Type value selects the class of
 * the result, and the file name heads the message of the engine::Error thrown for bad input. The
 * last test needs a runtime whose asset registry has been filled with the content, then loads what
 * that registry lists.
 */
#include "ads/ad_reward_data.h"

#include <gtest/gtest.h>

#include "engine/content.h"
#include "engine/error.h"
#include "engine/runtime.h"

namespace {

using namespace Tillwright::AdRewards;

TEST(AdRewardData, ReadsEveryKindOfReward) {
  // The parser returns a pointer to a common base, so the cast shows which class Type selected.
  // Another class would give null, and the assertion stops the test before the pointer is used.
  auto time = std::dynamic_pointer_cast<AdTimeRewardData>(
      ParseAdRewardData(R"({"Type": "AdTimeRewardData", "SecondsReward": 90.5})", "t"));
  ASSERT_NE(time, nullptr);
  EXPECT_FLOAT_EQ(time->SecondsReward, 90.5f);
  auto multiplier = std::dynamic_pointer_cast<AdMultiplierData>(
      ParseAdRewardData(R"({"Type": "AdMultiplierData", "Multiplier": 3})", "m"));
  ASSERT_NE(multiplier, nullptr);
  EXPECT_EQ(multiplier->Multiplier, 3);
  auto currency = std::dynamic_pointer_cast<AdCurrencyRewardData>(ParseAdRewardData(
      R"({"Type": "AdCurrencyRewardData", "CurrencyReward": {"CurrencyType": "Diamond", "Amount": 5}})", "c"));
  ASSERT_NE(currency, nullptr);
  EXPECT_EQ(currency->CurrencyReward, (BankSpace::CurrencyAmount{BankSpace::CurrencyType::Diamond, 5}));
  EXPECT_NE(std::dynamic_pointer_cast<CleanLitterRewardData>(ParseAdRewardData(R"({"Type": "CleanLitterRewardData"})", "l")),
            nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<FinishProductionRewardData>(
                ParseAdRewardData(R"({"Type": "FinishProductionRewardData"})", "p")),
            nullptr);
}

TEST(AdRewardData, BadFilesNameTheFileAndTheFault) {
  // fault is a fragment of the message, so the wording around it may change. A value of the right
  // type can still be refused: -5 seconds and a multiplier of 0 fail by range.
  struct Case {
    const char* json;
    const char* fault;
  } cases[] = {
      {"{", "not valid JSON"},
      {R"({"SecondsReward": 1})", "Type missing"},
      {R"({"Type": "AdSpinData"})", "'AdSpinData' is not a kind of ad reward"},
      {R"({"Type": "AdTimeRewardData"})", "SecondsReward missing"},
      {R"({"Type": "AdTimeRewardData", "SecondsReward": -5})", "SecondsReward must be"},
      {R"({"Type": "AdMultiplierData", "Multiplier": 0})", "Multiplier must be"},
      {R"({"Type": "AdCurrencyRewardData", "CurrencyReward": {"CurrencyType": "Gems", "Amount": 1}})",
       "unknown CurrencyType 'Gems'"},
  };
  for (const Case& c : cases) {
    try {
      ParseAdRewardData(c.json, "content/ads/broken.json");
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const engine::Error& e) {
      std::string m = e.what();
      // Searching backwards from position 0 can match only at the start, so the file name must be
      // the prefix.
      EXPECT_EQ(m.rfind("content/ads/broken.json: ", 0), 0u) << m;
      EXPECT_NE(m.find(c.fault), std::string::npos) << m;
    }
  }
}

TEST(AdRewardData, TheShippedRewardsLoad) {
  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/ad_rewards", 1}};
  RegisterAdRewardAssets(rt.GetAssets(), engine::Content::Root());
  const std::vector<std::string> addresses = AdRewardAddresses(rt.GetAssets());
  for (const char* a : {kFieldSpeedBoosterReward, kFarmSpeedBoosterReward, kOpenChestMultiplierReward,
                        kCleanLitterReward, kFinishProductionReward})
    EXPECT_NE(std::find(addresses.begin(), addresses.end(), a), addresses.end()) << a;
  for (const std::string& a : addresses) {
    std::string error;
    EXPECT_NE(LoadAdRewardData(a, &error), nullptr) << a << ": " << error;
  }
  EXPECT_GT(LoadAdReward<AdTimeRewardData>(kFieldSpeedBoosterReward)->SecondsReward, 0);
  EXPECT_EQ(LoadAdReward<AdMultiplierData>(kOpenChestMultiplierReward)->Multiplier, 2);
  // shared_ptr equality compares addresses, so two loads with equal contents in separate objects
  // would fail.
  EXPECT_EQ(LoadAdRewardData(kFieldSpeedBoosterReward), LoadAdRewardData(kFieldSpeedBoosterReward))
      << "one shared instance per address";
}

}  // namespace
