#include "farm/farm_save_data.h"

#include "core/save_json.h"

namespace Tillwright::FieldSaveData {

using Save::Json;
using Save::ReadMember;

namespace {
// A list element that is not an object is dropped, not read as a record of defaults.
void RequireObject(const Json& j, const char* record) {
  if (!j.is_object()) throw Json::type_error::create(302, std::string(record) + ": an object expected", &j);
}
}  // namespace

void to_json(Json& j, const FarmBuildingSkinSaveData& r) {
  j = Json::object();
  j["Addressable"] = r.Addressable();
  j["State"] = static_cast<int>(r.State());
}

void from_json(const Json& j, FarmBuildingSkinSaveData& r) {
  RequireObject(j, "FarmBuildingSkinSaveData");
  std::string addressable;
  Farm::BuildingSkinState state = Farm::BuildingSkinState::Locked;
  ReadMember(j, "FarmBuildingSkinSaveData", "Addressable", addressable);
  ReadMember(j, "FarmBuildingSkinSaveData", "State", state);
  if (!Core::EnumIsNamed(state)) state = Farm::BuildingSkinState::Locked;
  r = FarmBuildingSkinSaveData(std::move(addressable), state);
}

void to_json(Json& j, const LitterSaveData& r) {
  j = Json::object();
  j["Identifier"] = r.Identifier;
  j["LitterState"] = static_cast<int>(r.LitterState);
}

void from_json(const Json& j, LitterSaveData& r) {
  RequireObject(j, "LitterSaveData");
  r = LitterSaveData{};
  ReadMember(j, "LitterSaveData", "Identifier", r.Identifier);
  ReadMember(j, "LitterSaveData", "LitterState", r.LitterState);
  if (!Core::EnumIsNamed(r.LitterState)) r.LitterState = Farm::LitterState::Locked;
}

}  // namespace Tillwright::FieldSaveData

namespace Farm {

using Tillwright::Save::Json;
using Tillwright::Save::ReadMember;

namespace {
void RequireObject(const Json& j, const char* record) {
  if (!j.is_object()) throw Json::type_error::create(302, std::string(record) + ": an object expected", &j);
}
}  // namespace

void to_json(Json& j, const FarmBuildingSaveData& r) {
  j = Json::object();
  j["FarmBuildingID"] = r.FarmBuildingID;
  j["FarmModelPrefabAddress"] = r.FarmModelPrefabAddress;
  j["FarmBuildingState"] = static_cast<int>(r.FarmBuildingState);
  j["BuildingSkinDataAddress"] = r.BuildingSkinDataAddress;
  j["HasProduction"] = r.HasProduction;
  j["FarmProductionState"] = static_cast<int>(r.FarmProductionState);
  j["Countdown"] = r.Countdown;
  if (r.UnlockedLitter) j["UnlockedLitter"] = *r.UnlockedLitter;
  else j["UnlockedLitter"] = nullptr;
}

void from_json(const Json& j, FarmBuildingSaveData& r) {
  RequireObject(j, "FarmBuildingSaveData");
  r = FarmBuildingSaveData{};
  const char* rec = "FarmBuildingSaveData";
  ReadMember(j, rec, "FarmBuildingID", r.FarmBuildingID);
  ReadMember(j, rec, "FarmModelPrefabAddress", r.FarmModelPrefabAddress);
  ReadMember(j, rec, "FarmBuildingState", r.FarmBuildingState);
  if (!Tillwright::Core::EnumIsNamed(r.FarmBuildingState)) r.FarmBuildingState = FarmBuildingState::NotAvailable;
  ReadMember(j, rec, "BuildingSkinDataAddress", r.BuildingSkinDataAddress);
  ReadMember(j, rec, "HasProduction", r.HasProduction);
  ReadMember(j, rec, "FarmProductionState", r.FarmProductionState);
  if (!Tillwright::Core::EnumIsNamed(r.FarmProductionState)) r.FarmProductionState = FarmProductionState::Idle;
  ReadMember(j, rec, "Countdown", r.Countdown);
  auto it = j.find("UnlockedLitter");
  if (it != j.end() && !it->is_null()) {
    std::vector<std::string> litter;
    ReadMember(j, rec, "UnlockedLitter", litter);
    r.UnlockedLitter = std::move(litter);
  }
}

void to_json(Json& j, const FarmProductionSaveData& r) {
  j = Json::object();
  j["FarmProductionState"] = static_cast<int>(r.FarmProductionState);
  j["Countdown"] = r.Countdown;
}

void from_json(const Json& j, FarmProductionSaveData& r) {
  RequireObject(j, "FarmProductionSaveData");
  r = FarmProductionSaveData{};
  ReadMember(j, "FarmProductionSaveData", "FarmProductionState", r.FarmProductionState);
  ReadMember(j, "FarmProductionSaveData", "Countdown", r.Countdown);
}

void to_json(Json& j, const FarmObjectSaveData& r) {
  j = Json::object();
  j["Identifier"] = r.Identifier;
  j["ObjectState"] = static_cast<int>(r.ObjectState);
  j["CurrentBlockerDuration"] = r.CurrentBlockerDuration;
}

void from_json(const Json& j, FarmObjectSaveData& r) {
  RequireObject(j, "FarmObjectSaveData");
  r = FarmObjectSaveData{};
  ReadMember(j, "FarmObjectSaveData", "Identifier", r.Identifier);
  ReadMember(j, "FarmObjectSaveData", "ObjectState", r.ObjectState);
  if (!Tillwright::Core::EnumIsNamed(r.ObjectState)) r.ObjectState = FarmObjectState::Inactive;
  ReadMember(j, "FarmObjectSaveData", "CurrentBlockerDuration", r.CurrentBlockerDuration);
  if (!(r.CurrentBlockerDuration >= 0)) r.CurrentBlockerDuration = 0;
}

void to_json(Json& j, const FarmManagerSaveData& r) {
  j = Json::object();
  j["FarmBuildingSaveDatas"] = r.FarmBuildingSaveDatas;
  if (r.FarmProductionSaveDatas) j["FarmProductionSaveDatas"] = *r.FarmProductionSaveDatas;
  else j["FarmProductionSaveDatas"] = nullptr;
  j["FarmBuildingSkinDatas"] = r.FarmBuildingSkinDatas;
  j["LitterSaveDatas"] = r.LitterSaveDatas;
  if (r.FarmObjectSaveDatas) j["FarmObjectSaveDatas"] = *r.FarmObjectSaveDatas;
}

void from_json(const Json& j, FarmManagerSaveData& r) {
  RequireObject(j, "FarmManagerSaveData");
  r = FarmManagerSaveData{};
  const char* rec = "FarmManagerSaveData";
  ReadMember(j, rec, "FarmBuildingSaveDatas", r.FarmBuildingSaveDatas);
  ReadMember(j, rec, "FarmBuildingSkinDatas", r.FarmBuildingSkinDatas);
  ReadMember(j, rec, "LitterSaveDatas", r.LitterSaveDatas);
  if (auto it = j.find("FarmObjectSaveDatas"); it != j.end() && !it->is_null()) {
    std::vector<FarmObjectSaveData> objects;
    ReadMember(j, rec, "FarmObjectSaveDatas", objects);
    r.FarmObjectSaveDatas = std::move(objects);
  }
}

}  // namespace Farm
