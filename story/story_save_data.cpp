/*
 * Maps the story's save structs to and from JSON through two record descriptions, one for a
 * chapter's flag and one for the list of them.
 */
#include "story/story_save_data.h"

#include "core/save_record.h"

namespace Tillwright::FieldSaveData {

using Save::Json;

namespace {
// The quoted names are the keys in the save, so changing one would leave existing saves unread for
// that member.
const auto kChapterSaveData = Save::Record<ChapterSaveData>(
    "ChapterSaveData", Save::Member("ChapterID", &ChapterSaveData::ChapterID),
    Save::Member("IsTriggered", &ChapterSaveData::IsTriggered));
const auto kStorySaveData =
    Save::Record<StorySaveData>("StorySaveData", Save::Member("ChapterSaveDatas", &StorySaveData::ChapterSaveDatas));
}  // namespace

void to_json(Json& j, const ChapterSaveData& r) { Save::WriteRecord(j, r, kChapterSaveData); }
// The throw comes before anything is read, leaving `r` untouched.
void from_json(const Json& j, ChapterSaveData& r) {
  // A chapter entry without its ID means nothing; let the list reader drop it.
  if (!j.is_object() || !j.contains("ChapterID")) throw engine::Json::other_error::create(501, "no ChapterID", &j);
  Save::ReadRecord(j, r, kChapterSaveData);
}
void to_json(Json& j, const StorySaveData& r) { Save::WriteRecord(j, r, kStorySaveData); }
void from_json(const Json& j, StorySaveData& r) { Save::ReadRecord(j, r, kStorySaveData); }

}  // namespace Tillwright::FieldSaveData
