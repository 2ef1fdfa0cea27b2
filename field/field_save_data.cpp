#include "field/field_save_data.h"

#include "core/save_json.h"
#include "core/save_text.h"

namespace Tillwright::FieldSaveData {

using Save::Json;
using Save::ReadMember;

// Without its level a field record would send the player back to the first level: damage, and
// the previous file is read instead. The lists may be missing (a level started afresh, an older
// build); a level left with nothing to win starts afresh (the field manager).
[[maybe_unused]] const bool kFieldRules = Save::AddRecordRules(
    "FieldSaveData", {{"LevelSaveData", Save::MemberKind::Object},
                      {"LevelSaveData/LevelID", Save::MemberKind::Count}});

namespace {
// Something that is not an object is no record: a list drops it rather than keeping a record
// of defaults (which would name the cell (0, 0)).
void RequireObject(const Json& j, const char* record) {
  if (!j.is_object()) throw Json::type_error::create(302, std::string(record) + ": an object expected", &j);
}
}  // namespace

void to_json(Json& j, const LevelSaveData& r) {
  j = Json::object();
  j["LevelID"] = r.LevelID;
  j["CurrentBoxID"] = r.CurrentBoxID;
  if (r.Fresh) j["Fresh"] = true;
}

void from_json(const Json& j, LevelSaveData& r) {
  RequireObject(j, "LevelSaveData");
  r = LevelSaveData{};
  ReadMember(j, "LevelSaveData", "LevelID", r.LevelID);
  ReadMember(j, "LevelSaveData", "CurrentBoxID", r.CurrentBoxID);
  if (j.contains("Fresh")) ReadMember(j, "LevelSaveData", "Fresh", r.Fresh);
}

void to_json(Json& j, const ResourceSaveData& r) {
  j = Json::object();
  j["Position_X"] = r.Position_X;
  j["Position_Y"] = r.Position_Y;
  j["CurrentHealth"] = r.CurrentHealth;
}

void from_json(const Json& j, ResourceSaveData& r) {
  RequireObject(j, "ResourceSaveData");
  r = ResourceSaveData{};
  ReadMember(j, "ResourceSaveData", "Position_X", r.Position_X);
  ReadMember(j, "ResourceSaveData", "Position_Y", r.Position_Y);
  ReadMember(j, "ResourceSaveData", "CurrentHealth", r.CurrentHealth);
}

void to_json(Json& j, const WorkerSaveData& r) {
  j = Json::object();
  j["Address"] = r.Address;
  j["Position_X"] = r.Position_X;
  j["Position_Y"] = r.Position_Y;
  j["HasTargetResource"] = r.HasTargetResource;
  j["TargetPosition_X"] = r.TargetPosition_X;
  j["TargetPosition_Y"] = r.TargetPosition_Y;
}

void from_json(const Json& j, WorkerSaveData& r) {
  RequireObject(j, "WorkerSaveData");
  r = WorkerSaveData{};
  ReadMember(j, "WorkerSaveData", "Address", r.Address);
  ReadMember(j, "WorkerSaveData", "Position_X", r.Position_X);
  ReadMember(j, "WorkerSaveData", "Position_Y", r.Position_Y);
  ReadMember(j, "WorkerSaveData", "HasTargetResource", r.HasTargetResource);
  ReadMember(j, "WorkerSaveData", "TargetPosition_X", r.TargetPosition_X);
  ReadMember(j, "WorkerSaveData", "TargetPosition_Y", r.TargetPosition_Y);
}

void to_json(Json& j, const ChestSaveData& r) {
  j = Json::object();
  j["Position_X"] = r.Position_X;
  j["Position_Y"] = r.Position_Y;
  j["ChestState"] = static_cast<int>(r.ChestState);
  j["Health"] = r.Health;
  j["ChestData"] = nullptr;
}

void from_json(const Json& j, ChestSaveData& r) {
  RequireObject(j, "ChestSaveData");
  r = ChestSaveData{};
  ReadMember(j, "ChestSaveData", "Position_X", r.Position_X);
  ReadMember(j, "ChestSaveData", "Position_Y", r.Position_Y);
  ReadMember(j, "ChestSaveData", "ChestState", r.ChestState);
  ReadMember(j, "ChestSaveData", "Health", r.Health);
}

void to_json(Json& j, const FieldResourceSaveData& r) {
  j = Json::object();
  j["Position_X"] = r.Position_X;
  j["Position_Y"] = r.Position_Y;
  j["CurrencyType"] = static_cast<int>(r.CurrencyType);
  j["CurrencyAmount"] = r.CurrencyAmount;
  j["FieldResourceType"] = static_cast<int>(r.FieldResourceType);
}

void from_json(const Json& j, FieldResourceSaveData& r) {
  RequireObject(j, "FieldResourceSaveData");
  r = FieldResourceSaveData{};
  ReadMember(j, "FieldResourceSaveData", "Position_X", r.Position_X);
  ReadMember(j, "FieldResourceSaveData", "Position_Y", r.Position_Y);
  ReadMember(j, "FieldResourceSaveData", "CurrencyType", r.CurrencyType);
  ReadMember(j, "FieldResourceSaveData", "CurrencyAmount", r.CurrencyAmount);
  ReadMember(j, "FieldResourceSaveData", "FieldResourceType", r.FieldResourceType);
}

void to_json(Json& j, const AddonSaveData& r) {
  j = Json::object();
  j["Address"] = r.Address;
  j["AddonState"] = static_cast<int>(r.AddonState);
  j["Level"] = r.Level;
}

void from_json(const Json& j, AddonSaveData& r) {
  RequireObject(j, "AddonSaveData");
  r = AddonSaveData{};
  ReadMember(j, "AddonSaveData", "Address", r.Address);
  ReadMember(j, "AddonSaveData", "AddonState", r.AddonState);
  ReadMember(j, "AddonSaveData", "Level", r.Level);
}

void to_json(Json& j, const FieldDroppableSaveData& r) {
  j = Json::object();
  j["Position_X"] = r.Position_X;
  j["Position_Y"] = r.Position_Y;
  j["Address"] = r.Address;
}

void from_json(const Json& j, FieldDroppableSaveData& r) {
  RequireObject(j, "FieldDroppableSaveData");
  r = FieldDroppableSaveData{};
  ReadMember(j, "FieldDroppableSaveData", "Position_X", r.Position_X);
  ReadMember(j, "FieldDroppableSaveData", "Position_Y", r.Position_Y);
  ReadMember(j, "FieldDroppableSaveData", "Address", r.Address);
}

void to_json(Json& j, const BoxSaveData& r) {
  j = Json::object();
  j["ID"] = r.ID;
  j["Position_X"] = r.Position_X;
  j["Position_Y"] = r.Position_Y;
}

void from_json(const Json& j, BoxSaveData& r) {
  RequireObject(j, "BoxSaveData");
  r = BoxSaveData{};
  ReadMember(j, "BoxSaveData", "ID", r.ID);
  ReadMember(j, "BoxSaveData", "Position_X", r.Position_X);
  ReadMember(j, "BoxSaveData", "Position_Y", r.Position_Y);
}

void to_json(Json& j, const FieldSaveData& r) {
  j = Json::object();
  j["LevelSaveData"] = r.LevelSaveData;
  j["ResourcesSaveDatas"] = r.ResourcesSaveDatas;
  j["WorkerSaveDatas"] = r.WorkerSaveDatas;
  j["ChestSaveDatas"] = r.ChestSaveDatas;
  j["FieldResourceSaveDatas"] = r.FieldResourceSaveDatas;
  j["AddonSaveDatas"] = r.AddonSaveDatas;
  j["FieldDroppableSaveDatas"] = r.FieldDroppableSaveDatas;
  j["BoxSaveDatas"] = r.BoxSaveDatas;
}

void from_json(const Json& j, FieldSaveData& r) {
  RequireObject(j, "FieldSaveData");
  r = FieldSaveData{};
  ReadMember(j, "FieldSaveData", "LevelSaveData", r.LevelSaveData);
  ReadMember(j, "FieldSaveData", "ResourcesSaveDatas", r.ResourcesSaveDatas);
  ReadMember(j, "FieldSaveData", "WorkerSaveDatas", r.WorkerSaveDatas);
  ReadMember(j, "FieldSaveData", "ChestSaveDatas", r.ChestSaveDatas);
  ReadMember(j, "FieldSaveData", "FieldResourceSaveDatas", r.FieldResourceSaveDatas);
  ReadMember(j, "FieldSaveData", "AddonSaveDatas", r.AddonSaveDatas);
  ReadMember(j, "FieldSaveData", "FieldDroppableSaveDatas", r.FieldDroppableSaveDatas);
  ReadMember(j, "FieldSaveData", "BoxSaveDatas", r.BoxSaveDatas);
}

}  // namespace Tillwright::FieldSaveData
