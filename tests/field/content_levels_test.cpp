// The shipped levels: every file loads with the game's own loader, every reference in it
// resolves, and every level can be won with the suns it gives.
//
// Winnability is bounded here from the level's data alone; that the game's own rules win each
// level in its designed time is the autoplay bot's test (tests/tools/autoplay_test.cpp):
//  1. Reach: with workers of every kind the box table sells, every goal resource and every
//     addon's unlock resource can be reached (a worker needs a free side neighbour; clearing a
//     resource or chest frees its cell; addons never leave), even without the cells line
//     boosts clear: those are treats, not the way in.
//  2. Purse: without any addon income the level pays for the boxes it takes to own a worker
//     for every resource kind on it. The purse is the start suns plus the suns of the chests a
//     player can reach with the workers bought so far: buy boxes in order while the suns last,
//     open every chest those workers can reach, repeat. Addons don't count here, so a player
//     who ignores them is never stuck.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/enum_names.h"
#include "engine/content.h"
#include "engine/model.h"
#include "field/building_skin_data.h"
#include "field/field_data.h"
#include "field/field_data_assets.h"
#include "field/level_loader.h"
#include "field/resource_controller.h"
#include "tests/field/field_fixture.h"

namespace tw_field_test {
namespace {

using BankSpace::CurrencyAmount;
using BankSpace::CurrencyType;
using Field::CellCoordinates;
using Field::FieldResourceType;

bool IsResourceKind(const std::string& kind) { return kind == "resource" || kind == "goldSpawn" || kind == "lineBoost"; }

// The skin token a resource leaves instead of its collectable ("droppable": address).
std::string DroppableOf(const Field::LevelObject& o) {
  auto j = nlohmann::json::parse(o.Json);
  auto it = j.find("droppable");
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Level files are numbered from 0 without gaps.
int ShippedLevelCount() {
  int n = 0;
  while (std::filesystem::exists(engine::Content::Path(Field::LevelTemplatePath(n)))) ++n;
  return n;
}

std::string Tag(int id) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", id);
  return digits;
}

std::string Where(const CellCoordinates& c) {
  return "(" + std::to_string(c.first) + ", " + std::to_string(c.second) + ")";
}

// A level as the checks see it: the template, its descriptions and its box list.
struct LevelModel {
  struct Obj {
    const Field::LevelObject* src = nullptr;
    enum Kind { Resource, Chest, Addon } kind = Resource;
    FieldResourceType type = FieldResourceType::Crop;
    int health = 0;
    std::optional<CurrencyAmount> pay;  // what the collectable pays; none drops nothing
    bool droppable = false;
    bool lineBoost = false;
    std::vector<int> boosts;  // object indices, in chain order
    std::shared_ptr<Field::ChestData> chest;
    std::shared_ptr<Field::AddonData> addon;
    int unlockedBy = -1;  // addons: the object whose harvest unlocks it

    bool IsGoal() const { return pay && pay->CurrencyType == CurrencyType::FieldGoal && pay->Amount > 0; }
  };

  int id = 0;
  Field::LevelTemplate t;
  std::shared_ptr<Field::LevelData> data;
  std::vector<Obj> objs;
  std::map<CellCoordinates, int> objAt;
  std::set<CellCoordinates> cells;
  std::set<CellCoordinates> spawns;
  int goal = 0;

