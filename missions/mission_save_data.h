#pragma once
// The missions' save record, under "MissionSaveData": the board's missions (targets, reward,
// state) and how far the mission file has been handed out. Current amounts are not saved;
// they are read from the bank again on loading.
#include <cstdint>
#include <vector>

#include "engine/json.h"

namespace Tillwright::MissionSystem {

struct MissionItemSaveData {
  int TargetCurrency = 0;  // CurrencyType
  int32_t TargetAmount = 0;
  bool operator==(const MissionItemSaveData&) const = default;
};

void to_json(engine::Json& j, const MissionItemSaveData& r);
void from_json(const engine::Json& j, MissionItemSaveData& r);

}  // namespace Tillwright::MissionSystem

namespace Tillwright::Mission {

struct MissionSaveData {
  std::vector<MissionSystem::MissionItemSaveData> MissionItemSaveDatas;
  int Reward_Type = 0;  // CurrencyType
  int32_t Reward_Amount = 0;
  int MissionState = 0;  // MissionSystem::MissionState
  bool operator==(const MissionSaveData&) const = default;
};

struct MissionManagerSaveData {
  std::vector<MissionSaveData> MissionSaveDatas;
  int LastAddedMissionFromArchive = 0;
  bool operator==(const MissionManagerSaveData&) const = default;
};

void to_json(engine::Json& j, const MissionSaveData& r);
void from_json(const engine::Json& j, MissionSaveData& r);
void to_json(engine::Json& j, const MissionManagerSaveData& r);
void from_json(const engine::Json& j, MissionManagerSaveData& r);

}  // namespace Tillwright::Mission
