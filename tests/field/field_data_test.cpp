/*
 * Checks how field data gets from text into objects: box tables and addon tables from CSV, and
 * descriptions from JSON by address. The CSV tests feed text straight to the parsers and look at
 * the rows or at the source, line and reason of the error. The JSON tests register small
 * descriptions in the runtime's assets, then load them to check sharing, type errors and circular
 * references. The last test loads the real content, so a broken reference there fails here.
 */
#include "field/field_data.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/csv.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "field/building_skin_data.h"
#include "field/field_data_assets.h"

namespace {

using BankSpace::CurrencyAmount;
using BankSpace::CurrencyType;
using Field::BoxData;

// The runtime is a member, so it is built before SetUp turns logging off and destroyed after
// TearDown turns it back on.
class FieldDataTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Log::SetLevel(engine::LogLevel::Off); }
  void TearDown() override { engine::Log::SetLevel(engine::LogLevel::Info); }

  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/tw_field_data", 1}};
  std::shared_ptr<Field::WorkerData> worker = std::make_shared<Field::WorkerData>();

  // Farmer_1 is the one key that resolves; another key gives null, which the parser must report as
  // an error. The lambda captures the fixture and must not outlive it.
  Field::BoxContentLookup Lookup() {
    return [this](const std::string& key) -> std::shared_ptr<Field::FieldObjectData> {
      return key == "Farmer_1" ? worker : nullptr;
    };
  }
  // The path serves as the source name that a CsvError carries, so the error checks below expect
  // this exact string.
  std::vector<BoxData> Parse(const std::string& text) {
    return Field::ParseBoxTable(text, "BoxData/BoxData_Level_09.csv", Lookup());
  }
};

// Two digits are a minimum, not a fixed width: 7 is padded to 07, while 123 keeps all three.
TEST_F(FieldDataTest, BoxTablePathHasAtLeastTwoDigits) {
  EXPECT_EQ(Field::BoxTablePath(0), "BoxData/BoxData_Level_00");
  EXPECT_EQ(Field::BoxTablePath(7), "BoxData/BoxData_Level_07");
  EXPECT_EQ(Field::BoxTablePath(12), "BoxData/BoxData_Level_12");
  EXPECT_EQ(Field::BoxTablePath(123), "BoxData/BoxData_Level_123");
}

TEST_F(FieldDataTest, BoxTableRowsBecomeBoxesInOrder) {
  // ID 4 comes before ID 2, so a reader that sorted by ID would fail the order checks.
  const std::string lf = "ID,Cost,BoxType,Content\n4,10,Normal,Farmer_1\n2,25,Normal,Farmer_1";
  auto boxes = Parse(lf);
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].ID, 4);
  // The table has no currency column; a plain cost of 10 is read as 10 Sun.
  EXPECT_EQ(boxes[0].Cost, (CurrencyAmount{CurrencyType::Sun, 10}));
  EXPECT_EQ(boxes[0].Content, worker);
  EXPECT_EQ(boxes[1].ID, 2);
  EXPECT_EQ(boxes[1].Cost.Amount, 25);

  struct Variant {
    const char* name;
    std::string text;
  };
  // Each variant must give the same two boxes. A carriage return left on the last cell would turn
  // the key into one the lookup doesn't know, and a final line break must not count as an empty
  // row.
  const Variant same[] = {
      {"Windows line ends", "ID,Cost,BoxType,Content\r\n4,10,Normal,Farmer_1\r\n2,25,Normal,Farmer_1"},
      {"a line break at the end", lf + "\n"},
      {"Windows line ends and a final one", "ID,Cost,BoxType,Content\r\n4,10,Normal,Farmer_1\r\n2,25,Normal,Farmer_1\r\n"},
  };
  for (const auto& v : same) {
    SCOPED_TRACE(v.name);
    auto other = Parse(v.text);
    ASSERT_EQ(other.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(other[i].ID, boxes[i].ID);
      EXPECT_EQ(other[i].Cost, boxes[i].Cost);
      EXPECT_EQ(other[i].Content, boxes[i].Content);
    }
  }
  // A header without rows is a valid, empty table, with or without its line break.
  EXPECT_TRUE(Parse("ID,Cost,BoxType,Content").empty());
  EXPECT_TRUE(Parse("ID,Cost,BoxType,Content\n").empty());
}

