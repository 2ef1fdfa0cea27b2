/*
 * Checks how unlocked features are listed, saved and restored. The manager's Unlock skips a
 * feature it already holds, while the feature's own Unlock adds to the same list without checking.
 * The probe is attached to the managers' object after Boot and finds its state through the
 * manager.
 */
#include "core/feature_manager.h"

#include <nlohmann/json.hpp>

#include "tests/core/core_fixture.h"

using Tillwright::Manager::Feature::FeatureBase;
using Tillwright::Manager::Feature::FeatureType;

namespace {

class LoginBonusProbe : public FeatureBase {
 public:
  LoginBonusProbe() { featureType_ = FeatureType::LoginBonus; }
};

class Features : public tw_test::CoreFixture {};

TEST_F(Features, UnlockingTwiceKeepsOneEntryAcrossARestart) {
  Boot();
  auto* feature = root->AddComponent<LoginBonusProbe>();
  EXPECT_TRUE(features->IsInitialized());
  EXPECT_FALSE(feature->IsUnlocked());
  features->Unlock(FeatureType::LoginBonus);
  features->Unlock(FeatureType::LoginBonus);
  EXPECT_TRUE(feature->IsUnlocked());
  save->AllowSaving();
  save->ExternalSave();
  EXPECT_EQ(nlohmann::json::parse(Read("saveData.game"))["FeatureManagerSaveData"].dump(),
            R"({"UnlockedFeatures":[1]})");

  // This destroys the runtime and the probe with it, so only the manager may be asked afterwards;
  // its single entry comes from the file.
  Restart();
  EXPECT_EQ(features->UnlockedFeatures(), std::vector<FeatureType>{FeatureType::LoginBonus});
}

TEST_F(Features, AnEmptySavedListRestoresEmpty) {
  Write("saveData.game", R"({"FeatureManagerSaveData":{"UnlockedFeatures":[]}})");
  Boot();
  EXPECT_TRUE(features->UnlockedFeatures().empty());
  EXPECT_FALSE(features->Contains(FeatureType::LoginBonus));
}

TEST_F(Features, TheFeatureBaseAppendsWithoutLookingAndDeregisterEmpties) {
  Boot();
  auto* feature = root->AddComponent<LoginBonusProbe>();
  feature->Unlock();
  feature->Unlock();
  // Two entries for one feature, where two calls on the manager would leave one.
  EXPECT_EQ(features->UnlockedFeatures().size(), 2u);
  features->Deregister();
  EXPECT_TRUE(features->UnlockedFeatures().empty());
}

}  // namespace
