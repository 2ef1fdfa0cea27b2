#pragma once
// The story's save record, under "StorySaveData": which chapters have been told.
#include <vector>

#include <nlohmann/json_fwd.hpp>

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

void to_json(nlohmann::ordered_json& j, const ChapterSaveData& r);
void from_json(const nlohmann::ordered_json& j, ChapterSaveData& r);
void to_json(nlohmann::ordered_json& j, const StorySaveData& r);
void from_json(const nlohmann::ordered_json& j, StorySaveData& r);

}  // namespace Tillwright::FieldSaveData
