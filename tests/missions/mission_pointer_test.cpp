// The pointer over the mission board: shown while no tutorial runs and fewer than three missions
// of the file have been handed out.
#include <gtest/gtest.h>

#include "core/bank_manager.h"
#include "missions/black_board_component.h"
#include "missions/mission_manager.h"
#include "tests/tutorial/tutorial_fixture.h"

namespace tw_test {
namespace {

using BankSpace::CurrencyType;
using Tillwright::MissionSystem::MissionManager;

// A single step, so the one tap in FinishTutorial is enough to end the tutorial.
const char* kOneTutorial = R"({"tutorials": [{"TutorialId": 0, "TutorialState": "Field", "AllowSave": true,
    "TutorialSteps": [{"StepId": 1, "DisplayText": true, "DisplayPointer": false, "ClickableGameObject": "TutorialSpeechBubble"}]}]})";
const char* kNoTutorial = R"({"tutorials": []})";

class MissionPointerTest : public TutorialFixture {
 protected:
  // The tutorial text and the hook must be set before Boot, which uses them. Four rows leave
  // enough for one refill from the file: two missions are out at the start and four after the
  // first shipment.
  void BootWith(const char* tutorials) {
    tutorialsJson = tutorials;
    beforeStart = [this] {
      // Below the game manager after the bank, as in the game.
      bank = rt->GetScene().CreateObject("BankManager", root)->AddComponent<BankSpace::BankManager>();
      missions = rt->GetScene().CreateObject("MissionManager", root)->AddComponent<MissionManager>();
      missions->MissionFileText =
          "h,,,,Reward,Crop,Tomato,SunFlower,Apple,Peach,Lemon\n"
          "1,a,b,c,10,3,,,,,\n2,a,b,c,12,,2,,,,\n3,a,b,c,14,,,,1,,\n4,a,b,c,16,,,,,,1\n";
      board = Tillwright::MissionSystem::BuildBlackBoard(rt->GetScene(), nullptr, {0, 0, 0});
    };
    Boot();
    Tick(2);
  }
  // The ASSERT returns from this helper only; the calling test goes on after a failure.
  void FinishTutorial() {
    ShowField();
    Tap({540, 960});
    Tick(3);
    ASSERT_EQ(manager->ActiveTutorial(), nullptr);
  }
  // The Add comes first because the change in the bank finishes the mission, whose row asks for 3
  // Crop.
  void ShipFirst() {
    bank->Add({CurrencyType::Crop, 3});
    missions->GetMissions().at(0)->Collect();
  }
  // Compares the board with the manager on each call, so a test that asks for one state checks
  // both.
  bool Shown() const {
    EXPECT_EQ(board->PointerActive(), missions->PointerShown());
    return missions->PointerShown();
  }

  BankSpace::BankManager* bank = nullptr;
  MissionManager* missions = nullptr;
  Tillwright::MissionSystem::BlackBoardComponent* board = nullptr;
};

// Two missions are out when the tutorial ends, which is below three. Finishing one leaves that
// count alone; the refill after the shipment raises it to 4 and hides the pointer.
TEST_F(MissionPointerTest, AppearsWhenTheTutorialEndsAndGoesWithTheFirstShipment) {
  BootWith(kOneTutorial);
  EXPECT_FALSE(Shown()) << "a tutorial runs";
  FinishTutorial();
  EXPECT_TRUE(Shown());
  bank->Add({CurrencyType::Crop, 3});
  EXPECT_TRUE(Shown()) << "a finished mission alone does not hide it";
  missions->GetMissions().at(0)->Collect();
  EXPECT_FALSE(Shown());
}

// The count is already 4 when the tutorial ends, so its end must not bring the pointer up.
TEST_F(MissionPointerTest, AShipmentDuringTheTutorialLeavesItHiddenForGood) {
  BootWith(kOneTutorial);
  ShipFirst();
  EXPECT_EQ(missions->LastAddedMissionFromArchive(), 4);
  EXPECT_FALSE(Shown());
  FinishTutorial();
  EXPECT_FALSE(Shown());
}

// No tutorial ends here, so the pointer has to come with the boot and go with the shipment. After
// the restart the saved count of 4 keeps it hidden.
TEST_F(MissionPointerTest, WithoutATutorialItShowsUntilTheFirstShipmentAndNotAfterARestart) {
  BootWith(kNoTutorial);
  EXPECT_TRUE(Shown());
  ShipFirst();
  EXPECT_FALSE(Shown()) << "shipped, with no tutorial watching";
  Restart();
  Tick(2);
  EXPECT_EQ(missions->LastAddedMissionFromArchive(), 4);
  EXPECT_FALSE(Shown());
}

}  // namespace
}  // namespace tw_test
