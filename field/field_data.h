#pragma once
// The field's configured descriptions: what can stand on a cell, the levels, the merge recipes
// and the addons. They are loaded from content/data by address (field_data_assets.h) and never
// written by the game, except the box list of a level, which is read from the level's box
// table every time the level starts.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/currency.h"
#include "field/field_enums.h"
#include "ui/level_goal.h"

namespace Farm {
class BuildingSkinData;
}
namespace engine {
struct CsvRecord;
}

namespace Field {
class FieldObjectData;
}

namespace General {

// A content key of the box tables and the description it stands for.
struct FieldObjectContentData {
  std::string Key;
  std::shared_ptr<Field::FieldObjectData> FieldObjectData;
};

}  // namespace General

namespace Field {

// Base of every description of a thing on a field cell. Its address is its identity: recipes
// compare it, save records store it.
class FieldObjectData {
 public:
  virtual ~FieldObjectData() = default;
  std::string Addressable;
};

// The animated model a worker shows: which controller drives it and the looks it wears.
// "Farmer" shows Look; "Worker" (stone and wood cutters) shows LookStone or LookWood by the
// kind it works on.
struct WorkerAnimationTemplate {
  std::string Controller = "Farmer";
  std::string Look = "worker_1";
  std::string LookStone;
  std::string LookWood;
};

class WorkerData : public FieldObjectData {
 public:
  int Level = 1;  // merge level: two workers merge only at equal levels
  WorkerAnimationTemplate WorkerAnimation;
  std::vector<FieldResourceType> ResourceTypes;  // chests are workable by every worker
  int TickAmount = 1;
  float TickDuration = 1;
  Field::WorkerType WorkerType = Field::WorkerType::Worker;
};

class ResourceData : public FieldObjectData {
 public:
  std::vector<int> BaseHealth;                            // by resource level
  std::vector<BankSpace::CurrencyAmount> FieldGoalAmounts;  // by resource level
  // The kind a resource of this description normally is; a level object may say otherwise.
  std::optional<Field::FieldResourceType> FieldResourceType;
};

class ChestData : public FieldObjectData {
 public:
  int ChestID = 0;
  BankSpace::CurrencyAmount Gold{BankSpace::CurrencyType::Coin, 0};
  BankSpace::CurrencyAmount Diamonds{BankSpace::CurrencyType::Diamond, 0};
  BankSpace::CurrencyAmount Sun{BankSpace::CurrencyType::Sun, 0};
  Field::ChestType ChestType = Field::ChestType::Normal;
  int Health = 0;  // work needed to unlock the chest
};

class GoldData : public FieldObjectData {
 public:
  BankSpace::CurrencyAmount Amount{BankSpace::CurrencyType::Coin, 0};
};

class FieldDroppableData : public FieldObjectData {
 public:
  std::shared_ptr<Farm::BuildingSkinData> BuildingSkinData;
};

// One box of a level, a row of the level's box table.
class BoxData {
 public:
  BoxData() = default;
  BoxData(int id, BankSpace::CurrencyAmount cost, Field::BoxType boxType,
          std::shared_ptr<FieldObjectData> content)
      : ID(id), Cost(cost), BoxType(boxType), Content(std::move(content)) {}

  int ID = 0;
  BankSpace::CurrencyAmount Cost{BankSpace::CurrencyType::Sun, 0};
  Field::BoxType BoxType = Field::BoxType::Normal;
  std::shared_ptr<FieldObjectData> Content;  // only a worker makes an object
};

// The picture of a box of that type, on the field's box buttons.
inline std::string BoxIcon(Field::BoxType) { return "icon_box"; }

// LevelID, TargetResource (with its icon) and LevelDifficulty are the level's goal, which the HUD shows.
class LevelData : public BankSpace::LevelGoal {
 public:
  std::string Addressable;
  BankSpace::CurrencyAmount StartSuns{BankSpace::CurrencyType::Sun, 0};
  std::vector<BoxData> BoxDataList;  // purchase order; replaced by LoadExternalData
  std::vector<BankSpace::CurrencyAmount> LevelFinishedRewards;
  float MaxCameraMovementLimit = 0;

  // BoxDataList := the level's box table. Throws engine::CsvError naming the file and line
  // of a bad row; the list is then left as it was.
  void LoadExternalData();
  std::optional<BankSpace::CurrencyAmount> GetReward(BankSpace::CurrencyType type) const;
  std::optional<BoxData> GetBox(int id) const;
};

// An ordered pair: a dragged Ingredient_1 dropped on a standing Ingredient_2 gives Outcome.
class RecipeData {
 public:
  std::string Addressable;
  std::shared_ptr<WorkerData> Ingredient_1;
  std::shared_ptr<WorkerData> Ingredient_2;
  std::shared_ptr<WorkerData> Outcome;
};

class AddonData {
 public:
  std::string Address;
  Field::AddonType AddonType = Field::AddonType::Center;
  std::vector<int> GenerateResourcesAmount;  // income per tick, by addon level
  std::vector<int> LevelUpCost;              // cost of reaching each level; entry 0 unused
  float TickDuration = 1;
  BankSpace::CurrencyAmount ActivateCost{BankSpace::CurrencyType::Sun, 0};
  std::string UIImage;  // sprite name
  std::string CSV;      // the addon level table
  std::string CSVSource;  // where CSV came from, for error messages

  // Both lists := the rows of CSV (header skipped). Throws engine::CsvError naming the table
  // and the line of a bad row.
  void LoadCSV();
  // Both need level < MaxLevel() (engine::Error otherwise).
  BankSpace::CurrencyAmount GetLevelUpCost(int level) const;
  BankSpace::CurrencyAmount GetGenerateResources(int level) const;
  int MaxLevel() const { return static_cast<int>(GenerateResourcesAmount.size()); }
  bool LevelDataAvailable(int level) const { return level < MaxLevel(); }
};

// "BoxData/BoxData_Level_" and the level ID with at least two digits (07, 12, 123); the file
// is that path with ".csv" below the content folder.
std::string BoxTablePath(int levelID);

// Finds the description of a box table's content key; null when the key is unknown.
using BoxContentLookup = std::function<std::shared_ptr<FieldObjectData>(const std::string& key)>;

// The boxes of a box table: line 0 is a header; each other line is ID, cost in suns, box type
// and content key. A line that doesn't parse throws engine::CsvError with `source` and its
// line number; a final empty line (a table ending with a line break) is skipped.
std::vector<BoxData> ParseBoxTable(std::string_view text, const std::string& source,
                                   const BoxContentLookup& lookup);
// One line of a box table after its header (`index` counts them from 1, for the log).
BoxData ParseBoxRow(const engine::CsvRecord& row, int index, const std::string& source, const BoxContentLookup& lookup);

// Reads the box table of a level from the content folder with the content keys of the shipped
// list.
std::vector<BoxData> LoadLevelBoxTable(int levelID);

}  // namespace Field
