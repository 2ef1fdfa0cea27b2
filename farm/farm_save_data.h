#pragma once
// The farm's save record, written under "FarmSaveData" before every save. Member names and
// order are the save file's format: keep them stable. Enumerations are written as integers.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/json.h"

#include "farm/farm_enums.h"

namespace Tillwright::FieldSaveData {

// A skin's state by its address. Both members are set by the constructor only.
class FarmBuildingSkinSaveData {
 public:
  FarmBuildingSkinSaveData() = default;
  FarmBuildingSkinSaveData(std::string addressable, Farm::BuildingSkinState state)
      : Addressable_(std::move(addressable)), State_(state) {}
  const std::string& Addressable() const { return Addressable_; }
  Farm::BuildingSkinState State() const { return State_; }
  bool operator==(const FarmBuildingSkinSaveData&) const = default;

 private:
  std::string Addressable_;
  Farm::BuildingSkinState State_ = Farm::BuildingSkinState::Locked;
};

struct LitterSaveData {
  LitterSaveData() = default;
  LitterSaveData(std::string identifier, Farm::LitterState litterState)
      : Identifier(std::move(identifier)), LitterState(litterState) {}
  std::string Identifier;
  Farm::LitterState LitterState = Farm::LitterState::Locked;
  bool operator==(const LitterSaveData&) const = default;
};

void to_json(engine::Json& j, const FarmBuildingSkinSaveData& r);
void from_json(const engine::Json& j, FarmBuildingSkinSaveData& r);
void to_json(engine::Json& j, const LitterSaveData& r);
void from_json(const engine::Json& j, LitterSaveData& r);

}  // namespace Tillwright::FieldSaveData

namespace Farm {

struct FarmBuildingSaveData {
  FarmBuildingSaveData() = default;
  FarmBuildingSaveData(std::string farmBuildingID, std::string buildingSkinDataAddress,
                       std::string farmModelPrefabAddress, FarmBuildingState farmBuildingState, bool hasProduction,
                       FarmProductionState farmProductionState, float countdown,
                       std::optional<std::vector<std::string>> unlockedLitter)
      : FarmBuildingID(std::move(farmBuildingID)),
        FarmModelPrefabAddress(std::move(farmModelPrefabAddress)),
        FarmBuildingState(farmBuildingState),
        BuildingSkinDataAddress(std::move(buildingSkinDataAddress)),
        HasProduction(hasProduction),
        FarmProductionState(farmProductionState),
        Countdown(countdown),
        UnlockedLitter(std::move(unlockedLitter)) {}
  std::string FarmBuildingID;
  std::string FarmModelPrefabAddress;
  Farm::FarmBuildingState FarmBuildingState = Farm::FarmBuildingState::NotAvailable;
  std::string BuildingSkinDataAddress;
  bool HasProduction = false;
  Farm::FarmProductionState FarmProductionState = Farm::FarmProductionState::Idle;
  float Countdown = -1;  // seconds elapsed in the running cycle; -1 without production
  std::optional<std::vector<std::string>> UnlockedLitter;  // null for a building never set up
  bool operator==(const FarmBuildingSaveData&) const = default;
};

// Declared for the record's second member, which the farm writes as null.
struct FarmProductionSaveData {
  FarmProductionSaveData() = default;
  FarmProductionSaveData(Farm::FarmProductionState farmProductionState, float countdown)
      : FarmProductionState(farmProductionState), Countdown(countdown) {}
  Farm::FarmProductionState FarmProductionState = Farm::FarmProductionState::Idle;
  float Countdown = 0;
  bool operator==(const FarmProductionSaveData&) const = default;
};

// A blocked farm object (fog, a fallen tree) by its place in the scene.
struct FarmObjectSaveData {
  std::string Identifier;
  Farm::FarmObjectState ObjectState = Farm::FarmObjectState::Inactive;
  double CurrentBlockerDuration = 0;
  bool operator==(const FarmObjectSaveData&) const = default;
};

struct FarmManagerSaveData {
  std::vector<FarmBuildingSaveData> FarmBuildingSaveDatas;
  std::optional<std::vector<FarmProductionSaveData>> FarmProductionSaveDatas;  // always null
  std::vector<Tillwright::FieldSaveData::FarmBuildingSkinSaveData> FarmBuildingSkinDatas;
  std::vector<Tillwright::FieldSaveData::LitterSaveData> LitterSaveDatas;
  // Absent in saves from before blocked objects were kept: they then start as the scene has them.
  std::optional<std::vector<FarmObjectSaveData>> FarmObjectSaveDatas;
  bool operator==(const FarmManagerSaveData&) const = default;
};

void to_json(engine::Json& j, const FarmBuildingSaveData& r);
void from_json(const engine::Json& j, FarmBuildingSaveData& r);
void to_json(engine::Json& j, const FarmProductionSaveData& r);
void from_json(const engine::Json& j, FarmProductionSaveData& r);
void to_json(engine::Json& j, const FarmObjectSaveData& r);
void from_json(const engine::Json& j, FarmObjectSaveData& r);
void to_json(engine::Json& j, const FarmManagerSaveData& r);
void from_json(const engine::Json& j, FarmManagerSaveData& r);

}  // namespace Farm
