#pragma once
// The story's content: the characters (content/story/characters.json), the chapter trigger
// list (content/story/ChapterTriggerList.csv) and the chapter scripts, one folder per
// language (content/story/<lang>/<name>.csv, at the address "story/<name>"; a script missing
// in the current language is read in English).
#include <functional>
#include <string>
#include <vector>

#include "engine/content_error.h"
#include "story/story_messages.h"

namespace engine {
class Assets;
}

namespace Tillwright::Story {

inline constexpr const char* kScriptAddressPrefix = "story/";

struct StoryContent {
  CharacterList characters;
  float messageBoxMovementDuration = 0.3f;
  float showBoxDelay = 0.1f;
  bool isActive = true;
  std::vector<std::string> errors;  // "file: what is wrong"
  // The same problems, each with its file and the JSON pointer of its entry.
  std::vector<engine::ContentError> faults;
  void Report(engine::ContentError fault);
};

// Reads characters.json below `contentRoot` (problems go to `errors`, the rest loads).
StoryContent LoadStoryContent(const std::string& contentRoot);
StoryContent ParseStoryContent(const std::string& json, const std::string& source);

// Registers "ChapterTriggerList" and every script of the story folder for `language`.
void RegisterStoryAssets(engine::Assets& assets, const std::string& contentRoot, const std::string& language);

// A fault of the story content for the content check.
struct StoryFault {
  std::string file;  // relative to the content root
  int line = 0;
  std::string message;
};

// What the check needs to know of the rest of the content.
struct StoryCheckContext {
  std::string root;
  std::vector<std::string> languages;
  int levelCount = 0;
  std::function<bool(const std::string& icon)> hasIcon;
  std::function<bool(const std::string& language, const std::string& key)> hasStoryKey;
  std::function<bool(const std::string& color)> hasColor;
  // Empty: building IDs are not checked.
  std::vector<std::string> buildingIDs;
};

std::vector<StoryFault> CheckStoryContent(const StoryCheckContext& context);

}  // namespace Tillwright::Story
