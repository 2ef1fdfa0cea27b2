#pragma once
// A story chapter and what tells it to play.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tillwright::Story {

class BaseChapterTrigger {
 public:
  virtual ~BaseChapterTrigger() = default;
};

// The field level with this ID is finished.
class LevelTrigger : public BaseChapterTrigger {
 public:
  explicit LevelTrigger(int levelID) : LevelID(levelID) {}
  int LevelID;
};

// An available, not yet bought farm building with this ID is clicked.
class BuildingFirstSelectTrigger : public BaseChapterTrigger {
 public:
  explicit BuildingFirstSelectTrigger(std::string buildingName) : BuildingName(std::move(buildingName)) {}
  std::string BuildingName;
};

// A skin is chosen or bought for the farm building with this ID.
class BuildingSkinSelectedTrigger : public BaseChapterTrigger {
 public:
  explicit BuildingSkinSelectedTrigger(std::string buildingName) : BuildingName(std::move(buildingName)) {}
  std::string BuildingName;
};

// A chapter script as loaded: where it was read from and its text, in the language of the
// moment it loaded; and the same script in every language it exists in, so a chapter is told
// in the language the player has chosen since.
struct ChapterTextAsset {
  struct Translation {
    std::string name;
    std::string text;
  };
  std::string name;
  std::string text;
  std::map<std::string, Translation> translations;  // by language code

  // The script in `language`; as loaded when there is none in it.
  Translation In(const std::string& language) const {
    auto it = translations.find(language);
    return it != translations.end() ? it->second : Translation{name, text};
  }
};

struct ChapterData {
  ChapterData(int id, std::shared_ptr<const ChapterTextAsset> script, std::shared_ptr<BaseChapterTrigger> trigger)
      : ChapterID(id), ChapterTextAsset(std::move(script)), BaseChapterTrigger(std::move(trigger)) {}
  int ChapterID;
  std::shared_ptr<const Story::ChapterTextAsset> ChapterTextAsset;  // null when it failed to load
  std::shared_ptr<Story::BaseChapterTrigger> BaseChapterTrigger;    // null for an unknown kind
  bool IsTriggered = false;
};

// One line of the chapter trigger list:
//   <chapter ID>,<script address>,<LevelTrigger|BuildingFirstSelectTrigger|BuildingSkinSelectedTrigger>,<parameter>
struct ChapterTriggerLine {
  int chapterID = 0;
  std::string scriptAddress;
  std::shared_ptr<BaseChapterTrigger> trigger;  // null for an unknown kind
  std::string kind;                             // as written, carriage returns removed
};

// Null with `error` set when the line is short or a number does not parse; an unknown kind is
// no error here (the chapter simply never matches).
std::unique_ptr<ChapterTriggerLine> ParseChapterTrigger(const std::vector<std::string>& fields, std::string* error);
// The same for one line of text.
std::unique_ptr<ChapterTriggerLine> ParseChapterTriggerLine(std::string_view line, std::string* error);

// A decimal in the signed 16-bit range with optional white space (a carriage return included)
// around it.
bool ParseShortInt(std::string_view text, int& out);

// "LevelTrigger 3", "BuildingFirstSelectTrigger Barn", "none": how the driver and logs name it.
std::string DescribeTrigger(const BaseChapterTrigger* trigger);

}  // namespace Tillwright::Story
