/*
 * Defines the plain records that keep a field's state: the level, and the resources, workers,
 * chests, collectables, addons, droppables and boxes on it. FieldSaveData gathers one level record
 * and a list of each of the others. The listed records implement IGridPosition, so code can ask
 * them for a cell in the same way as a live field object. All of them can be created empty and
 * filled afterwards, compare by value, and have a pair of JSON functions declared at the end.
 */
#pragma once
// The field's save records, written under "FieldSaveData" before every save. Member names and
// order are the save file's format: keep them stable. Enumerations are written as integers.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/json.h"

#include "core/currency.h"
#include "field/field_enums.h"
#include "field/field_object_controller.h"  // IGridPosition

namespace Field {
// A forward declaration is enough, because the chest record holds just a shared_ptr to it, and
// that works with an incomplete type.
class ChestData;
}

namespace Tillwright::FieldSaveData {

struct LevelSaveData {
  // Has to be asked for, since the constructor below suppresses the implicit one. Reading needs
  // it: from_json fills a record that already exists. The same holds for the other records with
  // constructors.
  LevelSaveData() = default;
  // Leaves Fresh at false; whoever records a level that has not been started sets it afterwards.
  LevelSaveData(int levelID, int currentBoxID) : LevelID(levelID), CurrentBoxID(currentBoxID) {}
  int LevelID = 0;
  int CurrentBoxID = 0;
  // The level was reached but not started yet (its predecessor's reward is paid): it starts
  // fresh. Written only when set.
  bool Fresh = false;
  // Covers Fresh as well, so two records with the same level and box differ when just one of them
  // is fresh.
  bool operator==(const LevelSaveData&) const = default;
};

struct ResourceSaveData : IGridPosition {
  ResourceSaveData() = default;
  ResourceSaveData(int positionX, int positionY, int currentHealth)
      : Position_X(positionX), Position_Y(positionY), CurrentHealth(currentHealth) {}
  int Position_X = 0;
  int Position_Y = 0;
  int CurrentHealth = 0;
  // The interface declares its getters without const, so they cannot be called on a const record;
  // read Position_X and Position_Y directly there.
  int GetPositionX() override { return Position_X; }
  int GetPositionY() override { return Position_Y; }
  // Written out because a defaulted operator would also compare the IGridPosition base, which has
  // no equality, and would therefore be deleted. A new member must be added by hand here and in
  // the records below, or records that differ in it count as equal.
  bool operator==(const ResourceSaveData& o) const {
    return Position_X == o.Position_X && Position_Y == o.Position_Y && CurrentHealth == o.CurrentHealth;
  }
};

struct WorkerSaveData : IGridPosition {
  WorkerSaveData() = default;
  // Bool and int convert into each other silently, so arguments in the wrong order still compile.
  // The address is taken by value and moved into the record.
  WorkerSaveData(std::string address, int positionX, int positionY, bool hasTargetResource,
                 int targetPosition_X, int targetPosition_Y)
      : Address(std::move(address)), Position_X(positionX), Position_Y(positionY),
        HasTargetResource(hasTargetResource), TargetPosition_X(targetPosition_X),
        TargetPosition_Y(targetPosition_Y) {}
  std::string Address;
  int Position_X = 0;
  int Position_Y = 0;
  // Tells a worker aimed at the cell (0, 0), stored as true, 0, 0, from one without a target,
  // stored as false, 0, 0.
  bool HasTargetResource = false;
  int TargetPosition_X = 0;  // (0, 0) without a target
  int TargetPosition_Y = 0;
  // The worker's own cell, not that of its target.
  int GetPositionX() override { return Position_X; }
  int GetPositionY() override { return Position_Y; }
  bool operator==(const WorkerSaveData& o) const {
    // The target coordinates count even without a target, so records of workers without one match
    // when both leave them at the same values.
    return Address == o.Address && Position_X == o.Position_X && Position_Y == o.Position_Y &&
           HasTargetResource == o.HasTargetResource && TargetPosition_X == o.TargetPosition_X &&
           TargetPosition_Y == o.TargetPosition_Y;
  }
};

struct ChestSaveData : IGridPosition {
  ChestSaveData() = default;
  // Note the order: health before state.
  ChestSaveData(int positionX, int positionY, int health, Field::ChestState chestState)
      : Position_X(positionX), Position_Y(positionY), ChestState(chestState), Health(health) {}
  int Position_X = 0;
  int Position_Y = 0;
  Field::ChestState ChestState = Field::ChestState::Idle;
  int Health = 0;
  // Written as null and ignored when read; nothing sets it in the game.
  const std::shared_ptr<const Field::ChestData>& ChestData() const { return _chestData; }
  // The record shares ownership of the data and, through the pointer to const, cannot change it.
  void AddChestData(std::shared_ptr<const Field::ChestData> chestData) { _chestData = std::move(chestData); }
  int GetPositionX() override { return Position_X; }
  int GetPositionY() override { return Position_Y; }
  // The chest data is left out. It is not saved, so a chest that had some would otherwise differ
  // from its own reloaded copy.
  bool operator==(const ChestSaveData& o) const {
    return Position_X == o.Position_X && Position_Y == o.Position_Y && ChestState == o.ChestState &&
           Health == o.Health;
  }

