#pragma once
// The story's save record, under "StorySaveData": which chapters have been told.
#include <vector>

#include "engine/json.h"

namespace Tillwright::FieldSaveData {

struct ChapterSaveData {
  int ChapterID = 0;
  bool IsTriggered = false;
  bool operator==(const ChapterSaveData&) const = default;
};

struct StorySaveData {
  std::vector<ChapterSaveData> ChapterSaveDatas;
  bool operator==(const StorySaveData&) const = default;
};

void to_json(engine::Json& j, const ChapterSaveData& r);
void from_json(const engine::Json& j, ChapterSaveData& r);
void to_json(engine::Json& j, const StorySaveData& r);
void from_json(const engine::Json& j, StorySaveData& r);

}  // namespace Tillwright::FieldSaveData
