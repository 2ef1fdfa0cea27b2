/*
 * Reads the story's settings and characters from JSON, offers the trigger list and scripts to the
 * asset system, and checks the story folder for mistakes. Loading and checking share
 * ParseStoryContent, which collects faults in its result and keeps whatever could be used.
 * Registration only gathers script names; the files are read when a loader runs, so the language
 * chosen by then decides the text. The checker goes from the settings to the trigger list and on
 * to the scripts it lists, in each language it is given, and uses the characters read first to
 * verify the speakers.
 */
#include "story/story_content.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "core/helpers.h"
#include "engine/assets.h"
#include "engine/csv.h"
#include "engine/string_tables.h"
#include "story/chapter_data.h"
#include "story/story_manager.h"
#include "story/story_reader.h"

namespace Tillwright::Story {

namespace fs = std::filesystem;
using engine::Json;

namespace {

constexpr const char* kSettingsFile = "story/story.json";
constexpr const char* kTriggerListFile = "story/ChapterTriggerList.csv";

// Bytes are kept as they stand, carriage returns included. A file that cannot be opened gives
// nullopt, while an empty one gives an empty string, so callers can tell the two apart.
std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string ScriptFile(const std::string& language, const std::string& name) {
  return "story/" + language + "/" + name + ".csv";
}

// A blank line is a row with a single field of nothing but spaces or tabs. A row of bare commas
// has several fields and does not count as blank.
bool IsBlankRow(const engine::CsvRecord& row) {
  return row.fields.size() == 1 && Core::Helper::CleanString(row.fields[0]).find_first_not_of(" \t") == std::string::npos;
}

}  // namespace

void StoryContent::Report(engine::ContentError fault) {
  // The message must be taken before the fault is moved away on the next line. Each report adds
  // one entry to both lists.
  errors.push_back(fault.what());
  faults.push_back(std::move(fault));
}

StoryContent ParseStoryContent(const std::string& text, const std::string& source) {
  StoryContent out;
  // With exceptions turned off, broken JSON yields a discarded value, which the next line turns
  // into a reported fault.
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    out.Report(engine::ContentError(source, 0, "", "not a JSON object"));
    return out;
  }
  // A missing key is no fault and leaves the default in place. A negative or non-numeric value is
  // reported, and the default stays then too; 0 is accepted.
  auto number = [&](const char* key, float& value) {
    if (!j.contains(key)) return;
    if (j[key].is_number() && j[key].get<double>() >= 0) value = j[key].get<float>();
    else out.Report(engine::ContentError(source, 0, engine::JsonPointer({key}), std::string("'") + key + "' must be a number of seconds, 0 or more"));
  };
  number("MessageBoxMovementDuration", out.messageBoxMovementDuration);
  number("ShowBoxDelay", out.showBoxDelay);
  if (j.contains("IsActive")) {
    if (j["IsActive"].is_boolean()) out.isActive = j["IsActive"].get<bool>();
    else out.Report(engine::ContentError(source, 0, "/IsActive", "'IsActive' must be true or false"));
  }
  if (!j.contains("Characters") || !j["Characters"].is_array()) {
    out.Report(engine::ContentError(source, 0, j.contains("Characters") ? "/Characters" : "", "needs a list 'Characters'"));
    return out;
  }
  std::set<std::string> names;
  for (size_t i = 0; i < j["Characters"].size(); ++i) {
    const Json& c = j["Characters"][i];
    std::string where = "Characters[" + std::to_string(i) + "]";
    std::string pointer = "/Characters/" + std::to_string(i);
    // Only records the fault. Leaving the entry out takes a `continue`, which the name checks
    // below use; a character without a portrait is reported but still kept.
    auto fail = [&](const std::string& why) { out.Report(engine::ContentError(source, 0, pointer, where + ": " + why)); };
    auto str = [&](const char* key, bool required) -> std::string {
      // An entry that is no object counts as lacking every key. A bare 5 in the list is thus
      // reported for CharacterName, for Portrait and again for its empty name, and then left out.
      if (!c.is_object() || !c.contains(key)) {
        if (required) fail(std::string("'") + key + "' is missing");
        return "";
      }
      if (!c[key].is_string()) {
        fail(std::string("'") + key + "' must be text");
        return "";
      }
      return c[key].get<std::string>();
    };
    auto character = std::make_shared<StoryCharacter>();
    character->CharacterName = str("CharacterName", true);
    character->Portrait.name = str("Portrait", true);
    character->SpeechBubbleImage.name = str("SpeechBubbleImage", false);
    character->BubbleColor = str("BubbleColor", false);
    character->NameColor = str("NameColor", false);
    const std::string& name = character->CharacterName;
    if (name.empty()) {
      fail("'CharacterName' must not be empty");
      continue;
    }
    if (name.find_first_of(",\r\n") != std::string::npos) {
      fail("the name \"" + name + "\" cannot hold a comma or a line break (scripts could not name it)");
      continue;
    }
    // The first character of a name wins; later ones are reported and left out.
    if (!names.insert(name).second) {
      fail("\"" + name + "\" is named twice");
      continue;
    }
    out.characters.push_back(std::move(character));
  }
  return out;
}

