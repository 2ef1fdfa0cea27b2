/*
 * Opens the mission popup on a loaded board and checks what its tiles, goods list, reward panel
 * and ship button show while missions are selected and shipped. Selecting a tile replaces the
 * goods list and sets the panel and the button; CollectClick works on the selected tile, has the
 * goods taken and the reward paid into the bank. The save must be written before the boot, and the
 * popup template registered before it is instantiated. The popup keeps its own tiles, so it can
 * differ from the manager's board after a shipment.
 */
#include "missions/mission_popup.h"

#include <gtest/gtest.h>

#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "missions/black_board_component.h"
#include "missions_fixture.h"

namespace tw_test {
namespace {

using Tillwright::MissionSystem::MissionPopup;
using Tillwright::MissionSystem::MissionState;
using Tillwright::MissionSystem::MissionTileComponent;

// A board of a finished mission, one that asks for 9 tomatoes (12 held) and 2 apples, and one
// more in progress.
class MissionPopupTest : public MissionsFixture {
 protected:
  // The bank starts with 100 Coin, 5 Crop and 12 Tomato. A counter of 5 means that the five rows
  // of the file are used up, so a refill adds a random mission.
  void SetUp() override {
    MissionsFixture::SetUp();
    Write("saveData.game", R"({
      "BankSaveData": {"BankSaveDatas": [{"CurrencyType": 0, "Amount": 100}, {"CurrencyType": 6, "Amount": 5},
                                         {"CurrencyType": 4, "Amount": 12}]},
      "MissionSaveData": {"MissionSaveDatas": [
        {"MissionItemSaveDatas": [{"TargetCurrency": 6, "TargetAmount": 3}], "Reward_Type": 0, "Reward_Amount": 10, "MissionState": 1},
        {"MissionItemSaveDatas": [{"TargetCurrency": 4, "TargetAmount": 9}, {"TargetCurrency": 8, "TargetAmount": 2}],
         "Reward_Type": 0, "Reward_Amount": 12, "MissionState": 0},
        {"MissionItemSaveDatas": [{"TargetCurrency": 10, "TargetAmount": 1}], "Reward_Type": 0, "Reward_Amount": 5, "MissionState": 0}],
       "LastAddedMissionFromArchive": 5}})");
    BootMissions();
    Tillwright::MissionSystem::RegisterMissionPopup(rt->GetScene(), rt->GetAssets());
    engine::GameObject* obj = rt->GetScene().Instantiate(Tillwright::MissionSystem::kMissionPopup, nullptr);
    popup = obj->GetComponent<MissionPopup>();
    popup->Open(nullptr);
  }

  MissionTileComponent* Tile(size_t i) { return popup->MissionTiles().at(i).Get(); }
  // The refs turn null when their objects go, and those are skipped, so the result lists living
  // tiles only, in order.
  std::vector<std::string> Amounts() {
    std::vector<std::string> out;
    for (auto& ref : popup->MissionItemTiles())
      if (auto* t = ref.Get()) out.push_back(t->AmountText->text);
    return out;
  }
  bool ShipEnabled() { return popup->ShipButton->interactable; }
  bool RewardShown() { return popup->RewardParent->activeSelf(); }

  MissionPopup* popup = nullptr;
};

TEST_F(MissionPopupTest, OpensOnTheFirstMissionWithItsGoodsAndAShipButtonWhenItIsFinished) {
  ASSERT_EQ(popup->MissionTiles().size(), 3u);
  EXPECT_EQ(popup->SelectedTile(), Tile(0));
  EXPECT_TRUE(Tile(0)->IsSelected());
  EXPECT_TRUE(Tile(0)->FinishedFolder->activeSelf());
  EXPECT_FALSE(Tile(0)->InProgressFolder->activeSelf());
  EXPECT_TRUE(Tile(1)->InProgressFolder->activeSelf());
  // The bar is the mean of both items, each capped at 1: 12/9 counts as 1 and 0/2 as 0, which
  // gives 0.5. Without the cap, surplus tomatoes would make up for missing apples and show 0.67.
  EXPECT_FLOAT_EQ(Tile(1)->InProgress_BarFill->fillAmount(), 0.5f) << "tomatoes capped at 1, apples 0";
  EXPECT_EQ(Tile(1)->InProgress_RewardText->text, "12");
  EXPECT_EQ(Amounts(), (std::vector<std::string>{"5/3"}));
  EXPECT_TRUE(RewardShown());
  EXPECT_EQ(popup->RewardText->text, "10");
  EXPECT_TRUE(ShipEnabled());

  Tile(1)->OnSelectClick();
  EXPECT_EQ(popup->SelectedTile(), Tile(1));
  EXPECT_FALSE(Tile(0)->IsSelected());
  EXPECT_EQ(Amounts(), (std::vector<std::string>{"12/9", "0/2"})) << "what is held is not capped";
  EXPECT_EQ(popup->RewardText->text, "12");
  EXPECT_FALSE(ShipEnabled());
}

// Shipping leaves 5 - 3 = 2 Crop and 100 + 10 = 110 Coin. The mission itself pays nothing, so the
// reward has to come from the popup.
TEST_F(MissionPopupTest, ShippingTakesTheGoodsPaysTheRewardAndKeepsTheTileAsShipped) {
  popup->CollectClick();
  EXPECT_EQ(Held(CurrencyType::Crop), 2);
  EXPECT_EQ(Held(CurrencyType::Coin), 110);
  EXPECT_FALSE(RewardShown());
  EXPECT_TRUE(Tile(0)->CollectedFolder->activeSelf());
  EXPECT_FALSE(Tile(0)->FinishedFolder->activeSelf());
  EXPECT_EQ(popup->SelectedTile(), Tile(0));
  Tick();
  EXPECT_TRUE(Amounts().empty()) << "no amounts of goods that are gone";
  EXPECT_EQ(popup->MissionTiles().size(), 3u) << "the refill shows the next time the popup opens";
  // The counts agree but the contents do not: the popup still has the shipped tile, while the
  // manager has the other two missions and a new one.
  EXPECT_EQ(missions->GetMissions().size(), 3u);

  popup->CollectClick();  // a second tap before the panel is gone
  // The shipped tile is still selected, so the second click meets the same mission and must
  // neither pay nor take again.
  EXPECT_EQ(Held(CurrencyType::Coin), 110);
  EXPECT_EQ(Held(CurrencyType::Crop), 2);

  // Leaving the tile and coming back shows that the panel follows the state of the selected
  // mission and was not just hidden once by the click.
  Tile(1)->OnSelectClick();
  EXPECT_TRUE(RewardShown());
  Tile(0)->OnSelectClick();
  EXPECT_FALSE(RewardShown()) << "a shipped mission has no reward panel";
  EXPECT_TRUE(Amounts().empty());
}

// The save counts five missions as handed out, past the pointer's limit of three, so the board
// must come up without it. A frame passes before the link between manager and board is read.
TEST_F(MissionPopupTest, TheBoardOpensThePopupAndShowsThePointerTheManagerDecided) {
  auto* board = Tillwright::MissionSystem::BuildBlackBoard(rt->GetScene(), nullptr, {0, 0, 0});
  Tick();
  EXPECT_EQ(missions->BlackBoard.Get(), board);
  EXPECT_FALSE(board->PointerActive());
  board->Select();
  EXPECT_TRUE(board->selectionBox->activeSelf());
  board->Deselect();
  EXPECT_FALSE(board->selectionBox->activeSelf());
}

}  // namespace
}  // namespace tw_test