 private:
  std::shared_ptr<const Field::ChestData> _chestData;
};

// A collectable left by a harvest.
struct FieldResourceSaveData : IGridPosition {
  FieldResourceSaveData() = default;
  // Amount and type are separate arguments, the resource type comes last. Coordinates and amount
  // are all ints, so the compiler does not notice when they change places.
  FieldResourceSaveData(int positionX, int positionY, BankSpace::CurrencyType currencyType,
                        int currencyAmount, Field::FieldResourceType fieldResourceType)
      : Position_X(positionX), Position_Y(positionY), CurrencyType(currencyType),
        CurrencyAmount(currencyAmount), FieldResourceType(fieldResourceType) {}
  int Position_X = 0;
  int Position_Y = 0;
  // This default and Crop below are what an unfilled record holds; they do not mark a missing
  // value.
  BankSpace::CurrencyType CurrencyType = BankSpace::CurrencyType::Coin;
  int CurrencyAmount = 0;
  Field::FieldResourceType FieldResourceType = Field::FieldResourceType::Crop;
  int GetPositionX() override { return Position_X; }
  int GetPositionY() override { return Position_Y; }
  bool operator==(const FieldResourceSaveData& o) const {
    return Position_X == o.Position_X && Position_Y == o.Position_Y && CurrencyType == o.CurrencyType &&
           CurrencyAmount == o.CurrencyAmount && FieldResourceType == o.FieldResourceType;
  }
};

// Addons stand at authored places: the record names the addon by its data's address.
struct AddonSaveData : IGridPosition {
  AddonSaveData() = default;
  AddonSaveData(std::string address, Field::AddonState addonState, int level)
      : Address(std::move(address)), AddonState(addonState), Level(level) {}
  std::string Address;
  Field::AddonState AddonState = Field::AddonState::Locked;
  int Level = 0;
  // The 0 stands for "no position stored", not for the cell (0, 0), so searching addon records by
  // cell gives no meaningful match.
  int GetPositionX() override { return 0; }
  int GetPositionY() override { return 0; }
  bool operator==(const AddonSaveData& o) const {
    return Address == o.Address && AddonState == o.AddonState && Level == o.Level;
  }
};

struct FieldDroppableSaveData : IGridPosition {
  FieldDroppableSaveData() = default;
  // The address comes last here, while WorkerSaveData and AddonSaveData take it first.
  FieldDroppableSaveData(int positionX, int positionY, std::string address)
      : Position_X(positionX), Position_Y(positionY), Address(std::move(address)) {}
  int Position_X = 0;
  int Position_Y = 0;
  std::string Address;
  int GetPositionX() override { return Position_X; }
  int GetPositionY() override { return Position_Y; }
  bool operator==(const FieldDroppableSaveData& o) const {
    return Position_X == o.Position_X && Position_Y == o.Position_Y && Address == o.Address;
  }
};

struct BoxSaveData : IGridPosition {
  BoxSaveData() = default;
  // The ID comes first: BoxSaveData(7, 2, 5) is box 7 at X 2, Y 5.
  BoxSaveData(int id, int positionX, int positionY) : ID(id), Position_X(positionX), Position_Y(positionY) {}
  int ID = 0;
  int Position_X = 0;
  int Position_Y = 0;
  int GetPositionX() override { return Position_X; }
  int GetPositionY() override { return Position_Y; }
  bool operator==(const BoxSaveData& o) const {
    return ID == o.ID && Position_X == o.Position_X && Position_Y == o.Position_Y;
  }
};

// The level's type is spelled with its full path because the member has the same name, and C++
// does not let a name change its meaning within a class. The leading :: is needed as well: inside
// this struct, FieldSaveData alone means the struct and not the namespace.
struct FieldSaveData {
  ::Tillwright::FieldSaveData::LevelSaveData LevelSaveData;
  std::vector<ResourceSaveData> ResourcesSaveDatas;
  std::vector<WorkerSaveData> WorkerSaveDatas;
  std::vector<ChestSaveData> ChestSaveDatas;
  std::vector<FieldResourceSaveData> FieldResourceSaveDatas;
  std::vector<AddonSaveData> AddonSaveDatas;
  std::vector<FieldDroppableSaveData> FieldDroppableSaveDatas;
  std::vector<BoxSaveData> BoxSaveDatas;
  // Can be defaulted, as there is no base class and the members have their own equality. Vectors
  // compare in order, so the same records in another order make a different field.
  bool operator==(const FieldSaveData&) const = default;
};

// Declared here so that code including this header converts the records through the same
// functions; the tables behind them stay private to the source file.
void to_json(engine::Json& j, const LevelSaveData& r);
void from_json(const engine::Json& j, LevelSaveData& r);
void to_json(engine::Json& j, const ResourceSaveData& r);
void from_json(const engine::Json& j, ResourceSaveData& r);
void to_json(engine::Json& j, const WorkerSaveData& r);
void from_json(const engine::Json& j, WorkerSaveData& r);
void to_json(engine::Json& j, const ChestSaveData& r);
void from_json(const engine::Json& j, ChestSaveData& r);
void to_json(engine::Json& j, const FieldResourceSaveData& r);
void from_json(const engine::Json& j, FieldResourceSaveData& r);
void to_json(engine::Json& j, const AddonSaveData& r);
void from_json(const engine::Json& j, AddonSaveData& r);
void to_json(engine::Json& j, const FieldDroppableSaveData& r);
void from_json(const engine::Json& j, FieldDroppableSaveData& r);
void to_json(engine::Json& j, const BoxSaveData& r);
void from_json(const engine::Json& j, BoxSaveData& r);
void to_json(engine::Json& j, const FieldSaveData& r);
void from_json(const engine::Json& j, FieldSaveData& r);

}  // namespace Tillwright::FieldSaveData