StoryContent LoadStoryContent(const std::string& contentRoot) {
  std::string path = contentRoot + "/" + kSettingsFile;
  auto text = ReadFile(path);
  if (!text) {
    StoryContent out;
    out.Report(engine::ContentError(path, 0, "", "cannot be read"));
    return out;
  }
  return ParseStoryContent(*text, path);
}

void RegisterStoryAssets(engine::Assets& assets, const std::string& contentRoot, const std::string& language) {
  // The loader owns a copy of the path, since it may run long after the arguments of this call are
  // gone.
  assets.Register(StoryManager::TriggerListAddress, [path = contentRoot + "/" + kTriggerListFile]() -> std::shared_ptr<ChapterTextAsset> {
    auto text = ReadFile(path);
    if (!text) throw engine::ContentError(path, 0, "", "cannot be read");
    return std::make_shared<ChapterTextAsset>(ChapterTextAsset{kTriggerListFile, *text, {}});
  });

  // Every script of every language folder, at "story/<name>"; read in the language of the
  // moment it loads, or in English.
  std::set<std::string> languages{"en", language};
  // A set, so a script found in several language folders is registered just once.
  std::set<std::string> names;
  std::error_code ec;
  // Given an error code, the iterator comes up empty for a folder that cannot be opened instead of
  // throwing. A language without a folder, "en" included, therefore adds no names.
  for (const auto& folder : fs::directory_iterator(contentRoot + "/story", ec))
    if (folder.is_directory()) languages.insert(folder.path().filename().string());
  for (const std::string& lang : languages) {
    std::error_code ec2;
    for (const auto& entry : fs::directory_iterator(contentRoot + "/story/" + lang, ec2))
      if (entry.path().extension() == ".csv") names.insert(entry.path().stem().string());
  }
  for (const std::string& name : names) {
    assets.Register(kScriptAddressPrefix + name, [contentRoot, languages, name]() -> std::shared_ptr<ChapterTextAsset> {
      auto asset = std::make_shared<ChapterTextAsset>();
      for (const std::string& lang : languages) {
        std::string relative = ScriptFile(lang, name);
        // A language that lacks this script gets no entry, and ChapterTextAsset::In then falls
        // back to the text chosen below.
        if (auto text = ReadFile(contentRoot + "/" + relative)) asset->translations[lang] = {relative, *text};
      }
      // The language is asked for at load time, not at registration. Without a script in it
      // English is used, and without that the load throws, whatever other translations were found.
      const std::string& now = engine::StringTables::CurrentLanguage();
      auto it = asset->translations.find(now);
      if (it == asset->translations.end()) it = asset->translations.find("en");
      if (it == asset->translations.end()) throw engine::ContentError(ScriptFile("en", name), 0, "", "cannot be read");
      asset->name = it->second.name;
      asset->text = it->second.text;
      return asset;
    });
  }
}

