/*
 * Checks addons on small grid levels: how they are unlocked, activated and upgraded, what they
 * earn, how they share taps with things around them and how they come back from a save. A locked
 * addon is opened by harvesting the resource at its linked cell, then paid for with suns, and
 * after that it pays income by itself. Tests act through the addon's panel and its buttons, or by
 * tapping cells, and then compare state, level and sun balance. The panel picks up a new balance
 * on a later frame, so tests run a frame between changing the suns and pressing a button.
 */
#include "field/addon_controller.h"

#include <gtest/gtest.h>

#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/graphic.h"
#include "field/field_collect_resource_controller.h"
#include "field/field_save_data.h"
#include "field/panels/addon_panel.h"
#include "field/panels/field_panel_data.h"
#include "presentation/localization_manager.h"
#include "tests/field/objects_fixture.h"

namespace tw_field_test {
namespace {

using BankSpace::CurrencyAmount;
using BankSpace::CurrencyType;
using Field::AddonController;
using Field::AddonState;
using Tillwright::Driver::TapCell;

class AddonTest : public ObjectsFixture {
 protected:
  // `unlock` is raw JSON, the cell of the resource that opens the addon, such as "[0, 0]". Without
  // it the key is left out, and the addon is running from the start.
  static std::string Addon(const std::string& data, int x, int y, const std::string& unlock = "") {
    return R"({"kind": "addon", "data": ")" + data + R"(", "cell": [)" + std::to_string(x) + ", " + std::to_string(y) +
           "]" + (unlock.empty() ? "" : R"(, "unlockResource": )" + unlock) + "}";
  }
  // A grid of 4 by 2 with a running addon at (3, 0), which is returned, and a locked one at (3, 1)
  // that waits for the crop at (0, 0). The crop at (0, 1) is there to show that another harvest
  // does not open it. Calling this again starts a new level.
  AddonController* StartAddonLevel() {
    StartLevel(4, 2, Addon("test/addon_center", 3, 0) + "," + Addon("test/addon_left", 3, 1, "[0, 0]") + "," +
                         Resource("test/crop", 0, 0) + "," + Resource("test/crop", 0, 1));
    // The camera is taken from the level just started, so it has to be set again after each
    // StartLevel.
    panels->_fieldCamera = field->FieldCamera();
    return At<AddonController>(3, 0);
  }
  // Both helpers go through Panel(), so the addon must have a panel when they are called.
  static engine::Button* UpgradeButton(AddonController* a) { return a->Panel()->button.Get(); }
  static engine::Button* ActivationButton(AddonController* a) { return a->Panel()->activationButton.Get(); }
};

TEST_F(AddonTest, ACenterAddonProducesItsLevelsIncomeEveryTickFromTheStart) {
  AddonController* center = StartAddonLevel();
  // Clears the starting balance, so the sums below are income alone.
  SetSuns(0);
  EXPECT_EQ(center->AddonState, AddonState::Running);
  ASSERT_NE(center->Panel(), nullptr);
  EXPECT_EQ(center->Panel()->Data()->State, AddonState::Running);
  // The centre addon pays 3 suns every 2 seconds, so after one second the circle is half full.
  Seconds(1);
  EXPECT_NEAR(center->Panel()->producedCircleImage->fillAmount(), 0.5f, 0.02f) << "the panel follows every frame";
  // 2.1 s in total gives one payment, and the 4 s that follow give two more, 9 suns in all. The
  // extra 0.1 s keeps the checks away from the moment of a payment.
  Seconds(1.1f);
  EXPECT_EQ(Balance(CurrencyType::Sun), 3);
  EXPECT_EQ(center->Panel()->producedAmountText->text, "3");
  Seconds(4);
  EXPECT_EQ(Balance(CurrencyType::Sun), 9);
}

TEST_F(AddonTest, OnlyItsResourceUnlocksALockedAddonWhichThenCostsItsActivationPrice) {
  StartAddonLevel();
  auto* left = At<AddonController>(3, 1);
  EXPECT_EQ(left->AddonState, AddonState::Locked);
  ASSERT_NE(left->Panel(), nullptr) << "a fresh locked addon shows its panel as it is";
  EXPECT_TRUE(left->Panel()->lockedIcon->activeSelf());
  // Far more than any price here, to show that suns alone do not open a locked addon. In 8.5 s the
  // centre addon pays four times, 12 suns.
  SetSuns(1000);
  Seconds(8.5f);
  EXPECT_EQ(Balance(CurrencyType::Sun), 1000 + 4 * 3) << "only the centre addon produced";

  // Taking 100 health harvests the crop on the spot. This is the one the addon is not linked to.
  At<Field::ResourceController>(0, 1)->UpdateHealth(-100);
  EXPECT_EQ(left->AddonState, AddonState::Locked) << "another resource's harvest";
  At<Field::ResourceController>(0, 0)->UpdateHealth(-100);
  EXPECT_EQ(left->AddonState, AddonState::Unlocked);
  ASSERT_NE(left->Panel(), nullptr);
  EXPECT_TRUE(left->Panel()->activationParent->activeSelf());
  EXPECT_EQ(left->Panel()->activationCostText->text, Utils::NiceNumber(10));

  SetSuns(9);
  Frames(1);
  EXPECT_FALSE(ActivationButton(left)->Press()) << "9 suns do not pay 10";
  // Click goes to the panel directly and passes by the button's own check, so the balance must be
  // tested again when the price is charged.
  left->Panel()->Click();  // even a press that slips through changes nothing
  EXPECT_EQ(left->AddonState, AddonState::Unlocked);
  EXPECT_EQ(Balance(CurrencyType::Sun), 9);

  // 12 suns pay the price of 10 and leave 2. Without the frame the button would still be disabled
  // from the balance of 9.
  SetSuns(12);
  Frames(1);  // the offer follows the suns
  ASSERT_TRUE(ActivationButton(left)->Press());
  EXPECT_EQ(left->AddonState, AddonState::Running);
  EXPECT_EQ(Balance(CurrencyType::Sun), 2);
  EXPECT_FALSE(left->Panel()->activationParent->activeSelf());
  EXPECT_TRUE(left->Panel()->producedCircleParent->activeSelf());
}

TEST_F(AddonTest, UpgradesClimbTheTableToMaxedAndMaxedKeepsProducing) {
  AddonController* center = StartAddonLevel();
  // Enough for both upgrades: 100 - 20 - 40 = 40.
  SetSuns(100);
  TapCell(3, 0, Runner());  // shows the upgrade button
  ASSERT_TRUE(center->Panel()->UpgradeButtonShown());
  EXPECT_EQ(center->Panel()->buttonText->text, Utils::NiceNumber(20));
  ASSERT_TRUE(UpgradeButton(center)->Press());
  EXPECT_EQ(center->Level, 1);
  EXPECT_EQ(center->AddonState, AddonState::Running);
  Frames(1);
  EXPECT_EQ(center->Panel()->buttonText->text, Utils::NiceNumber(40));
  // The table has rows 0 to 2, so this second upgrade reaches the last one and the state changes
  // from Running to Maxed.
  ASSERT_TRUE(UpgradeButton(center)->Press());
  EXPECT_EQ(center->Level, 2);
  EXPECT_EQ(center->AddonState, AddonState::Maxed) << "the last row";
  EXPECT_EQ(Balance(CurrencyType::Sun), 40);
  Frames(1);
  EXPECT_FALSE(UpgradeButton(center)->interactable);
  EXPECT_EQ(center->Panel()->buttonText->text,
            Tillwright::Manager::LocalizationManager::Get(Tillwright::Manager::LocalizationTableNames::General,
                                                          "panel_addon_maximum_reached"));
  // A click on a maxed addon must neither charge suns nor raise the level past the table.
  center->Panel()->Click();
  EXPECT_EQ(center->Level, 2);
  EXPECT_EQ(Balance(CurrencyType::Sun), 40);

  // Drops the part of a tick gathered during the earlier frames, so that the 2.1 s start from a
  // known point: 40 + 9 = 49.
  center->RunningTimer = 0;
  Seconds(2.1f);
  EXPECT_EQ(Balance(CurrencyType::Sun), 49) << "the top row's income";
}

TEST_F(AddonTest, ATapOnTheAddonTogglesItsUpgradeButtonAndATapOnTheGroundHidesIt) {
  AddonController* center = StartAddonLevel();
  TapCell(3, 0, Runner());
  EXPECT_TRUE(center->Panel()->UpgradeButtonShown());
  TapCell(3, 0, Runner());
  EXPECT_FALSE(center->Panel()->UpgradeButtonShown());
  // The third tap shows the button again, so the tap on the empty cell (1, 1) has something to
  // hide.
  TapCell(3, 0, Runner());
  TapCell(1, 1, Runner());
  EXPECT_FALSE(center->Panel()->UpgradeButtonShown());
}

// What lies behind an addon can be tapped, and so can what lies under its offer while the
// offer cannot be paid: neither the addon's body nor a button that cannot be pressed takes
// the tap (a harvest there could never be collected otherwise).
TEST_F(AddonTest, HarvestsBehindAnAddonAndUnderAnOfferItCannotPayAreTappable) {
  // The crops at (1, 1) and (1, 2) stand in the addon's column, behind it and under its offer; the
  // one at (0, 0) unlocks it. There is no centre addon, so the balance stays at 0 and the offer
  // cannot be paid while the taps are tried.
  StartLevel(3, 6, Addon("test/addon_left", 1, 0, "[0, 0]") + "," + Resource("test/crop", 0, 0) + "," +
                       Resource("test/crop", 1, 1) + "," + Resource("test/crop", 1, 2));
  panels->_fieldCamera = field->FieldCamera();
  SetSuns(0);
  At<Field::ResourceController>(0, 0)->UpdateHealth(-100);
  auto* addon = At<AddonController>(1, 0);
  ASSERT_EQ(addon->AddonState, AddonState::Unlocked);
  for (int y : {1, 2}) At<Field::ResourceController>(1, y)->UpdateHealth(-100);
  Seconds(1.5f);
  for (int y : {1, 2}) {
    SCOPED_TRACE(y);
    ASSERT_NE(At<Field::FieldCollectResourceController>(1, y), nullptr);
    // Collecting raises the field goal, so a higher balance shows that the tap got through to the
    // harvest. It is read anew for each cell, because the first collection has already changed it.
    const int goal = Balance(CurrencyType::FieldGoal);
    TapCell(1, y, Runner());
    Seconds(1.5f);
    EXPECT_GT(Balance(CurrencyType::FieldGoal), goal);
  }

  // The offer's button and everything on it leave the hit test while it cannot be paid.
  engine::Button* offer = ActivationButton(addon);
  auto takesTaps = [&] {
    int targets = 0;
    // Adds 1 for each graphic that takes taps. The button's children count too, since a label or
    // icon left in the hit test would catch the tap as well.
    for (auto* g : offer->gameObject()->GetComponentsInChildren<engine::Graphic>(true)) targets += g->raycastTarget;
    return targets;
  };
  ASSERT_FALSE(offer->interactable);
  EXPECT_EQ(takesTaps(), 0) << "an offer that cannot be paid lets taps through";
  SetSuns(100);
  Frames(1);
  EXPECT_TRUE(offer->interactable);
  EXPECT_GT(takesTaps(), 0) << "one that can be paid takes them";
  EXPECT_EQ(addon->AddonState, AddonState::Unlocked);
}

TEST_F(AddonTest, GetIncomeIsWhatTheTimeWouldHaveProduced) {
  StartAddonLevel();
  // Expected values are seconds / 7 * 10 with the fraction cut off at the end.
  auto* left = At<AddonController>(3, 1);  // TickDuration 7, income 10 at level 0
  struct Case {
    AddonState state;
    double seconds;
    int income;
  };
  // Parts of a tick count: 3600 / 7 * 10 = 5142.86 gives 5142, where whole ticks alone would give
  // 5140. Likewise 6.9 s gives 9 and 0.5 s gives 0. Negative time and the two states before
  // activation earn nothing, and a result too large for an int stops at 2147483647.
  const Case cases[] = {
      {AddonState::Running, 3600, 5142}, {AddonState::Maxed, 3600, 5142}, {AddonState::Running, 6.9, 9},
      {AddonState::Running, -3600, 0},   {AddonState::Locked, 3600, 0},   {AddonState::Unlocked, 3600, 0},
      {AddonState::Running, 0.5, 0},     {AddonState::Running, 1e12, 2147483647},
  };
  for (const Case& c : cases) {
    left->AddonState = c.state;
    EXPECT_EQ(left->GetIncome(c.seconds), (CurrencyAmount{CurrencyType::Sun, c.income}))
        << static_cast<int>(c.state) << " " << c.seconds;
  }
}

TEST_F(AddonTest, ARestoredAddonTakesItsSavedStateAndLevel) {
  struct Case {
    AddonState saved;
    int savedLevel;
    bool panel;
    int level;
  };
  // A restored locked addon has no panel, unlike a fresh one. A level beyond the table is cut to
  // the last row, 2, but the saved state is kept, so that addon stays Running and does not become
  // Maxed.
  const Case cases[] = {
      {AddonState::Locked, 0, false, 0},
      {AddonState::Running, 1, true, 1},
      {AddonState::Maxed, 2, true, 2},
      {AddonState::Running, 7, true, 2},  // beyond the table: its last row
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.saved));
    // A new level for each case, so that Init meets a fresh addon and not one restored by the case
    // before.
    StartAddonLevel();
    auto* center = At<AddonController>(3, 0);
    center->Init(Tillwright::FieldSaveData::AddonSaveData("test/addon_center", c.saved, c.savedLevel));
    Frames(1);
    EXPECT_EQ(center->AddonState, c.saved);
    EXPECT_EQ(center->Level, c.level);
    EXPECT_EQ(center->Panel() != nullptr, c.panel);
    // The last row has no next price, so the cost is absent at level 2 whatever the state says.
    EXPECT_EQ(center->GetPanelData()->UpgradeCost.has_value(), c.level < 2);
  }
}

}  // namespace
}  // namespace tw_field_test
