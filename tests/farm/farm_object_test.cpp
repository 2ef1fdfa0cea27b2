// Blocked farm objects and fog: buying, the countdown, the fade, and their save record.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/bank_manager.h"
#include "engine/model.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "farm/farm_object_controller.h"
#include "farm/farm_save_data.h"

namespace {

using BankSpace::CurrencyAmount;
using BankSpace::CurrencyType;
using Farm::BaseFarmObjectController;
using Farm::FarmObjectState;
using Farm::FogOfWarController;

// Tests farm objects without a farm manager. The runtime is not ticked here: each test calls Init
// and Update itself, so time moves by exactly the amounts it passes.
class FarmObjectTest : public ::testing::Test {
 protected:
  // Has to stay above `scene`, which is initialised from it; members are initialised in the order
  // they are declared.
  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/farm_objects", 1}};
  engine::Scene& scene = rt.GetScene();
  BankSpace::BankManager* bank = nullptr;

  void SetUp() override {
    bank = scene.CreateObject("Bank")->AddComponent<BankSpace::BankManager>();
    bank->Register();
  }
  // Builds an object with its two looks as child folders and a price of 50 coins. Init is left to
  // the test, so that it can set further fields first, such as the unlock list, the timer or the
  // fog's mesh.
  template <typename T>
  T* Make(const std::string& name, FarmObjectState state) {
    engine::GameObject* obj = scene.CreateObject(name);
    auto* o = obj->AddComponent<T>();
    o->LockedFolder = scene.CreateObject("Locked", obj);
    o->UnlockedFolder = scene.CreateObject("Unlocked", obj);
    o->UnlockCost = CurrencyAmount(CurrencyType::Coin, 50);
    o->ObjectState = state;
    return o;
  }
};

TEST_F(FarmObjectTest, BuyingChargesOnceOpensTheListedObjectsAndNeedsTheMoney) {
  auto* a = Make<BaseFarmObjectController>("A", FarmObjectState::Interactable);
  auto* b = Make<BaseFarmObjectController>("B", FarmObjectState::Inactive);
  a->UnlockObjectList.emplace_back(b);
  a->Init();
  b->Init();
  int bought = 0;
  // The event belongs to the class and not to one object, so the count would also rise if opening
  // B were reported as a purchase.
  auto sub = BaseFarmObjectController::OnPurchaseBuilding.Subscribe([&](BaseFarmObjectController*) { ++bought; });

  bank->Add(CurrencyAmount(CurrencyType::Coin, 30));
  EXPECT_FALSE(a->PurchaseBuilding()) << "too poor";
  EXPECT_EQ(a->ObjectState, FarmObjectState::Interactable);
  EXPECT_EQ(bank->GetBalance(CurrencyType::Coin).Amount, 30);

  // 30 + 50 = 80 coins, and the price of 50 leaves 30 after the first call.
  bank->Add(CurrencyAmount(CurrencyType::Coin, 50));
  EXPECT_TRUE(a->PurchaseBuilding());
  EXPECT_FALSE(a->PurchaseBuilding()) << "bought once";
  EXPECT_EQ(bank->GetBalance(CurrencyType::Coin).Amount, 30);
  EXPECT_EQ(bought, 1);
  EXPECT_EQ(a->ObjectState, FarmObjectState::Unlocked);
  EXPECT_FALSE(a->LockedFolder->activeSelf());
  EXPECT_TRUE(a->UnlockedFolder->activeSelf());
  // Being listed by A makes B purchasable, not bought: it goes from Inactive to Interactable and
  // still shows its locked look.
  EXPECT_EQ(b->ObjectState, FarmObjectState::Interactable);
  EXPECT_TRUE(b->LockedFolder->activeSelf());
}

TEST_F(FarmObjectTest, TheCountdownEndsOnTheFrameItIsUsedUpAndOnlyWhileInteractable) {
  auto* o = Make<BaseFarmObjectController>("A", FarmObjectState::Inactive);
  o->IsTimerBlocked = true;
  o->BaseBlockerDuration = 10;
  o->Init();
  int ended = 0;
  auto sub = BaseFarmObjectController::EndBlockerTimer.Subscribe([&](BaseFarmObjectController*) { ++ended; });
  // If these 5 seconds counted, the timer would run out halfway through the loop below.
  o->Update(5);
  EXPECT_EQ(o->CurrentBlockerDuration, 0) << "inactive objects do not count";
  o->MakeInteractable();
  // 19 steps of 0.5 s make 9.5 of the 10 seconds, which leaves 0.5. Halves are exact in binary, so
  // no rounding error can move the end by a frame.
  for (int i = 0; i < 19; ++i) o->Update(0.5f);
  EXPECT_TRUE(o->IsTimerBlocked);
  EXPECT_DOUBLE_EQ(o->GetCountDown(), 0.5);
  // The twentieth step reaches exactly 10 and ends the block in that same call. The step after it
  // shows that the end is reported once.
  o->Update(0.5f);
  EXPECT_FALSE(o->IsTimerBlocked);
  o->Update(0.5f);
  EXPECT_EQ(ended, 1);
}

TEST_F(FarmObjectTest, FogFadesAtSixtyFramesASecondAndThenShowsItsUnlockedLook) {
  auto* fog = Make<FogOfWarController>("Fog", FarmObjectState::Interactable);
  auto* model = fog->LockedFolder->AddComponent<engine::Model>();
  // The mesh is set before Init; its tint is what the fade changes.
  fog->mesh = model;
  fog->Init();
  fog->Unlock();
  EXPECT_EQ(fog->ObjectState, FarmObjectState::Unlocked);
  EXPECT_TRUE(fog->LockedFolder->activeSelf()) << "the looks change at the end of the fade";
  int frames = 0;
  // The cap of 200 makes a fade that does not end fail the count below instead of hanging. The
  // count includes the update in which IsHiding turns false.
  while (fog->IsHiding() && frames < 200) {
    fog->Update(1 / 60.f);
    ++frames;
  }
  EXPECT_EQ(frames, 59);
  EXPECT_LE(model->tint.a, 0.05f);
  EXPECT_FALSE(fog->LockedFolder->activeSelf());
  EXPECT_TRUE(fog->UnlockedFolder->activeSelf());
}

TEST(FarmObjectSaveTest, TheFifthMemberRoundTripsAndOlderSavesGoWithout) {
  using nlohmann::ordered_json;
  Farm::FarmManagerSaveData record;
  // One entry without a running timer and one with a fractional time, so the round trip covers
  // both states and a non-integer duration.
  record.FarmObjectSaveDatas = std::vector<Farm::FarmObjectSaveData>{{"0", FarmObjectState::Unlocked, 0},
                                                                     {"1", FarmObjectState::Interactable, 42.5}};
  ordered_json j = record;
  EXPECT_EQ(j.begin().key(), "FarmBuildingSaveDatas");
  // ordered_json keeps the order of insertion, so the last key is the member written last.
  EXPECT_EQ((--j.end()).key(), "FarmObjectSaveDatas") << "after the other four";
  EXPECT_EQ(j["FarmObjectSaveDatas"][1].dump(), R"({"Identifier":"1","ObjectState":1,"CurrentBlockerDuration":42.5})");
  EXPECT_EQ(j.get<Farm::FarmManagerSaveData>(), record);

  // A missing member and an explicit null both read as no value. In the third case the entry
  // itself is kept and its bad values are replaced: state 9 becomes Inactive and -3 seconds
  // becomes 0.
  struct Case {
    const char* json;
    bool present;
  } cases[] = {
      {R"({"FarmBuildingSaveDatas":[],"FarmProductionSaveDatas":null,"FarmBuildingSkinDatas":[],"LitterSaveDatas":[]})", false},
      {R"({"FarmBuildingSaveDatas":[],"FarmBuildingSkinDatas":[],"LitterSaveDatas":[],"FarmObjectSaveDatas":null})", false},
      {R"({"FarmBuildingSaveDatas":[],"FarmBuildingSkinDatas":[],"LitterSaveDatas":[],"FarmObjectSaveDatas":[
          {"Identifier":"0","ObjectState":9,"CurrentBlockerDuration":-3}]})", true},
  };
  for (const auto& c : cases) {
    auto r = ordered_json::parse(c.json).get<Farm::FarmManagerSaveData>();
    ASSERT_EQ(r.FarmObjectSaveDatas.has_value(), c.present) << c.json;
    // Without the member there is no vector to look into, and the checks below dereference it.
    if (!c.present) continue;
    ASSERT_EQ(r.FarmObjectSaveDatas->size(), 1u);
    EXPECT_EQ((*r.FarmObjectSaveDatas)[0].ObjectState, FarmObjectState::Inactive) << "an unknown state";
    EXPECT_EQ((*r.FarmObjectSaveDatas)[0].CurrentBlockerDuration, 0) << "a negative time";
  }
}

}  // namespace