std::vector<StoryFault> CheckStoryContent(const StoryCheckContext& c) {
  std::vector<StoryFault> faults;
  auto add = [&faults](const std::string& file, int line, const std::string& message) {
    faults.push_back({file, line, message});
  };

  // Characters and settings.
  StoryContent content;
  if (auto text = ReadFile(c.root + "/" + kSettingsFile)) {
    content = ParseStoryContent(*text, kSettingsFile);
    // The reason alone is passed on, because the file is named beside it in the StoryFault.
    for (const auto& fault : content.faults) add(kSettingsFile, 0, fault.Reason());
    for (const auto& ch : content.characters) {
      std::string who = "character \"" + ch->CharacterName + "\": ";
      if (c.hasIcon && !c.hasIcon(ch->Portrait.name)) add(kSettingsFile, 0, who + "no icon \"" + ch->Portrait.name + "\" for the portrait");
      if (c.hasColor)
        for (const std::string* colour : {&ch->BubbleColor, &ch->NameColor})
          if (!colour->empty() && !c.hasColor(*colour)) add(kSettingsFile, 0, who + "no palette colour \"" + *colour + "\"");
    }
  } else {
    add(kSettingsFile, 0, "missing: the story's characters and settings");
  }
  StoryReader reader(content.characters);

  // The trigger list.
  auto list = ReadFile(c.root + "/" + kTriggerListFile);
  if (!list) {
    add(kTriggerListFile, 0, "missing: the chapter trigger list");
    return faults;
  }
  std::set<int> ids;
  std::vector<engine::CsvRecord> rows;
  try {
    // Blank lines are kept here so that the loop below can report them with their line numbers.
    rows = engine::Csv::Parse(*list, kTriggerListFile, engine::CsvBlankLines::Keep);
  } catch (const engine::CsvError& e) {
    add(kTriggerListFile, e.Line(), e.Reason());
    return faults;
  }
  // Row 0 is taken as the heading and is not checked.
  for (size_t i = 1; i < rows.size(); ++i) {
    int lineNumber = rows[i].line;
    if (IsBlankRow(rows[i])) {
      add(kTriggerListFile, lineNumber, "an empty line");
      continue;
    }
    std::string error;
    auto line = ParseChapterTrigger(rows[i].fields, &error);
    if (!line) {
      add(kTriggerListFile, lineNumber, error);
      continue;
    }
    std::string chapter = "chapter " + std::to_string(line->chapterID);
    // A repeated ID or an unknown trigger kind does not end the checks for this row; its script is
    // still examined.
    if (!ids.insert(line->chapterID).second) add(kTriggerListFile, lineNumber, chapter + " is listed twice");
    if (!line->trigger) {
      add(kTriggerListFile, lineNumber, "unknown trigger kind \"" + line->kind +
                                            "\" (LevelTrigger, BuildingFirstSelectTrigger or BuildingSkinSelectedTrigger)");
    } else if (auto* level = dynamic_cast<const LevelTrigger*>(line->trigger.get())) {
      // A level count of 0 switches this check off. With 12 levels, IDs 0 to 11 pass and 12 is
      // reported.
      if (c.levelCount > 0 && (level->LevelID < 0 || level->LevelID >= c.levelCount))
        add(kTriggerListFile, lineNumber, "level " + std::to_string(level->LevelID) + " is not in the chain (0 to " +
                                              std::to_string(c.levelCount - 1) + ")");
    } else if (!c.buildingIDs.empty()) {
      // ParseChapterTrigger makes only three kinds of trigger and LevelTrigger is ruled out above,
      // so whatever is not a first select must be a skin trigger. A new kind needs its own branch
      // before this one, or the static_cast would be wrong.
      std::string building = dynamic_cast<const BuildingFirstSelectTrigger*>(line->trigger.get())
                                 ? static_cast<const BuildingFirstSelectTrigger*>(line->trigger.get())->BuildingName
                                 : static_cast<const BuildingSkinSelectedTrigger*>(line->trigger.get())->BuildingName;
      if (std::find(c.buildingIDs.begin(), c.buildingIDs.end(), building) == c.buildingIDs.end())
        add(kTriggerListFile, lineNumber, "no farm building \"" + building + "\"");
    }

    const std::string& address = line->scriptAddress;
    // The prefix must stand at the very start and be followed by a name: "story/intro" leads to
    // story/en/intro.csv for English, while "story/" alone is refused.
    if (address.rfind(kScriptAddressPrefix, 0) != 0 || address.size() <= std::string(kScriptAddressPrefix).size()) {
      add(kTriggerListFile, lineNumber, "script \"" + address + "\" must be named story/<file name>");
      continue;
    }
    std::string name = address.substr(std::string(kScriptAddressPrefix).size());
    // Messages per language, entered only for scripts that could be read, so a missing translation
    // is reported once and not again as a differing count.
    std::map<std::string, size_t> counts;
    for (const std::string& lang : c.languages) {
      std::string file = ScriptFile(lang, name);
      auto script = ReadFile(c.root + "/" + file);
      if (!script) {
        add(kTriggerListFile, lineNumber, chapter + ": its script " + file + " is missing");
        continue;
      }
      if (c.hasStoryKey && !c.hasStoryKey(lang, "chapter_" + std::to_string(line->chapterID) + "_title"))
        add("strings/" + lang + "/Story.csv", 0, chapter + ": no title chapter_" + std::to_string(line->chapterID) + "_title");

      std::vector<ScriptProblem> problems;
      MessageList messages = reader.LoadChapter(*script, file, &problems);
      for (const auto& p : problems) add(file, p.line, p.message);
      std::vector<engine::CsvRecord> scriptRows;
      try {
        // Parsed a second time to check the single fields of each row. If that fails, the rows
        // stay empty and the loop below does nothing.
        scriptRows = engine::Csv::Parse(*script, file);
      } catch (const engine::CsvError&) {
        // Named by the reader above.
      }
      for (size_t k = 1; k < scriptRows.size(); ++k) {
        int n = scriptRows[k].line;
        const std::vector<std::string>& f = scriptRows[k].fields;
        // The last branch leaves out both known kinds, so a Message or Image row with too few
        // fields is not reported as an unknown kind.
        if (f[0] == "Message" && f.size() >= 4) {
          if (f[1].empty()) add(file, n, "a message without words");
          if (!f[2].empty() && !reader.GetCharacter(f[2]))
            add(file, n, "no character \"" + f[2] + "\" in " + kSettingsFile + " (leave the speaker empty for the narrator)");
        } else if (f[0] == "Image" && f.size() >= 3) {
          if (c.hasIcon && !c.hasIcon(f[1])) add(file, n, "no icon \"" + f[1] + "\"");
          // The caption is optional: an empty key is passed over, and any other must exist in the
          // strings of this script's language.
          std::string key = Core::Helper::CleanString(f[2]);
          if (c.hasStoryKey && !key.empty() && !c.hasStoryKey(lang, key))
            add(file, n, "no caption " + key + " in strings/" + lang + "/Story.csv");
        } else if (f[0] != "Message" && f[0] != "Image" && !IsBlankRow(scriptRows[k])) {
          add(file, n, "unknown line kind \"" + Core::Helper::CleanString(f[0]) + "\" (Message or Image)");
        }
      }
      if (messages.empty()) add(file, 0, chapter + ": the script has no messages");
      counts[lang] = messages.size();
    }
    if (counts.size() > 1) {
      // The first language in code order is the yardstick, not the correct one. With de 10, en 12
      // and fr 12, both en and fr are reported against de, though de may be the one that lacks
      // messages.
      auto first = counts.begin();
      for (const auto& [lang, n] : counts)
        if (n != first->second)
          add(ScriptFile(lang, name), 0, "has " + std::to_string(n) + " messages, " + ScriptFile(first->first, name) +
                                             " has " + std::to_string(first->second));
    }
  }
  return faults;
}

}  // namespace Tillwright::Story
