/*
 * Checks how boxes are sold and opened on a small level that is started anew for each case. A sale
 * goes through generator->SpawnBox, which moves Level()->CurrentBoxID, takes suns unless a video
 * pays, and puts a box on a spawn cell; a tap then swaps the box for its worker. The panel test
 * reaches the same sale through the HUD button. Level, box list and balance are shared state, so
 * the level is started before boxes and suns are set.
 */
#include "field/box_generator.h"

#include <gtest/gtest.h>

#include "core/helpers.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "field/generator_panel.h"
#include "tests/field/objects_fixture.h"

namespace tw_field_test {
namespace {

using BankSpace::CurrencyType;
using Field::BoxController;
using Field::WorkerController;
using Tillwright::Driver::TapCell;

class BoxTest : public ObjectsFixture {
 protected:
  std::vector<BoxController*> Boxes() const { return All<BoxController>(); }
};

TEST_F(BoxTest, ASaleNeedsAFreeSpawnCellAndTheSunsUnlessAVideoPaysForIt) {
  struct Case {
    const char* name;
    std::vector<int> costs;
    int suns;
    bool video;
    bool spawnCellsTaken;
    bool placed;
    int counterAfter;
    int sunsAfter;
  };
  // With prices 10 and 15 a paid sale leaves 12 - 10 = 2 suns. A sale refused for suns or space
  // keeps the counter at 0, but an empty list still moves it to 1, although no box appears and no
  // suns go.
  const Case cases[] = {
      {"paid", {10, 15}, 12, false, false, true, 1, 2},
      {"not enough suns", {10, 15}, 9, false, false, false, 0, 9},
      {"a video", {10, 15}, 0, true, false, true, 1, 0},
      {"no free spawn cell", {10, 15}, 50, false, true, false, 0, 50},
      {"sold out", {}, 50, false, false, false, 1, 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartBoxLevel(3, 2, "[0, 0], [1, 0]");
    Frames(1);
    SetBoxes(c.costs);
    SetSuns(c.suns);
    if (c.spawnCellsTaken) {
      AddCollectable(0, 0, CurrencyType::Coin, 1);
      AddCollectable(1, 0, CurrencyType::Coin, 1);
    }
    EXPECT_EQ(generator->CheckFreeSpace(), !c.spawnCellsTaken);
    generator->SpawnBox(c.video);
    Frames(1);
    // Has to stop the test on a mismatch, because Boxes()[0] below would read past the end of an
    // empty list.
    ASSERT_EQ(Boxes().size(), c.placed ? 1u : 0u);
    EXPECT_EQ(Level()->CurrentBoxID, c.counterAfter);
    EXPECT_EQ(Balance(CurrencyType::Sun), c.sunsAfter);
    if (c.placed) {
      EXPECT_EQ(At<BoxController>(0, 0), Boxes()[0]) << "the first spawn cell";
      EXPECT_EQ(Boxes()[0]->BoxData.ID, 100);
    }
  }
}

TEST_F(BoxTest, BoxesComeInListOrderOnTheFirstFreeSpawnCells) {
  // The spawn cells run from right to left, so a first box on x = 4 shows that list order counts
  // and not the coordinates. Four sales on five cells leave (0, 0) free for the last one.
  StartBoxLevel(5, 2, "[4, 0], [3, 0], [2, 0], [1, 0], [0, 0]");
  SetBoxes({1, 1, 1, 1, 1});
  SetSuns(100);
  for (int i = 0; i < 4; ++i) generator->SpawnBox(false);
  Frames(1);
  const int expected[][2] = {{4, 100}, {3, 101}, {2, 102}, {1, 103}};  // the fourth box is the list's fourth
  for (const auto& e : expected) {
    ASSERT_NE(At<BoxController>(e[0], 0), nullptr) << e[0];
    EXPECT_EQ(At<BoxController>(e[0], 0)->BoxData.ID, e[1]);
  }

  // A restored level goes on from its saved counter.
  Level()->CurrentBoxID = 1;
  // Counter 1 picks the second entry, so ID 101 is sold again, and the fifth sale at 1 sun each
  // leaves 100 - 5 = 95.
  generator->SpawnBox(false);
  Frames(1);
  ASSERT_NE(At<BoxController>(0, 0), nullptr);
  EXPECT_EQ(At<BoxController>(0, 0)->BoxData.ID, 101);
  EXPECT_EQ(Balance(CurrencyType::Sun), 95);
}

TEST_F(BoxTest, ATappedBoxOpensIntoItsWorkerWhoGoesToWork) {
  struct Case {
    const char* content;
    bool opens;
  };
  for (Case c : {Case{"test/farmer", true}, Case{"test/crop", false}}) {
    SCOPED_TRACE(c.content);
    StartBoxLevel(3, 2, "[0, 0]", Resource("test/tough_crop", 1, 0));
    SetBoxes({0}, c.content);
    generator->SpawnBox(false);
    Seconds(0.5f);  // placed again on its first frame, shown 0.3 s later
    // Turns false once the box is destroyed, so it can still be asked after the tap, when a plain
    // pointer might dangle.
    engine::Ref<BoxController> box(At<BoxController>(0, 0));
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->IsShown());

    TapCell(0, 0, Runner());
    EXPECT_EQ(static_cast<bool>(box), !c.opens);
    auto* worker = At<WorkerController>(0, 0);
    if (!c.opens) {
      EXPECT_EQ(worker, nullptr);
      EXPECT_EQ(At<BoxController>(0, 0), box.Get()) << "an unopenable box keeps its cell";
      continue;
    }
    ASSERT_NE(worker, nullptr);
    EXPECT_EQ(worker->WorkerData, Worker("test/farmer"));
    EXPECT_EQ(worker->TargetResource.Get(), At<Field::WorkableFieldObjectController>(1, 0));
    // The target is read again after 2.2 seconds, so the crop has to outlast the work.
    int before = worker->TargetResource->Health;
    Seconds(2.2f);
    EXPECT_LT(worker->TargetResource->Health, before);
  }
}

class GeneratorPanelTest : public BoxTest {
 protected:
  void SetUp() override {
    BoxTest::SetUp();
    engine::GameObject* hud = rt->GetScene().CreateObject("HUDCanvas");
    hud->AddComponent<engine::Canvas>();
    panel = static_cast<Field::GeneratorPanel*>(Field::GeneratorPanelBuilder()(rt->GetScene(), hud));
    panel->Show();
  }
  std::string Text() const { return panel->CostText->text; }
  Field::GeneratorPanel* panel = nullptr;
};

TEST_F(GeneratorPanelTest, ShowsTheNextBoxAndSellsItWhileTheLevelRuns) {
  StartBoxLevel(3, 2, "[0, 0], [1, 0]");
  SetBoxes({10, 15});
  SetSuns(5);
  panel->UpdatePanel();
  panel->UpdatePanel();  // every level start refreshes it; it still follows the bank once
  EXPECT_EQ(Text(), Utils::NiceNumber(10));
  EXPECT_FALSE(panel->IsInteractable());

  SetSuns(10);  // a balance change refreshes it at once
  EXPECT_TRUE(panel->IsInteractable());

  Level()->IsRunning = false;
  // The balance equals the price of 10 here, so the stopped level is what has to refuse this
  // direct call.
  panel->OnClick();
  EXPECT_EQ(Level()->CurrentBoxID, 0) << "no sale while the level does not run";
  Level()->IsRunning = true;

  ASSERT_TRUE(panel->ButtonImage->Press());
  EXPECT_EQ(Level()->CurrentBoxID, 1);
  EXPECT_EQ(Balance(CurrencyType::Sun), 0);
  EXPECT_EQ(Text(), Utils::NiceNumber(15));
  EXPECT_FALSE(panel->IsInteractable());

  // The box counter also moves without the bank (a video box): the regular look catches it.
  generator->SpawnBox(true);
  EXPECT_EQ(Text(), Utils::NiceNumber(15));
  Seconds(0.6f);
  EXPECT_EQ(Text(), Field::GeneratorPanel::kOutOfBoxes);
  EXPECT_EQ(Text(), "Out of boxes");
  // The counter stands at 2 of 2, so there is no price left to meet: even 1000 suns leave the
  // panel disabled and its cost icon hidden.
  SetSuns(1000);
  EXPECT_FALSE(panel->IsInteractable()) << "nothing to sell";
  EXPECT_FALSE(panel->CostIcon->activeSelf());
}

}  // namespace
}  // namespace tw_field_test
