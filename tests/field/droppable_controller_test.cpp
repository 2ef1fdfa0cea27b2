/*
 * Follows droppable tokens from two sources: one left behind by a harvested resource and one
 * written into the level's JSON. Both tests share the token description that the fixture registers
 * and loads, and with it one skin object whose state the taps change. The first test goes from
 * harvest to drop, tap and popup; the second checks which authored tokens are still there a few
 * frames later.
 */
#include "field/droppable_controller.h"

#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "field/building_skin_data.h"
#include "field/collect_skin_popup.h"
#include "tests/field/objects_fixture.h"

namespace tw_field_test {
namespace {

using Farm::BuildingSkinState;
using Field::FieldDroppableController;
using Tillwright::Driver::TapCell;

class DroppableTest : public ObjectsFixture {
 protected:
  void SetUp() override {
    ObjectsFixture::SetUp();
    Field::RegisterFieldDataJson(rt->GetAssets(), "test/skin",
                                 R"({"Type": "BuildingSkinData", "BuildingName": "building_barn", "SkinName": "Red barn",
                                     "UIImage_Unlocked": "icon_farm", "State": "Locked"})");
    Field::RegisterFieldDataJson(rt->GetAssets(), "test/token",
                                 R"({"Type": "FieldDroppableData", "BuildingSkinData": "test/skin"})");
    // Both descriptions must be registered by now, because loading the token resolves its
    // reference to test/skin.
    token = Field::LoadFieldObject<Field::FieldDroppableData>("test/token");
    ASSERT_TRUE(token && token->BuildingSkinData);
  }
  static float ModelScale(FieldDroppableController* d) { return d->Folder->transform().localScale().x; }
  std::shared_ptr<Field::FieldDroppableData> token;
};

TEST_F(DroppableTest, AHarvestLeavesATokenWhoseTapUnlocksItsSkin) {
  struct Case {
    BuildingSkinState before, after;
  };
  for (Case c : {Case{BuildingSkinState::Locked, BuildingSkinState::Unlocked},
                 Case{BuildingSkinState::Purchased, BuildingSkinState::Purchased}}) {
    SCOPED_TRACE(static_cast<int>(c.before));
    // The skin object outlives each round, so its state is set afresh: the first round leaves it
    // Unlocked.
    token->BuildingSkinData->State = c.before;
    StartLevel(2, 1, Resource("test/crop", 1, 0));
    auto* resource = At<Field::ResourceController>(1, 0);
    resource->FieldDroppableData = token;
    resource->UpdateHealth(-100);
    // 33 frames end inside the token's growth; the 24 that follow carry it to full size.
    Seconds(0.55f);  // the death, then the drop
    auto* dropped = At<FieldDroppableController>(1, 0);
    ASSERT_NE(dropped, nullptr) << "a token instead of a collectable";
    EXPECT_EQ(All<Field::FieldCollectResourceController>().size(), 0u);
    EXPECT_LT(ModelScale(dropped), 1.0f) << "it grows in";
    Seconds(0.4f);
    EXPECT_FLOAT_EQ(ModelScale(dropped), 1.0f);

    // The Ref turns false once the token is destroyed, while the raw pointer would give no sign of
    // it.
    engine::Ref<FieldDroppableController> alive(dropped);
    TapCell(1, 0, Runner());
    EXPECT_FALSE(alive);
    EXPECT_TRUE(Cell(1, 0)->IsFree);
    EXPECT_EQ(token->BuildingSkinData->State, c.after) << "a bought skin stays bought";
    auto* popup = OpenPopup<Field::CollectSkinPopup>();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->Skin(), token->BuildingSkinData);
    EXPECT_EQ(popup->BuildingSkinNameText->text, "building_barn");
    EXPECT_EQ(popup->SkinNameText->text, "Red barn");
    popup->OnClick();
    Frames(1);
  }
}

TEST_F(DroppableTest, AnAuthoredTokenStaysOnAFreshLevelAndGoesWhenNoStartClaimsIt) {
  StartLevel(3, 1, R"({"kind": "droppable", "data": "test/token", "cell": [2, 0]})");
  Frames(2);
  auto* authored = At<FieldDroppableController>(2, 0);
  ASSERT_NE(authored, nullptr);
  EXPECT_EQ(authored->FieldDroppableData, token);
  // Full size after two frames, where a token from a harvest is still growing after its drop.
  EXPECT_FLOAT_EQ(ModelScale(authored), 1.0f);

  // As a restore leaves it: built, never initialised (the saved tokens come back by themselves).
  auto* stray = Field::CreateFieldDroppableObject();
  // Without Init this token stands on no cell, and the level's own token must outlast its removal.
  stray->Authored = true;
  engine::Ref<FieldDroppableController> strayRef(stray);
  Frames(2);
  EXPECT_FALSE(strayRef);
  EXPECT_NE(At<FieldDroppableController>(2, 0), nullptr);
}

}  // namespace
}  // namespace tw_field_test
