/*
 * Checks the way from a level's JSON to a running level. The shipped levels are loaded, started
 * and compared with their own templates, and every look name they and the worker data use is
 * searched for in the look library. Broken templates must fail with an error that names the source
 * and the faulty entry, some while parsing and others only while building. The last test reads a
 * running level back through the driver's JSON state.
 */
#include "field/level_loader.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/camera.h"
#include "engine/content.h"
#include "engine/error.h"
#include "engine/model.h"
#include "field/field_looks.h"
#include "tests/field/field_fixture.h"

namespace tw_field_test {
namespace {

class LevelLoaderTest : public FieldFixture {};

TEST_F(LevelLoaderTest, ShippedLevelsStartWithTheirObjectsInViewOfTheFieldCamera) {
  for (int id : {0, 1}) {
    SCOPED_TRACE(id);
    // Loaded a second time, apart from the level that StartLevel builds, to serve as the expected
    // cells and objects.
    Field::LevelTemplate t = Field::LoadLevelTemplate(id);
    ASSERT_TRUE(field->StartLevel(id));
    Frames(1);
    EXPECT_EQ(field->CurrentLevelID(), id);
    EXPECT_TRUE(field->IsLevelInteractable());
    ASSERT_TRUE(field->CurrentLevelData());
    EXPECT_EQ(Balance(BankSpace::CurrencyType::Sun), field->CurrentLevelData()->StartSuns.Amount);
    EXPECT_FALSE(field->CurrentLevelData()->BoxDataList.empty());
    Field::GridController* grid = Field::CurrentGrid();
    ASSERT_EQ(grid->GridCells.size(), t.Cells.size());
    // Holds only while every object in these two levels is a resource; a chest added to one of
    // them would break this count and the lookup below. It also shows that nothing of level 0 is
    // left when level 1 starts.
    EXPECT_EQ(All<Field::ResourceController>().size(), t.Objects.size());
    for (const auto& o : t.Objects) {
      auto* r = At<Field::ResourceController>(o.Cell.first, o.Cell.second);
      ASSERT_NE(r, nullptr);
      EXPECT_TRUE(r->IsActive);
      EXPECT_GT(r->Health, 0);
    }
    // The whole grid is on the portrait screen, and fills most of its width.
    engine::Camera* cam = field->FieldCamera();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->gameObject()->tag(), "FieldCamera");
    float minX = 1e9f, maxX = -1e9f;
    for (const auto& ref : grid->GridCells) {
      // A positive z means the point is in front of the camera. Cell centres are measured here,
      // not their outer edges.
      engine::Vec3 s = cam->ProjectToScreen(ref->transform().position());
      EXPECT_GT(s.z, 0);
      EXPECT_GT(s.y, 0);
      EXPECT_LT(s.y, engine::Screen::height());
      minX = std::min(minX, s.x);
      maxX = std::max(maxX, s.x);
    }
    EXPECT_GT(minX, 0);
    EXPECT_LT(maxX, engine::Screen::width());
    // Guards against a camera set too far back: on a screen 1000 wide, the outermost cell centres
    // must be more than 500 apart.
    EXPECT_GT(maxX - minX, engine::Screen::width() * 0.5f);
  }
}

// A look name with a typo would leave an object invisible.
TEST_F(LevelLoaderTest, EveryLookTheFieldNamesExists) {
  engine::LookLibrary library = engine::LookLibrary::LoadContent(engine::Content::Root());
  std::vector<std::string> names;
  for (const char* key : {"Crop", "Tomato", "SunFlower", "Coin", "Stone", "Wood", "collectable/Crop", "collectable/Tomato",
                          "collectable/SunFlower", "collectable/Coin", "chest/Normal", "chest/Rare", "chest/Epic", "cell",
                          "cellAlt", "ground", "backdrop", "marker/FreePosition", "marker/Merge", "marker/Workable",
                          "marker/Default"})
    names.push_back(Field::DefaultLook(key));
  for (int id : {0, 1})
    for (const auto& [key, look] : Field::LoadLevelTemplate(id).Looks) names.push_back(look);
  // The cast picks the workers out of all field data. Their look names may be empty, and empty
  // ones are not looked up.
  for (const auto& address : Field::FieldDataAddresses(Field::FieldAssets()))
    if (auto w = std::dynamic_pointer_cast<Field::WorkerData>(Field::LoadFieldObjectData(address)))
      for (const auto& look : {w->WorkerAnimation.Look, w->WorkerAnimation.LookStone, w->WorkerAnimation.LookWood})
        if (!look.empty()) names.push_back(look);
  // EXPECT rather than ASSERT, so one run lists every missing name.
  for (const auto& name : names) EXPECT_NE(library.Find(name), nullptr) << "'" << name << "'";
}

TEST_F(LevelLoaderTest, ABadTemplateNamesTheFileAndWhatIsWrong) {
  struct Case {
    const char* name;
    std::string body;  // after "grid"
    std::string message;
  };
  // Used twice in one case to put two objects on (0, 0); the error must blame the second,
  // objects[1].
  const std::string crop = R"({"kind": "resource", "data": "test/crop", "cell": [0, 0]})";
  const Case cases[] = {
      {"object off the grid", R"("objects": [{"kind": "resource", "data": "test/crop", "cell": [5, 0]}])",
       "objects[0].cell: (5, 0) is not a cell of the grid"},
      {"two objects on a cell", R"("objects": [)" + crop + "," + crop + "]", "objects[1].cell: the cell (0, 0) is taken"},
      {"boosting an empty cell", R"("objects": [{"kind": "lineBoost", "data": "test/crop", "cell": [0, 0], "boosts": [[1, 0]]}])",
       "objects[0].boosts: no resource stands on (1, 0)"},
      {"addon unlocked by nothing", R"("objects": [{"kind": "addon", "data": "a", "cell": [0, 0], "unlockResource": [1, 0]}])",
       "objects[0].unlockResource"},
      {"unknown resource kind", R"("objects": [{"kind": "resource", "data": "test/crop", "cell": [0, 0], "resourceType": "Gold"}])",
       "objects[0].resourceType: 'Gold' is not a FieldResourceType"},
      {"spawn cell off the grid", R"("spawnCells": [[0, 9]])", "spawnCells: (0, 9)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A grid of 2 by 1 has just the cells (0, 0) and (1, 0), which is why (5, 0) and (0, 9) count
    // as off the grid.
    std::string json = R"({"grid": {"size": [2, 1]}, )" + c.body + "}";
    try {
      // The path is only a label for the messages, since the JSON is passed in as text. The check
      // below wants it directly in front of the entry at fault.
      Field::ParseLevelTemplate(json, "scenes/field/level_42.json");
      ADD_FAILURE() << "no error";
    } catch (const engine::Error& e) {
      EXPECT_NE(std::string(e.what()).find("scenes/field/level_42.json: " + c.message), std::string::npos) << e.what();
    }
  }
  // A grid can also list its cells one by one; naming (0, 0) twice is an error.
  EXPECT_THROW(Field::ParseLevelTemplate(R"({"grid": {"cells": [{"x": 0, "y": 0}, {"x": 0, "y": 0}]}})", "t"), engine::Error);

  // Descriptions are checked when the level is built.
  for (auto [object, message] : {std::pair{std::string(R"({"kind": "resource", "data": "test/none", "cell": [0, 0]})"), std::string("objects[0].data")},
                                 std::pair{std::string(R"({"kind": "resource", "data": "test/crop", "level": 2, "cell": [0, 0]})"), std::string("no health for level 2")},
                                 std::pair{std::string(R"({"kind": "chest", "data": "test/crop", "cell": [0, 0]})"), std::string("objects[0].data")}}) {
    // Parsing stays outside the try block because these templates must parse without an error;
    // only BuildLevel, which needs the data behind each address, may reject them.
    auto t = Field::ParseLevelTemplate(R"({"grid": {"size": [1, 1]}, "objects": [)" + object + "]}", "t");
    try {
      Field::BuildLevel(rt->GetScene(), t);
      ADD_FAILURE() << "no error for " << object;
    } catch (const engine::Error& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
    }
  }
}

TEST_F(LevelLoaderTest, TheDriverSeesEveryLiveObject) {
  StartLevel(3, 1, Resource("test/tough_crop", 0, 0) + "," + Resource("test/chest", 2, 0, 0, "chest"));
  AddWorker("test/farmer", 1, 0);
  // Long enough for one point of work: the crop goes from 100 to 99. The chest on the worker's
  // other side keeps its 4, as the crop is the target.
  Frames(61);
  auto state = Tillwright::Driver::FieldState();
  // This ID comes from the fixture's level and has nothing to do with the grid width of 3 passed
  // above.
  EXPECT_EQ(state["levelID"], 3);
  EXPECT_EQ(state["running"], true);
  ASSERT_EQ(state["objects"].size(), 3u);
  std::map<std::string, nlohmann::ordered_json> byKind;
  // Keyed by kind, which works because the level holds one object of each; a second of the same
  // kind would replace the first.
  for (const auto& o : state["objects"]) byKind[o["kind"].get<std::string>()] = o;
  EXPECT_EQ(byKind["resource"]["health"], 99);
  EXPECT_EQ(byKind["resource"]["data"], "test/tough_crop");
  EXPECT_EQ(byKind["resource"]["cell"], nlohmann::ordered_json::array({0, 0}));
  EXPECT_EQ(byKind["chest"]["health"], 4);
  EXPECT_EQ(byKind["worker"]["level"], 1);
  EXPECT_EQ(byKind["worker"]["cell"], nlohmann::ordered_json::array({1, 0}));
  EXPECT_EQ(byKind["worker"]["target"], nlohmann::ordered_json::array({0, 0}));
}

}  // namespace
}  // namespace tw_field_test
