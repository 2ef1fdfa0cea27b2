/*
 * Converts the mission records to and from JSON through tables that pair a key with a struct
 * member. The records nest: the manager's holds missions and each mission holds its items, so
 * converting the outer one relies on the conversions of the inner ones. Each pair of functions
 * stands in the namespace of its struct, where argument-dependent lookup finds it. The key strings
 * are the stored format, so renaming one would cut it off from existing saves.
 */
#include "missions/mission_save_data.h"

#include "core/save_record.h"

namespace Tillwright::MissionSystem {

using Save::Json;

namespace {
const auto kMissionItemSaveData = Save::Record<MissionItemSaveData>(
    "MissionItemSaveData", Save::Member("TargetCurrency", &MissionItemSaveData::TargetCurrency),
    Save::Member("TargetAmount", &MissionItemSaveData::TargetAmount));
}  // namespace

void to_json(Json& j, const MissionItemSaveData& r) { Save::WriteRecord(j, r, kMissionItemSaveData); }
void from_json(const Json& j, MissionItemSaveData& r) {
  // The struct's own default of 0 could not be told from a stored 0, so reading starts from a
  // separate record.
  MissionItemSaveData start;
  start.TargetCurrency = -1;  // an item without a readable currency is dropped on loading
  Save::ReadRecord(j, r, kMissionItemSaveData, start);
}

}  // namespace Tillwright::MissionSystem

namespace Tillwright::Mission {

using Save::Json;

namespace {
const auto kMissionSaveData = Save::Record<MissionSaveData>(
    "MissionSaveData", Save::Member("MissionItemSaveDatas", &MissionSaveData::MissionItemSaveDatas),
    Save::Member("Reward_Type", &MissionSaveData::Reward_Type),
    Save::Member("Reward_Amount", &MissionSaveData::Reward_Amount),
    Save::Member("MissionState", &MissionSaveData::MissionState));
const auto kMissionManagerSaveData = Save::Record<MissionManagerSaveData>(
    "MissionManagerSaveData", Save::Member("MissionSaveDatas", &MissionManagerSaveData::MissionSaveDatas),
    Save::Member("LastAddedMissionFromArchive", &MissionManagerSaveData::LastAddedMissionFromArchive));
}  // namespace

void to_json(Json& j, const MissionSaveData& r) { Save::WriteRecord(j, r, kMissionSaveData); }
void from_json(const Json& j, MissionSaveData& r) { Save::ReadRecord(j, r, kMissionSaveData); }
void to_json(Json& j, const MissionManagerSaveData& r) { Save::WriteRecord(j, r, kMissionManagerSaveData); }
void from_json(const Json& j, MissionManagerSaveData& r) { Save::ReadRecord(j, r, kMissionManagerSaveData); }

}  // namespace Tillwright::Mission
