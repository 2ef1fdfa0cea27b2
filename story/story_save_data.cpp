#include "story/story_save_data.h"

#include "core/save_json.h"

namespace Tillwright::FieldSaveData {

using Save::Json;
using Save::ReadMember;

void to_json(Json& j, const ChapterSaveData& r) {
  j = Json::object();
  j["ChapterID"] = r.ChapterID;
  j["IsTriggered"] = r.IsTriggered;
}

void from_json(const Json& j, ChapterSaveData& r) {
  r = ChapterSaveData{};
  // A chapter entry without its ID means nothing; let the list reader drop it.
  if (!j.is_object() || !j.contains("ChapterID")) throw nlohmann::json::other_error::create(501, "no ChapterID", &j);
  ReadMember(j, "ChapterSaveData", "ChapterID", r.ChapterID);
  ReadMember(j, "ChapterSaveData", "IsTriggered", r.IsTriggered);
}

void to_json(Json& j, const StorySaveData& r) {
  j = Json::object();
  j["ChapterSaveDatas"] = r.ChapterSaveDatas;
}

void from_json(const Json& j, StorySaveData& r) {
  r = StorySaveData{};
  ReadMember(j, "StorySaveData", "ChapterSaveDatas", r.ChapterSaveDatas);
}

}  // namespace Tillwright::FieldSaveData
