// The field's save record: its JSON shape is the save file's format.
#include "field/field_save_data.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "field/level_controller.h"
#include "tests/field/field_fixture.h"

namespace tw_field_test {
namespace {

namespace R = Tillwright::FieldSaveData;
using Json = nlohmann::ordered_json;

class LevelSaveDataTest : public FieldFixture {};

// Level 3, two boxes sold, a resource at (2, 1) with 7 health left and a worker at (1, 1)
// working on it: the record the field manager writes, member for member.
TEST_F(LevelSaveDataTest, TheRecordOfALevelHasExactlyTheSavedShape) {
  StartLevel(4, 3, Resource("test/tough_crop", 2, 1));
  AddWorker("test/farmer", 1, 1);
  At<Field::ResourceController>(2, 1)->Health = 7;
  field->LevelController()->CurrentBoxID = 2;

  Json j = field->BuildSaveData();
  EXPECT_EQ(j.dump(),
            R"({"LevelSaveData":{"LevelID":3,"CurrentBoxID":2},)"
            R"("ResourcesSaveDatas":[{"Position_X":2,"Position_Y":1,"CurrentHealth":7}],)"
            R"("WorkerSaveDatas":[{"Address":"test/farmer","Position_X":1,"Position_Y":1,"HasTargetResource":true,)"
            R"("TargetPosition_X":2,"TargetPosition_Y":1}],)"
            R"("ChestSaveDatas":[],"FieldResourceSaveDatas":[],"AddonSaveDatas":[],"FieldDroppableSaveDatas":[],)"
            R"("BoxSaveDatas":[]})");
}

TEST_F(LevelSaveDataTest, EveryRecordWritesItsMembersInOrderWithEnumerationsAsNumbers) {
  struct Case {
    Json record;
    const char* text;
  } cases[] = {
      {R::WorkerSaveData("w", 1, 2, false, 0, 0),
       R"({"Address":"w","Position_X":1,"Position_Y":2,"HasTargetResource":false,"TargetPosition_X":0,"TargetPosition_Y":0})"},
      // Health comes before the state in the constructor, after it in the file.
      {R::ChestSaveData(4, 5, 6, Field::ChestState::Unlocked),
       R"({"Position_X":4,"Position_Y":5,"ChestState":1,"Health":6,"ChestData":null})"},
      {R::FieldResourceSaveData(0, 3, BankSpace::CurrencyType::FieldGoal, 12, Field::FieldResourceType::SunFlower),
       R"({"Position_X":0,"Position_Y":3,"CurrencyType":3,"CurrencyAmount":12,"FieldResourceType":2})"},
      {R::AddonSaveData("field/addons/a", Field::AddonState::Maxed, 4),
       R"({"Address":"field/addons/a","AddonState":3,"Level":4})"},
      {R::FieldDroppableSaveData(2, 2, "field/droppables/d"), R"({"Position_X":2,"Position_Y":2,"Address":"field/droppables/d"})"},
      {R::BoxSaveData(7, 1, 0), R"({"ID":7,"Position_X":1,"Position_Y":0})"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.record.dump(), c.text);
}

TEST_F(LevelSaveDataTest, ARecordReadsBackEqualAndABadMemberKeepsOnlyItsDefault) {
  R::FieldSaveData full;
  full.LevelSaveData = {5, 9};
  full.ResourcesSaveDatas = {{1, 2, 3}, {4, 5, -1}};
  full.WorkerSaveDatas = {{"w", 1, 1, true, 2, 1}};
  full.ChestSaveDatas = {{3, 3, 0, Field::ChestState::Opened}};
  full.FieldResourceSaveDatas = {{0, 0, BankSpace::CurrencyType::Coin, 8, Field::FieldResourceType::Coin}};
  full.AddonSaveDatas = {{"a", Field::AddonState::Running, 2}};
  full.FieldDroppableSaveDatas = {{1, 0, "d"}};
  full.BoxSaveDatas = {{3, 0, 0}};
  Json j = full;
  EXPECT_EQ(j.get<R::FieldSaveData>(), full);

  // Another build's record: a mistyped box counter, a resource list with one broken entry.
  Json odd = Json::parse(R"({"LevelSaveData": {"LevelID": 2, "CurrentBoxID": "x"},
                             "ResourcesSaveDatas": [{"Position_X": 1, "Position_Y": 1, "CurrentHealth": 4}, 7],
                             "BoxSaveDatas": []})");
  R::FieldSaveData read = odd.get<R::FieldSaveData>();
  EXPECT_EQ(read.LevelSaveData, R::LevelSaveData(2, 0));
  EXPECT_EQ(read.ResourcesSaveDatas, (std::vector<R::ResourceSaveData>{{1, 1, 4}}));
  EXPECT_TRUE(read.WorkerSaveDatas.empty());
}

}  // namespace
}  // namespace tw_field_test
