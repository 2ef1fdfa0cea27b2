/*
 * Follows a resource from its last health to the bank: the harvest, the short death, the
 * collectable that takes over its cell, and the flyers sent off by a tap. The waits are placed
 * just before or after the steps of those sequences, so a changed delay in the controllers shows
 * up here. The fixture's lists of harvested, hidden and shown objects record what was reported on
 * the way. Objects that are expected to vanish are held by Ref, which turns false when they do.
 */
#include "field/resource_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "engine/ui/image.h"
#include "tests/field/field_fixture.h"

namespace tw_field_test {
namespace {

using BankSpace::CurrencyType;
using Field::FieldCollectResourceController;
using Field::FieldResourceType;
using Field::ResourceController;
using Tillwright::Driver::TapCell;

class ResourceTest : public FieldFixture {};

TEST_F(ResourceTest, OneAuthoredWithNoHealthIsHarvestedAtOnceAndDropsItsCollectable) {
  StartLevel(2, 1, Resource("test/bare", 1, 0));
  engine::Ref<ResourceController> bare(At<ResourceController>(1, 0));
  ASSERT_TRUE(bare);
  // The harvest is reported while the level starts, before a single frame has run. The object
  // still exists then, but is no longer active.
  EXPECT_EQ(harvested, std::vector<std::string>{"resource_1_0"});
  EXPECT_FALSE(bare->IsActive);

  Seconds(0.55f);  // 0.2 s, the harvest poof, 0.3 s: the drop
  auto* drop = At<FieldCollectResourceController>(1, 0);
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(drop->RewardCurrency, (BankSpace::CurrencyAmount{CurrencyType::FieldGoal, 7}));
  EXPECT_EQ(drop->FieldResourceType, FieldResourceType::Tomato);
  EXPECT_EQ(drop->CurrencyDropType, CurrencyType::Tomato);
  // Hidden from its creation until the appear effect has played.
  EXPECT_FALSE(drop->IsShown());
  EXPECT_NE(std::find(hidden.begin(), hidden.end(), drop), hidden.end());
  // About 0.9 s after the start: the effect is over, the old resource is destroyed and the cell
  // holds the drop in its place.
  Seconds(0.35f);
  EXPECT_TRUE(drop->IsShown());
  EXPECT_NE(std::find(shown.begin(), shown.end(), drop), shown.end());
  EXPECT_FALSE(bare);
  EXPECT_EQ(Cell(1, 0)->FieldObject.Get(), drop);
}

TEST_F(ResourceTest, StoneAndWoodLeaveCoinsWorthTheirGoalAmount) {
  StartLevel(3, 1, Resource("test/stone", 0, 0) + "," + Resource("test/wood", 2, 0));
  // One cutter stands between the two and works them off in turn, stone on the left first. Six
  // seconds cover both harvests and both drops.
  AddWorker("test/cutter", 1, 0, false);
  Seconds(6);
  EXPECT_EQ(harvested.size(), 2u);
  struct Expect {
    int x, amount;
  };
  // The stone at x = 0 is worth 4 and the wood at x = 2 is worth 6, paid in coins and not in
  // FieldGoal.
  for (Expect e : {Expect{0, 4}, Expect{2, 6}}) {
    SCOPED_TRACE(e.x);
    auto* coin = At<FieldCollectResourceController>(e.x, 0);
    ASSERT_NE(coin, nullptr);
    EXPECT_EQ(coin->FieldResourceType, FieldResourceType::Coin);
    EXPECT_EQ(coin->CurrencyDropType, CurrencyType::Coin);
    EXPECT_EQ(coin->RewardCurrency, (BankSpace::CurrencyAmount{CurrencyType::Coin, e.amount}));
  }
}

TEST_F(ResourceTest, ALineBoostTakesItsBoostedResourcesAlongOneByOne) {
  // The line boost at (0,0) boosts (1,0), (2,0) and (3,0).
  StartLevel(4, 1, R"({"kind": "lineBoost", "data": "test/crop", "cell": [0, 0], "boosts": [[1, 0], [2, 0], [3, 0]]},)" +
                       Resource("test/crop", 1, 0) + "," + Resource("test/crop", 2, 0) + "," + Resource("test/crop", 3, 0));
  engine::Ref<ResourceController> boost(At<ResourceController>(0, 0));
  engine::Ref<ResourceController> second(At<ResourceController>(2, 0));
  auto* last = At<ResourceController>(3, 0);
  // The last one is harvested on its own before the chain reaches it.
  last->UpdateHealth(-10);
  boost->UpdateHealth(-10);
  // The one taken early and the boost itself. Resources that die along the chain report no
  // harvest, so the count is still 2 at the end.
  EXPECT_EQ(harvested.size(), 2u);

  // The chain waits 0.2 s and then 0.3 s for each boosted resource: 0.2 + 2 x 0.3 = 0.8 s for the
  // second. At 0.85 s it is inactive but not yet removed.
  Seconds(0.85f);  // the second boosted resource started dying at 0.8 s
  ASSERT_TRUE(second);
  EXPECT_FALSE(second->IsActive);
  second->UpdateHealth(-10);  // a worker's tick now harvests nothing
  EXPECT_EQ(harvested.size(), 2u);

  // The two checks lie on either side of 1.4 s: the boost outlasts its whole chain, including the
  // place of the resource harvested early.
  Seconds(0.5f);  // 1.35 s
  EXPECT_TRUE(boost);
  Seconds(0.1f);  // 0.2 + 3 x 0.3 + 0.3 = 1.4 s
  EXPECT_FALSE(boost);
  Seconds(1);
  EXPECT_EQ(All<ResourceController>().size(), 0u);
  // One collectable per resource: the one harvested early didn't die, and drop, twice.
  EXPECT_EQ(All<FieldCollectResourceController>().size(), 4u);
  for (int x = 0; x < 4; ++x) EXPECT_NE(At<FieldCollectResourceController>(x, 0), nullptr) << x;
  EXPECT_EQ(harvested.size(), 2u);
}

TEST_F(ResourceTest, FlyersSplitTheAmount) {
  struct Case {
    int amount;
    std::vector<int> parts;
  };
  // The parts add up to the amount, and the last one takes what is left: 13 is six flyers of 2 and
  // one of 1. An amount of 0 sends none.
  const Case cases[] = {
      {5, {1, 1, 1, 1, 1}},
      {7, {1, 1, 1, 1, 1, 1, 1}},
      {12, {2, 2, 2, 2, 2, 2}},
      {13, {2, 2, 2, 2, 2, 2, 1}},
      {0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(General::ResourceCollectSpawner::SplitAmount(c.amount), c.parts) << c.amount;
}

TEST_F(ResourceTest, TappingACollectablePaysAtOnceAndSendsItsFlyers) {
  StartLevel(2, 1);
  auto* crop = AddCollectable(1, 0, CurrencyType::FieldGoal, 7, FieldResourceType::Crop);
  engine::Ref<FieldCollectResourceController> alive(crop);

  // While the level isn't running a tap neither removes the collectable nor pays.
  field->SetLevelRunning(false);
  TapCell(1, 0, Runner());
  EXPECT_TRUE(alive);
  EXPECT_EQ(Balance(CurrencyType::FieldGoal), 0);

  field->SetLevelRunning(true);
  TapCell(1, 0, Runner());
  EXPECT_FALSE(alive);
  EXPECT_TRUE(Cell(1, 0)->IsFree);
  // Paid before any flyer has moved. The flyers are only for show, so the balance is still 7 once
  // they are gone.
  EXPECT_EQ(Balance(CurrencyType::FieldGoal), 7);
  auto flyers = All<General::ResourceCollectComponent>();
  ASSERT_EQ(flyers.size(), 7u);
  for (auto* f : flyers) {
    EXPECT_EQ(f->Amount.Amount, 1);
    EXPECT_EQ(f->IconImage->spriteName, "icon_crop");
  }
  // Without a HUD to fly to they are gone by the safety time at the latest.
  Seconds(5.1f);
  EXPECT_EQ(All<General::ResourceCollectComponent>().size(), 0u);
  EXPECT_EQ(Balance(CurrencyType::FieldGoal), 7);
}

}  // namespace
}  // namespace tw_field_test