TEST_F(FieldDataTest, ABadBoxLineStopsTheReadNamingTheFileAndLine) {
  struct Case {
    const char* name;
    std::string rows;  // after the header and one good row, so the bad row is line 3
    std::string reason;
  };
  const Case cases[] = {
      {"unknown content key", "1,10,Normal,Farmer_9", "'Farmer_9'"},
      {"ID not a number", "one,10,Normal,Farmer_1", "box ID 'one'"},
      {"ID beyond 16 bits", "40000,10,Normal,Farmer_1", "box ID '40000'"},
      {"cost not a number", "1,ten,Normal,Farmer_1", "cost 'ten'"},
      {"not a box type", "1,10,Huge,Farmer_1", "'Huge' is not a BoxType"},
      {"an empty line in the middle", "\n1,10,Normal,Farmer_1", "empty line"},
      {"too few cells", "1,10", "4 cells expected"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      Parse("ID,Cost,BoxType,Content\n0,5,Normal,Farmer_1\n" + c.rows);
      // Reached only if the parse returned normally; an exception of another type passes the catch
      // and fails the test too.
      ADD_FAILURE() << "no error";
    } catch (const engine::CsvError& e) {
      EXPECT_EQ(e.Source(), "BoxData/BoxData_Level_09.csv");
      EXPECT_EQ(e.Line(), 3);
      EXPECT_NE(e.Reason().find(c.reason), std::string::npos) << e.Reason();
      EXPECT_NE(std::string(e.what()).find("BoxData/BoxData_Level_09.csv:3"), std::string::npos) << e.what();
    }
  }
}

TEST_F(FieldDataTest, AddonTableRowsAreTheAddonLevels) {
  Field::AddonData addon;
  addon.Address = "test/addon";
  addon.CSVSource = "addons/test.csv";
  addon.CSV = "Income,Cost\r\n2,0\r\n3,20\r\n5,40\r\n";
  addon.LoadCSV();
  // Levels count from 0, so three rows are levels 0 to 2 and MaxLevel, at 3, is one past the last.
  // Level 1 is the row 3,20 and gives 3 Sun; level 2 costs 40; asking for level 3 throws.
  EXPECT_EQ(addon.MaxLevel(), 3);
  EXPECT_TRUE(addon.LevelDataAvailable(2));
  EXPECT_FALSE(addon.LevelDataAvailable(3));
  EXPECT_EQ(addon.GetGenerateResources(1), (CurrencyAmount{CurrencyType::Sun, 3}));
  EXPECT_EQ(addon.GetLevelUpCost(2), (CurrencyAmount{CurrencyType::Sun, 40}));
  EXPECT_THROW(addon.GetLevelUpCost(3), engine::Error);

  for (auto [rows, line] : {std::pair{std::string("2,0\n3"), 3}, std::pair{std::string("2,0\nx,1"), 3},
                            std::pair{std::string("\n2,0"), 2}}) {
    SCOPED_TRACE(rows);
    addon.CSV = "Income,Cost\n" + rows;
    try {
      addon.LoadCSV();
      ADD_FAILURE() << "no error";
    } catch (const engine::CsvError& e) {
      EXPECT_EQ(e.Source(), "addons/test.csv");
      EXPECT_EQ(e.Line(), line);
    }
    EXPECT_EQ(addon.MaxLevel(), 3);  // a failed read leaves the table as it was
  }
}

