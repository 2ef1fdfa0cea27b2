#pragma once
// The farm's configured data: what a building is called, what it takes to buy, which skins it
// offers and what its models produce. The values are authored content (content/scenes/farm.json
// and data/farm/skins); the game never writes them, except a skin's State.
#include <memory>
#include <string>
#include <vector>

#include "core/currency.h"
#include "farm/farm_enums.h"

namespace Core {

// A record that fills itself from one row of a text table, already split into fields.
class IConfigData {
 public:
  virtual ~IConfigData() = default;
  // False when the row does not make a record (too few columns, an unknown name, a bad number).
  virtual bool ParseData(const std::vector<std::string>& fields) = 0;
};

}  // namespace Core

namespace Farm {

class BuildingData {
 public:
  std::string Address;     // where this asset is registered
  std::string BuildingID;  // the building's tag, unique on the farm
  std::string BuildingName;  // key in the BuildingNames table
  // Coins the player must hold before the building can be bought; a gate, never charged.
  BankSpace::CurrencyAmount TargetResource{BankSpace::CurrencyType::Coin, 0};
  std::shared_ptr<BuildingSkinData> LockedSkinData;
  std::vector<std::shared_ptr<BuildingSkinData>> BuildingSkinDatas;  // in the skin popup's order
};

class BuildingProductionData {
 public:
  std::string Address;
  float ProductionTime = 60;  // seconds of one cycle
  BankSpace::CurrencyAmount ProductionAmount{BankSpace::CurrencyType::Egg, 1};
  BankSpace::CurrencyAmount FinishProductionCost{BankSpace::CurrencyType::Diamond, 1};
};

// A building as a table row: ID, name, unlock currency, unlock amount, locked skin, skins
// (";"-separated).
class FarmBuildingData : public ::Core::IConfigData {
 public:
  std::string BuildingID;
  std::string BuildingName;
  BankSpace::CurrencyAmount UnlockCost;
  std::string LockedSkinID;
  std::vector<std::string> AvailableSkinDataIDs;

  bool ParseData(const std::vector<std::string>& fields) override;
};

// A skin as a table row: building, skin ID, name, model, locked icon, unlocked icon, unlock
// currency, unlock amount, state.
class FarmBuildingSkinData : public ::Core::IConfigData {
 public:
  std::string BuildingID;
  std::string SkinID;
  std::string SkinName;
  std::string ModelAddress;
  std::string IconLockedAddress;
  std::string IconUnlockedAddress;
  BankSpace::CurrencyAmount UnlockCost;
  BuildingSkinState State = BuildingSkinState::Locked;

  bool ParseData(const std::vector<std::string>& fields) override;
};

// A currency name and an amount column; the amount must be a signed 16-bit integer written
// in decimal with nothing around it.
bool ParseCurrencyColumns(const std::string& currency, const std::string& amount, BankSpace::CurrencyAmount& out);

}  // namespace Farm
