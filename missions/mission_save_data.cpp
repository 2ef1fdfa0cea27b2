#include "missions/mission_save_data.h"

#include "core/save_json.h"

namespace Tillwright::MissionSystem {

using Save::Json;
using Save::ReadMember;

void to_json(Json& j, const MissionItemSaveData& r) {
  j = Json::object();
  j["TargetCurrency"] = r.TargetCurrency;
  j["TargetAmount"] = r.TargetAmount;
}

void from_json(const Json& j, MissionItemSaveData& r) {
  r = MissionItemSaveData{};
  r.TargetCurrency = -1;  // an item without a readable currency is dropped on loading
  ReadMember(j, "MissionItemSaveData", "TargetCurrency", r.TargetCurrency);
  ReadMember(j, "MissionItemSaveData", "TargetAmount", r.TargetAmount);
}

}  // namespace Tillwright::MissionSystem

namespace Tillwright::Mission {

using Save::Json;
using Save::ReadMember;

void to_json(Json& j, const MissionSaveData& r) {
  j = Json::object();
  j["MissionItemSaveDatas"] = r.MissionItemSaveDatas;
  j["Reward_Type"] = r.Reward_Type;
  j["Reward_Amount"] = r.Reward_Amount;
  j["MissionState"] = r.MissionState;
}

void from_json(const Json& j, MissionSaveData& r) {
  r = MissionSaveData{};
  ReadMember(j, "MissionSaveData", "MissionItemSaveDatas", r.MissionItemSaveDatas);
  ReadMember(j, "MissionSaveData", "Reward_Type", r.Reward_Type);
  ReadMember(j, "MissionSaveData", "Reward_Amount", r.Reward_Amount);
  ReadMember(j, "MissionSaveData", "MissionState", r.MissionState);
}

void to_json(Json& j, const MissionManagerSaveData& r) {
  j = Json::object();
  j["MissionSaveDatas"] = r.MissionSaveDatas;
  j["LastAddedMissionFromArchive"] = r.LastAddedMissionFromArchive;
}

void from_json(const Json& j, MissionManagerSaveData& r) {
  r = MissionManagerSaveData{};
  ReadMember(j, "MissionManagerSaveData", "MissionSaveDatas", r.MissionSaveDatas);
  ReadMember(j, "MissionManagerSaveData", "LastAddedMissionFromArchive", r.LastAddedMissionFromArchive);
}

}  // namespace Tillwright::Mission