  // Throws (with the file) when a description is missing or of the wrong kind.
  // Held by pointer: the objects point into the template.
  static std::unique_ptr<LevelModel> Load(int id) {
    auto owner = std::make_unique<LevelModel>();
    LevelModel& m = *owner;
    m.id = id;
    m.t = Field::LoadLevelTemplate(id);
    std::string error;
    m.data = Field::LoadLevelData(m.t.LevelData, &error);
    if (!m.data) throw std::runtime_error(m.t.Source + ": LevelData: " + error);
    m.data->LoadExternalData();
    for (const auto& c : m.t.Cells) m.cells.insert({c.X, c.Y});
    for (const auto& s : m.t.SpawnCells) m.spawns.insert(s);
    for (const auto& o : m.t.Objects) {
      Obj obj;
      obj.src = &o;
      std::string where = m.t.Source + ": objects[" + std::to_string(o.Index) + "] ";
      if (IsResourceKind(o.Kind)) {
        auto r = Field::LoadFieldObject<Field::ResourceData>(o.Data, &error);
        if (!r) throw std::runtime_error(where + o.Data + " is not a ResourceData " + error);
        obj.kind = Obj::Resource;
        if (!o.ResourceType && !r->FieldResourceType) throw std::runtime_error(where + "has no resource kind");
        obj.type = o.ResourceType ? *o.ResourceType : *r->FieldResourceType;
        if (o.Level < 0 || o.Level >= static_cast<int>(r->BaseHealth.size()))
          throw std::runtime_error(where + o.Data + " has no BaseHealth for level " + std::to_string(o.Level));
        obj.health = r->BaseHealth[o.Level];
        if (o.Level < static_cast<int>(r->FieldGoalAmounts.size())) obj.pay = r->FieldGoalAmounts[o.Level];
        obj.droppable = !DroppableOf(o).empty();
        obj.lineBoost = o.Kind == "lineBoost";
      } else if (o.Kind == "chest") {
        obj.kind = Obj::Chest;
        obj.chest = Field::LoadFieldObject<Field::ChestData>(o.Data, &error);
        if (!obj.chest) throw std::runtime_error(where + o.Data + " is not a ChestData " + error);
        obj.health = obj.chest->Health;
      } else if (o.Kind == "addon") {
        obj.kind = Obj::Addon;
        obj.addon = Field::LoadAddonData(o.Data, &error);
        if (!obj.addon) throw std::runtime_error(where + o.Data + " is not an AddonData " + error);
      } else {
        throw std::runtime_error(where + "the kind '" + o.Kind + "' is not one the levels use");
      }
      m.objAt[o.Cell] = static_cast<int>(m.objs.size());
      m.objs.push_back(obj);
    }
    for (auto& obj : m.objs) {
      for (const auto& b : obj.src->Boosts) obj.boosts.push_back(m.objAt.at(b));
      if (obj.src->UnlockResource) obj.unlockedBy = m.objAt.at(*obj.src->UnlockResource);
    }
    // The level controller's rule: the goal is the sum of the FieldGoal payouts.
    for (const auto& obj : m.objs)
      if (obj.pay && obj.pay->CurrencyType == CurrencyType::FieldGoal) m.goal += obj.pay->Amount;
    return owner;
  }

  std::vector<CellCoordinates> Neighbours(const CellCoordinates& c) const {
    std::vector<CellCoordinates> out;
    // The order a worker looks around in: left, right, up, down.
    for (CellCoordinates n : {CellCoordinates{c.first - 1, c.second}, CellCoordinates{c.first + 1, c.second},
                              CellCoordinates{c.first, c.second + 1}, CellCoordinates{c.first, c.second - 1}})
      if (cells.count(n)) out.push_back(n);
    return out;
  }

  std::set<FieldResourceType> KindsOnLevel() const {
    std::set<FieldResourceType> kinds;
    for (const auto& o : objs)
      if (o.kind == Obj::Resource) kinds.insert(o.type);
    return kinds;
  }

