// The content check's pass over the story: characters, the chapter trigger list and every
// chapter script in every language.
#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "app/driver/content_check_internal.h"
#include "engine/string_tables.h"
#include "story/story_content.h"

namespace Tillwright::Driver::Check {

void CheckStory(Context& c) {
  Story::StoryCheckContext story;
  story.root = c.root;
  story.languages = c.languages;
  story.levelCount = c.levelsIncomplete ? 0 : c.levelCount;
  story.hasIcon = [&c](const std::string& icon) { return c.HasIcon(icon); };
  story.hasStoryKey = [&c](const std::string& language, const std::string& key) {
    auto table = Table(c, language, "Story");
    if (!table) return true;  // a table that does not read is reported by the strings pass
    const auto* entry = table->GetEntry(key);
    return entry && !entry->LocalizedValue.empty();
  };
  std::set<std::string> colours;
  bool paletteRead = false;
  if (auto text = c.Read("ui/palette.json")) {
    auto j = engine::Json::parse(*text, nullptr, false);
    if (j.is_object() && j.contains("colors") && j["colors"].is_object()) {
      paletteRead = true;
      for (auto it = j["colors"].begin(); it != j["colors"].end(); ++it) colours.insert(it.key());
    }
  }
  story.hasColor = [&](const std::string& colour) { return !paletteRead || colours.count(colour) > 0; };
  // The farm's buildings, when the pack has a farm: building triggers must name one of them.
  if (auto text = c.Read("scenes/farm.json")) {
    auto j = engine::Json::parse(*text, nullptr, false);
    if (j.is_object() && j.contains("buildings") && j["buildings"].is_array())
      for (const auto& b : j["buildings"])
        if (b.is_object() && b.contains("BuildingID") && b["BuildingID"].is_string())
          story.buildingIDs.push_back(b["BuildingID"].get<std::string>());
  }
  for (const auto& fault : Story::CheckStoryContent(story)) c.Add(fault.file, fault.line, fault.message);
}

}  // namespace Tillwright::Driver::Check