TEST_F(FieldDataTest, LevelDataReadsItsBoxTableAndAnswersByIdAndCurrency) {
  auto level = Field::LoadLevelData("field/levels/level_00");
  ASSERT_TRUE(level);
  // The list is emptied first, so the boxes checked below can only come from LoadExternalData.
  level->BoxDataList.clear();
  level->LoadExternalData();
  ASSERT_GE(level->BoxDataList.size(), 2u);
  EXPECT_EQ(level->BoxDataList[0].Content->Addressable, "field/workers/farmer_1");
  ASSERT_TRUE(level->GetBox(1));
  EXPECT_EQ(level->GetBox(1)->ID, 1);
  // An unknown ID, like a currency without a reward further down, gives an empty result and no
  // exception.
  EXPECT_FALSE(level->GetBox(99));
  ASSERT_TRUE(level->GetReward(CurrencyType::Coin));
  EXPECT_GT(level->GetReward(CurrencyType::Coin)->Amount, 0);
  EXPECT_FALSE(level->GetReward(CurrencyType::Diamond));
}

TEST_F(FieldDataTest, DescriptionsLoadByAddressAsOneSharedInstance) {
  auto& assets = Field::FieldAssets();
  // Enum lists take names and numbers side by side: "Crop" is read by name and 4 comes out as
  // Stone.
  Field::RegisterFieldDataJson(assets, "test/w", R"({"Type": "WorkerData", "Level": 2, "ResourceTypes": ["Crop", 4]})");
  auto a = Field::LoadFieldObject<Field::WorkerData>("test/w");
  ASSERT_TRUE(a);
  // Compares pointers, so a second load has to return the same object and not an equal copy.
  EXPECT_EQ(a, Field::LoadFieldObject<Field::WorkerData>("test/w"));
  EXPECT_EQ(a->Addressable, "test/w");
  EXPECT_EQ(a->ResourceTypes, (std::vector<Field::FieldResourceType>{Field::FieldResourceType::Crop, Field::FieldResourceType::Stone}));

  std::string error;
  // The address exists but holds a WorkerData, so the typed load returns null and explains why in
  // the error.
  EXPECT_FALSE(Field::LoadLevelData("test/w", &error));
  EXPECT_NE(error.find("not a LevelData"), std::string::npos) << error;
  Field::RegisterFieldDataJson(assets, "test/bad", R"({"Type": "ResourceData", "BaseHealth": ["many"]})");
  EXPECT_FALSE(Field::LoadFieldObjectData("test/bad", &error));
  EXPECT_NE(error.find("test/bad: BaseHealth"), std::string::npos) << error;
  // The list names itself as a recipe. The loader has to notice that the address is already being
  // loaded, or it would follow the reference without end.
  Field::RegisterFieldDataJson(assets, "test/loop", R"({"Type": "RecipeList", "Recipes": ["test/loop"]})");
  EXPECT_FALSE(rt.GetAssets().LoadNow<void>("test/loop", &error));
  EXPECT_NE(error.find("refers back"), std::string::npos) << error;
}

// Everything shipped under content/data loads, and every reference in it resolves.
TEST_F(FieldDataTest, ShippedDescriptionsAllLoad) {
  auto& assets = Field::FieldAssets();
  auto addresses = Field::FieldDataAddresses(assets);
  // Guards the loop below, which would pass without checking anything if the listing came back
  // empty.
  EXPECT_GT(addresses.size(), 10u);
  for (const auto& address : addresses) {
    std::string error;
    EXPECT_TRUE(assets.LoadNow<void>(address, &error)) << address << ": " << error;
  }
  // Merging must pay off: both ingredients share a level and the outcome is above it.
  for (const auto& r : Field::LoadRecipeList()) {
    EXPECT_EQ(r->Ingredient_1->Level, r->Ingredient_2->Level) << r->Addressable;
    EXPECT_GT(r->Outcome->Level, r->Ingredient_1->Level) << r->Addressable;
  }
  EXPECT_FALSE(Field::LoadCSVContentDatas().empty());
  auto droppable = Field::LoadFieldObject<Field::FieldDroppableData>("field/droppables/droppable_barn_red");
  ASSERT_TRUE(droppable);
  EXPECT_EQ(droppable->BuildingSkinData, Field::LoadBuildingSkinData("farm/skins/barn_red"));
}

}  // namespace
