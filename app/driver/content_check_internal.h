#pragma once
// Shared by the passes of the content check (content_check_*.cpp); not for other code.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/driver/content_check.h"
#include "engine/log.h"
#include "engine/model.h"

namespace engine {
class ContentError;
struct ReportedContentError;
class StringTable;
}

namespace Tillwright::Driver::Check {

// Where every value of a JSON text starts: JSON pointer -> line. For an object member the
// line of its key. Empty when the text is not valid JSON.
class JsonLines {
 public:
  explicit JsonLines(std::string_view text);
  // 0 when the pointer names nothing in the text.
  int Line(const std::string& pointer) const;
  bool Has(const std::string& pointer) const { return lines_.count(pointer) > 0; }

 private:
  std::unordered_map<std::string, int> lines_;
};

// "/a/b~1c" from parts, escaped as JSON pointers are.
std::string Pointer(std::initializer_list<std::string_view> parts);
std::string PointerAppend(const std::string& pointer, std::string_view part);

struct Context {
  std::string root;  // the content folder
  std::vector<ContentFault> faults;

  // Passes share what they have read.
  engine::LookLibrary looks;
  bool looksRead = false;
  std::set<std::string> icons;
  bool iconsRead = false;
  // language -> table name -> table (only the tables that read).
  std::map<std::string, std::map<std::string, std::shared_ptr<engine::StringTable>>> strings;
  std::vector<std::string> languages;
  // Names of scene objects the tutorial may point at (templates as "Name(Clone)").
  std::set<std::string> objectNames;
  bool sceneNamesKnown = false;
  bool levelsIncomplete = false;  // a level didn't read or build: its object names are unknown
  // Looks named as missing where a file refers to them; the scene walk doesn't repeat them.
  std::set<std::string> missingLooks;
  int levelCount = 0;
  // What the game logged since the last TakeLog (the check keeps the log quiet meanwhile).
  std::vector<std::pair<engine::LogLevel, std::string>> log;
  std::vector<std::pair<engine::LogLevel, std::string>> TakeLog() { return std::exchange(log, {}); }

  void Add(const std::string& file, int line, const std::string& message);
  // At the line of a JSON pointer in `file` (no line when it can't be found).
  void AddAt(const std::string& file, const std::string& pointer, const std::string& message);
  // A loader's structured fault: its file (below the root), at its line or its pointer's line.
  void Add(const engine::ContentError& e);
  // What the game reported while it ran: at the error's place, with what the game was doing.
  void Add(const engine::ReportedContentError& r);
  bool HasFaultIn(const std::string& file, int line = -1) const;

  // `relative` below the root, or nullopt when it can't be read.
  std::optional<std::string> Read(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  // Cached line index of a JSON file.
  const JsonLines& Lines(const std::string& relative);
  // A path from a loader's message, relative to the root when it lies below it.
  std::string Relative(const std::string& path) const;

  bool HasLook(const std::string& name) const { return looks.Find(name) != nullptr; }
  bool HasIcon(const std::string& name) const { return !iconsRead || icons.count(name) > 0; }

 private:
  void AddAtPlaceOf(const engine::ContentError& e, const std::string& message);
  std::map<std::string, std::unique_ptr<JsonLines>> lines_;
};

// The passes, in the order CheckContent runs them.
void CheckIcons(Context& c);
// pack.json: the pack's name and version.
void CheckPack(Context& c);
void CheckLooks(Context& c);
void CheckStrings(Context& c);
void CheckDescriptions(Context& c);
void CheckLevels(Context& c);  // templates, chain, box tables; builds each level in the scene
void CollectSceneNames(Context& c);
void CheckTutorial(Context& c);
void CheckAds(Context& c);
void CheckSettings(Context& c);
void CheckMissions(Context& c);
void CheckStory(Context& c);
// Every string against the widget that shows it, at the reference size (needs the window's fonts).
void CheckTextFit(Context& c);
inline constexpr const char* kFitHolder = "ContentCheckTexts";

// The string table `table` of `language`, or null when it didn't read.
std::shared_ptr<engine::StringTable> Table(const Context& c, const std::string& language, const std::string& table);

}  // namespace Tillwright::Driver::Check