  // The objects that workers for `kinds` can clear away, and so reach, from the free cells;
  // with `boosts`, a line boost clears what it takes along.
  std::set<int> Clearable(const std::set<FieldResourceType>& kinds, bool boosts = true) const {
    std::set<int> cleared;
    auto standing = [&](const CellCoordinates& c) {
      auto it = objAt.find(c);
      return it != objAt.end() && !cleared.count(it->second);
    };
    for (bool changed = true; changed;) {
      changed = false;
      for (int i = 0; i < static_cast<int>(objs.size()); ++i) {
        const Obj& o = objs[i];
        if (cleared.count(i) || o.kind == Obj::Addon) continue;
        if (o.kind == Obj::Resource && !kinds.count(o.type)) continue;
        if (o.kind == Obj::Chest && kinds.empty()) continue;
        bool reachable = false;
        for (const auto& n : Neighbours(o.src->Cell)) reachable = reachable || !standing(n);
        if (!reachable) continue;
        cleared.insert(i);
        if (boosts) cleared.insert(o.boosts.begin(), o.boosts.end());
        changed = true;
      }
    }
    return cleared;
  }
};

std::set<FieldResourceType> KindsOf(const Field::BoxData& box) {
  auto w = std::dynamic_pointer_cast<Field::WorkerData>(box.Content);
  return w ? std::set<FieldResourceType>(w->ResourceTypes.begin(), w->ResourceTypes.end()) : std::set<FieldResourceType>{};
}

// ---- The tests --------------------------------------------------------------------------

class ContentLevelsTest : public FieldFixture {
 protected:
  void SetUp() override {
    FieldFixture::SetUp();
    count = ShippedLevelCount();
    ASSERT_GE(count, 20) << "the field ships at least 20 levels";
    for (int id = 0; id < count; ++id) {
      try {
        models.push_back(LevelModel::Load(id));
      } catch (const std::exception& e) {
        FAIL() << e.what();
      }
    }
  }
  int count = 0;
  std::vector<std::unique_ptr<LevelModel>> models;
};

TEST_F(ContentLevelsTest, EveryLevelStartsWithTheGamesLoaderAndBuildsAllItsObjects) {
  std::vector<std::string> problems;
  engine::Log::SetSink([&problems](engine::LogLevel level, std::string_view line) {
    if (level >= engine::LogLevel::Warning) problems.emplace_back(line);
  });
  for (int id = 0; id < count; ++id) {
    SCOPED_TRACE("level " + std::to_string(id));
    const LevelModel& m = *models[id];
    EXPECT_EQ(m.t.LevelID, id);
    EXPECT_EQ(m.t.LevelData, "field/levels/level_" + Tag(id));
    EXPECT_EQ(m.data->LevelID, id);

    problems.clear();
    Field::BuiltLevel built;
    try {
      built = field->StartLevel(m.t);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    Frames(2);
    for (const auto& line : problems) ADD_FAILURE() << line;
    // The level controller sums the same goal as the checks below.
    ASSERT_TRUE(field->CurrentLevelData());
    EXPECT_EQ(field->CurrentLevelData()->TargetResource.CurrencyType, CurrencyType::FieldGoal);
    EXPECT_EQ(field->CurrentLevelData()->TargetResource.Amount, m.goal);
    ASSERT_EQ(built.FieldObjects.size(), m.t.Objects.size()) << "every authored object is built";
    for (size_t i = 0; i < m.t.Objects.size(); ++i) {
      const Field::LevelObject& o = m.t.Objects[i];
      Field::FieldObjectController* obj = built.FieldObjects[i];
      ASSERT_NE(obj, nullptr);
      if (!o.Name.empty()) { EXPECT_EQ(obj->gameObject()->name(), o.Name); }
      if (std::string token = DroppableOf(o); !token.empty()) {
        auto* r = dynamic_cast<Field::ResourceController*>(obj);
        ASSERT_NE(r, nullptr) << "a skin token hides in a resource";
        ASSERT_TRUE(r->FieldDroppableData) << "the token " << token << " reaches its resource";
        EXPECT_EQ(r->FieldDroppableData->Addressable, token);
      }
    }
    EXPECT_EQ(Balance(CurrencyType::Sun), m.data->StartSuns.Amount);
    EXPECT_EQ(built.SpawnCells.size(), m.t.SpawnCells.size());
  }
  engine::Log::SetSink(nullptr);
}

TEST_F(ContentLevelsTest, EveryReferenceResolvesAndFitsItsObject) {
  engine::LookLibrary looks = engine::LookLibrary::LoadContent(engine::Content::Root());
  auto lookExists = [&](const std::string& name, const std::string& what) {
    EXPECT_NE(looks.Find(name), nullptr) << what << ": the look '" << name << "'";
  };
  for (const auto& level : models) {
    const LevelModel& m = *level;
    SCOPED_TRACE(m.t.Source);
    for (const auto& [key, look] : m.t.Looks) lookExists(look, "looks." + key);
    for (const auto& c : m.t.Cells)
      if (!c.Look.empty()) lookExists(c.Look, "cell " + Where({c.X, c.Y}));

    std::map<Field::AddonType, int> addonsOfType;
    std::set<int> boosted;
    for (const auto& o : m.objs)
      for (int b : o.boosts) boosted.insert(b);
    for (size_t i = 0; i < m.objs.size(); ++i) {
      const auto& o = m.objs[i];
      std::string what = o.src->Kind + " at " + Where(o.src->Cell);
      if (!o.src->Look.empty()) lookExists(o.src->Look, what);
      switch (o.kind) {
        case LevelModel::Obj::Resource: {
          auto data = Field::LoadFieldObject<Field::ResourceData>(o.src->Data);
          EXPECT_LT(o.src->Level, static_cast<int>(data->FieldGoalAmounts.size())) << what << ": no payout for its level";
          EXPECT_GT(o.health, 0) << what;
          if (o.droppable) {
            // The token replaces the collectable: a goal payout there would make the goal unreachable.
            EXPECT_FALSE(o.IsGoal()) << what << ": a skin token on a goal resource";
            std::string error;
            auto token = Field::LoadFieldObject<Field::FieldDroppableData>(DroppableOf(*o.src), &error);
            ASSERT_TRUE(token) << what << ": " << error;
            ASSERT_TRUE(token->BuildingSkinData) << what;
            EXPECT_EQ(token->BuildingSkinData->Addressable.rfind("farm/skins/", 0), 0u) << what;
            EXPECT_FALSE(token->BuildingSkinData->BuildingName.empty()) << what;
            EXPECT_FALSE(token->BuildingSkinData->SkinName.empty()) << what;
            EXPECT_EQ(token->BuildingSkinData->UnlockCost.CurrencyType, CurrencyType::Coin) << what;
          }
          if (o.lineBoost) {
            EXPECT_FALSE(o.boosts.empty()) << what << ": a line boost with nothing to take along";
          }
          break;
        }
        case LevelModel::Obj::Chest:
          EXPECT_GT(o.chest->Health, 0) << what;
          EXPECT_GE(o.chest->Sun.Amount, 0) << what;
          break;
        case LevelModel::Obj::Addon: {
          ++addonsOfType[o.addon->AddonType];
          EXPECT_GE(o.addon->MaxLevel(), 1) << what << ": its level table has no rows";
          EXPECT_GT(o.addon->TickDuration, 0) << what;
          for (int level = 0; level < o.addon->MaxLevel(); ++level)
            EXPECT_GT(o.addon->GetGenerateResources(level).Amount, 0) << what << " level " << level;
          if (o.addon->AddonType == Field::AddonType::Center) {
            EXPECT_LT(o.unlockedBy, 0) << what << ": a centre addon runs from the start";
          } else {
            ASSERT_GE(o.unlockedBy, 0) << what << ": a side addon needs a resource that unlocks it";
            // A resource taken along by a line boost dies without a harvest: it would never unlock.
            EXPECT_FALSE(boosted.count(o.unlockedBy)) << what << ": unlocked by a boosted resource";
            EXPECT_EQ(m.objs[o.unlockedBy].kind, LevelModel::Obj::Resource) << what;
          }
          break;
        }
      }
    }
    // The restore finds addons by their type: one of each at most.
    for (const auto& [type, n] : addonsOfType) EXPECT_EQ(n, 1) << Tillwright::Core::EnumToString(type) << " addons";

    // Box table: unique IDs, workers inside, prices rising.
    const auto& boxes = m.data->BoxDataList;
    ASSERT_FALSE(boxes.empty());
    std::set<int> ids;
    for (size_t i = 0; i < boxes.size(); ++i) {
      EXPECT_TRUE(ids.insert(boxes[i].ID).second) << "box ID " << boxes[i].ID << " twice";
      EXPECT_TRUE(std::dynamic_pointer_cast<Field::WorkerData>(boxes[i].Content)) << "box " << boxes[i].ID;
      EXPECT_GT(boxes[i].Cost.Amount, 0) << "box " << boxes[i].ID;
      if (i > 0) {
        EXPECT_GE(boxes[i].Cost.Amount, boxes[i - 1].Cost.Amount) << "box " << boxes[i].ID << " is cheaper";
      }
    }
    EXPECT_GT(boxes.back().Cost.Amount, boxes.front().Cost.Amount);
    for (const auto& s : m.t.SpawnCells) EXPECT_FALSE(m.objAt.count(s)) << "spawn cell " << Where(s) << " is taken";
    EXPECT_GE(m.t.SpawnCells.size(), 2u);

    EXPECT_GT(m.goal, 0);
    auto coins = m.data->GetReward(CurrencyType::Coin);
    ASSERT_TRUE(coins) << "the level-finished popup pays a coin reward";
    // Tens early, hundreds later.
    if (m.id < 5) { EXPECT_TRUE(coins->Amount >= 10 && coins->Amount < 100) << coins->Amount; }
    if (m.id >= 10) { EXPECT_GE(coins->Amount, 150); }
  }
}

// The tutorial finds the level objects it names.
TEST_F(ContentLevelsTest, TutorialBindingsNameObjectsTheLevelsAuthor) {
  std::ifstream in(engine::Content::Path("tutorial/bindings.json"));
  ASSERT_TRUE(in);
  auto bindings = nlohmann::json::parse(in);
  std::set<std::string> authored;
  for (const auto& level : models)
    for (const auto& o : level->t.Objects)
      authored.insert(!o.Name.empty() ? o.Name
                                      : o.Kind + "_" + std::to_string(o.Cell.first) + "_" + std::to_string(o.Cell.second));
  // Copies made at run time and scene objects that are not authored on a level.
  const std::set<std::string> runtime{"Worker", "Box", "FieldResource", "Droppable", "TutorialSpeechBubble"};
  for (const char* list : {"triggers", "blockers"})
    for (const auto& b : bindings[list]) {
      std::string name = b["object"].get<std::string>();
      if (runtime.count(name) || name.rfind("Cell_", 0) == 0 || name.rfind("Level_", 0) == 0) continue;
      if (name.find("Button") != std::string::npos) continue;  // a HUD control
      EXPECT_TRUE(authored.count(name)) << "bindings.json names '" << name << "', which no level authors";
    }
}

TEST_F(ContentLevelsTest, WorkersForEveryKindCanReachEveryGoal) {
  for (const auto& level : models) {
    const LevelModel& m = *level;
    SCOPED_TRACE(m.t.Source);
    std::set<FieldResourceType> sold;
    for (const auto& b : m.data->BoxDataList)
      for (auto k : KindsOf(b)) sold.insert(k);
    for (auto k : m.KindsOnLevel())
      EXPECT_TRUE(sold.count(k)) << "no box sells a worker for " << Tillwright::Core::EnumToString(k);
    // Line boosts are treats: everything can be reached without them too.
    std::set<int> cleared = m.Clearable(sold, false);
    for (size_t i = 0; i < m.objs.size(); ++i) {
      const auto& o = m.objs[i];
      if (o.IsGoal()) {
        EXPECT_TRUE(cleared.count(i)) << "the goal resource at " << Where(o.src->Cell) << " can't be reached";
      }
      if (o.unlockedBy >= 0) {
        EXPECT_TRUE(cleared.count(o.unlockedBy)) << "the addon at " << Where(o.src->Cell) << " can't be unlocked";
      }
    }
  }
}

// The purse rule (see the top of the file): start suns and reachable chests, no addons.
TEST_F(ContentLevelsTest, SunsWithoutAddonsBuyAWorkerForEveryKind) {
  for (const auto& level : models) {
    const LevelModel& m = *level;
    SCOPED_TRACE(m.t.Source);
    const auto& boxes = m.data->BoxDataList;
    const std::set<FieldResourceType> needed = m.KindsOnLevel();
    int suns = m.data->StartSuns.Amount;
    size_t bought = 0;
    std::set<FieldResourceType> owned;
    std::set<int> opened;
    auto covered = [&] { return std::includes(owned.begin(), owned.end(), needed.begin(), needed.end()); };
    while (!covered()) {
      while (bought < boxes.size() && boxes[bought].Cost.Amount <= suns) {
        suns -= boxes[bought].Cost.Amount;
        for (auto k : KindsOf(boxes[bought])) owned.insert(k);
        ++bought;
      }
      if (covered()) break;
      int found = 0;
      for (int i : m.Clearable(owned))
        if (m.objs[i].kind == LevelModel::Obj::Chest && opened.insert(i).second) found += m.objs[i].chest->Sun.Amount;
      if (found == 0) break;
      suns += found;
    }
    EXPECT_TRUE(covered()) << bought << " boxes bought, " << suns << " suns left over, not every kind covered";

    // The start suns buy the first two or three boxes; addons and chests pay the rest.
    int first = 0, start = m.data->StartSuns.Amount;
    while (first < static_cast<int>(boxes.size()) && boxes[first].Cost.Amount <= start) start -= boxes[first++].Cost.Amount;
    EXPECT_GE(first, std::min<int>(2, static_cast<int>(boxes.size())));
    EXPECT_LE(first, 3);
  }
}

// From level 5 on the levels mix every idea of the field.
TEST_F(ContentLevelsTest, TheLaterLevelsMixEveryIdea) {
  std::set<FieldResourceType> kinds;
  std::set<Field::ChestType> chests;
  std::set<Field::AddonType> addons;
  std::set<std::string> objectKinds;
  int tokens = 0;
  for (const auto& level : models) {
    const LevelModel& m = *level;
    if (m.id < 5) continue;
    for (const auto& o : m.objs) {
      objectKinds.insert(o.src->Kind);
      if (o.kind == LevelModel::Obj::Resource) kinds.insert(o.type);
      if (o.kind == LevelModel::Obj::Chest) chests.insert(o.chest->ChestType);
      if (o.kind == LevelModel::Obj::Addon) addons.insert(o.addon->AddonType);
      tokens += o.droppable;
    }
  }
  EXPECT_EQ(kinds.size(), 6u);
  EXPECT_EQ(chests.size(), 3u);
  EXPECT_EQ(addons.size(), 3u);
  EXPECT_TRUE(objectKinds.count("lineBoost"));
  EXPECT_TRUE(objectKinds.count("goldSpawn"));
  EXPECT_GE(tokens, 3);

  // Workers of four merge levels, reached by recipes from what the boxes sell.
  std::set<std::string> reached;
  for (const auto& level : models)
    for (const auto& b : level->data->BoxDataList) reached.insert(b.Content->Addressable);
  std::map<std::string, int> level;
  auto recipes = Field::LoadRecipeList();
  for (bool grew = true; grew;) {
    grew = false;
    for (const auto& r : recipes)
      if (reached.count(r->Ingredient_1->Addressable) && reached.count(r->Ingredient_2->Addressable))
        grew = reached.insert(r->Outcome->Addressable).second || grew;
  }
  int highest = 0;
  for (const auto& address : reached)
    if (auto w = Field::LoadFieldObject<Field::WorkerData>(address)) highest = std::max(highest, w->Level);
  EXPECT_GE(highest, 4);
}

}  // namespace
}  // namespace tw_field_test
