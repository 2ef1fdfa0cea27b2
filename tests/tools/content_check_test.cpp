// The content check on small broken copies of the shipped pack: one broken reference of each
// kind, each named with its file and line. (The shipped pack itself is checked by the CTest
// entry content.check.)
#include "app/driver/content_check.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/currency.h"
#include "core/helpers.h"
#include "engine/content.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using Tillwright::Driver::ContentFault;

// Binary mode keeps every byte, so a `\r\n` stays two characters and an edit through EditText
// leaves the line ends it doesn't touch. A file that can't be opened comes back as an empty string
// without an error, and LineOf then answers -1 for it.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Replaces the whole file. The stream closes when the function returns, so a LineOf or a content
// check that follows reads the finished text.
void WriteText(const fs::path& p, const std::string& text) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << text;
}

// A copy of the shipped pack to break.
class BrokenCopy {
 public:
  // The tag keeps the tests of one process apart and the process id keeps parallel test processes
  // apart, so each test must bring a tag of its own. What an earlier process with the same id left
  // is cleared first, because the recursive copy throws on files that already exist.
  explicit BrokenCopy(const std::string& tag) {
    dir_ = fs::path(::testing::TempDir()) / ("content_check_" + tag + "_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::copy(TW_SOURCE_CONTENT_DIR, dir_, fs::copy_options::recursive);
  }
  // The overload with an error code is used because an exception leaving a destructor would end
  // the whole test process. A folder that can't be deleted just stays behind.
  ~BrokenCopy() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  const fs::path& Dir() const { return dir_; }

  // Throws when the text isn't valid JSON. A case that needs a syntax error therefore has to make
  // it with EditText, and can't call ReadJson or EditJson on that file afterwards.
  Json ReadJson(const std::string& rel) const { return Json::parse(ReadText(dir_ / rel)); }
  // Written with every top-level member on a line of its own and every element of a
  // top-level list on a line of its own, so a test knows the line of what it broke.
  void WriteJson(const std::string& rel, const Json& j) const {
    std::string out = "{\n";
    size_t n = 0;
    for (auto it = j.begin(); it != j.end(); ++it, ++n) {
      out += "  " + Json(it.key()).dump() + ": ";
      // An empty list is written as `[]` on its member's own line. Nested objects and lists aren't
      // split either: dump() puts everything below the second level on the line of its element.
      if (it->is_array() && !it->empty()) {
        out += "[\n";
        for (size_t i = 0; i < it->size(); ++i) out += "    " + (*it)[i].dump() + (i + 1 < it->size() ? ",\n" : "\n");
        out += "  ]";
      } else {
        out += it->dump();
      }
      out += n + 1 < j.size() ? ",\n" : "\n";
    }
    WriteText(dir_ / rel, out + "}\n");
  }
  // The whole file is laid out anew, whatever the edit changes, so line numbers taken before this
  // call no longer hold. The cases edit first and ask LineOf or ElementLine afterwards.
  void EditJson(const std::string& rel, const std::function<void(Json&)>& edit) const {
    Json j = ReadJson(rel);
    edit(j);
    WriteJson(rel, j);
  }
  // Leaves the layout as it is apart from the edit itself. It serves the CSV files and those JSON
  // files that must end up with a syntax error, which a JSON value can't express.
  void EditText(const std::string& rel, const std::function<void(std::string&)>& edit) const {
    std::string text = ReadText(dir_ / rel);
    edit(text);
    WriteText(dir_ / rel, text);
  }
  // Drops the line that starts with `prefix`.
  void DropLine(const std::string& rel, const std::string& prefix) const {
    // The prefix goes into the pattern as it is, so characters with a meaning in a regex would
    // have to be escaped. The newline before the line is captured and put back through `$1`, while
    // the line's own newline is dropped: with the prefix `b,` the text `a,1\nb,2\nc,3\n` becomes
    // `a,1\nc,3\n`.
    EditText(rel, [&](std::string& text) {
      std::regex line("(^|\n)" + prefix + "[^\n]*\n");
      // A failed assertion leaves just this lambda. EditText then writes the unchanged text back
      // and the case runs on, until the test body stops at its HasFatalFailure check.
      ASSERT_TRUE(std::regex_search(text, line)) << rel << " has no line starting with " << prefix;
      text = std::regex_replace(text, line, "$1", std::regex_constants::format_first_only);
    });
  }
  // remove() returns false for a file that isn't there, so a case whose file was renamed or
  // dropped from the pack fails here instead of testing an unbroken copy.
  void Remove(const std::string& rel) const { ASSERT_TRUE(fs::remove(dir_ / rel)) << rel; }
  // The 1-based line of the first occurrence of `marker`.
  int LineOf(const std::string& rel, const std::string& marker) const {
    std::string text = ReadText(dir_ / rel);
    size_t at = text.find(marker);
    if (at == std::string::npos) return -1;
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
  }

 private:
  // Owned by this object and deleted with it. The `rel` paths are relative to this folder, the
  // same form in which the tests expect a fault to name its file.
  fs::path dir_;
};

// The first level file with an object of this kind (and member), and that object's index.
std::pair<std::string, size_t> FindObject(const BrokenCopy& copy, const std::string& kind, const std::string& member) {
  // Counts up from level_00 with two-digit numbers and stops at the first number without a file,
  // so levels behind a gap aren't searched.
  for (int i = 0; fs::exists(copy.Dir() / ("scenes/field/level_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".json")); ++i) {
    std::string rel = "scenes/field/level_" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".json";
    Json j = copy.ReadJson(rel);
    for (size_t k = 0; k < j["objects"].size(); ++k)
      if (j["objects"][k]["kind"] == kind && j["objects"][k].contains(member)) return {rel, k};
  }
  // An empty name means that no level has such an object. The callers assert on it before they use
  // the index, which is then meaningless.
  return {"", 0};
}

// A cell of the level's grid with nothing on it.
Json FreeCell(const Json& level) {
  // The grid is either an explicit list of cells or a size, which stands for every cell of a full
  // rectangle. Cells are tried in list order or row by row: with the size [3, 2] and objects on
  // [0, 0] and [1, 0] the answer is [2, 0].
  std::set<std::pair<int, int>> taken;
  for (const auto& o : level["objects"]) taken.insert({o["cell"][0].get<int>(), o["cell"][1].get<int>()});
  std::vector<std::pair<int, int>> cells;
  if (level["grid"].contains("cells")) {
    for (const auto& c : level["grid"]["cells"]) cells.push_back({c["x"].get<int>(), c["y"].get<int>()});
  } else {
    for (int y = 0; y < level["grid"]["size"][1].get<int>(); ++y)
      for (int x = 0; x < level["grid"]["size"][0].get<int>(); ++x) cells.push_back({x, y});
  }
  for (const auto& c : cells)
    if (!taken.count(c)) return Json::array({c.first, c.second});
  // Reached when every cell of the grid is taken.
  return Json::array({99, 99});
}

// The line of element `index` of the top-level list `member`, as BrokenCopy writes it.
int ElementLine(const BrokenCopy& copy, const std::string& rel, const std::string& member, size_t index) {
  return copy.LineOf(rel, "\"" + member + "\": [") + 1 + static_cast<int>(index);
}

// The name is also the folder tag and the last part of the GoogleTest name, so it has to be unique
// and made of letters, digits and underscores.
struct Case {
  const char* name;
  // Breaks the copy; sets the file, the line (0: any) and a text the fault must name.
  std::function<void(const BrokenCopy&, std::string& file, int& line, std::string& names)> breakIt;
};

// GoogleTest finds this function by its argument type and uses it to print the parameter. Without
// it the parameter would show up as a dump of the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Each entry gets a fresh copy, so the entries don't affect each other. Within an entry the edit
// comes before the line lookup, because the marker often exists only after the edit and EditJson
// moves the lines. An entry that doesn't set `line` leaves it at 0.
const Case kCases[] = {
    {"UnknownAddress",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "scenes/field/level_00.json";
       b.EditJson(file, [](Json& j) { j["objects"][0]["data"] = "field/resources/no_such_resource"; });
       line = b.LineOf(file, "no_such_resource");
       names = "no_such_resource";
     }},
    {"UnknownLevelDataAddress",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "scenes/field/level_01.json";
       b.EditJson(file, [](Json& j) { j["LevelData"] = "field/levels/no_such_level"; });
       line = b.LineOf(file, "no_such_level");
       names = "no_such_level";
     }},
    {"UnknownContentKey",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "BoxData/BoxData_Level_00.csv";
       // The first newline in the file ends the header, so the first match is the first data line.
       // Three cells with their commas are kept and the rest is replaced: `a,b,c,d` becomes
       // `a,b,c,NoSuchKey`. A `\r` at the end isn't part of the match and stays.
       b.EditText(file, [](std::string& t) { t = std::regex_replace(t, std::regex("\n([^,\n]*,[^,\n]*,[^,\n]*,)[^\r\n]*"), "\n$1NoSuchKey", std::regex_constants::format_first_only); });
       line = 2;
       names = "'NoSuchKey'";
     }},
    {"DuplicateContentKey",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "data/field/csv_content_datas.json";
       b.EditJson(file, [](Json& j) { j["Entries"].push_back(j["Entries"][0]); });
       Json j = b.ReadJson(file);
       // The fault belongs to the second of the two equal entries, which is the one just appended.
       // Hence the list is read again for its new length.
       line = ElementLine(b, file, "Entries", j["Entries"].size() - 1);
       names = "listed twice";
     }},
    {"UnknownIcon",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "data/field/addons/sun_addon.json";
       b.EditJson(file, [](Json& j) { j["UIImage"] = "no_such_icon"; });
       line = b.LineOf(file, "no_such_icon");
       names = "'no_such_icon'";
     }},
    {"IconTheCodeDraws",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "ui/icons.json";
       // Nothing else in the file is changed, and the erased entry has no line left to point at,
       // so the case accepts any line.
       b.EditJson(file, [](Json& j) { j["icons"].erase("icon_bucket"); });
       names = "'icon_bucket'";
     }},
    {"UnknownLook",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "scenes/field/level_01.json";
       b.EditJson(file, [](Json& j) { j["looks"]["cell"] = "no_such_look"; });
       line = b.LineOf(file, "no_such_look");
       names = "'no_such_look'";
     }},
    {"UnknownWorkerLook",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "data/field/workers/farmer_1.json";
       b.EditJson(file, [](Json& j) { j["WorkerAnimation"]["Look"] = "no_such_worker_look"; });
       line = b.LineOf(file, "no_such_worker_look");
       names = "'no_such_worker_look'";
     }},
    {"LevelMissingFromTheChain",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       b.Remove("scenes/field/level_02.json");
       // The file after the gap is the one to be named: level_03 still exists, but with level_02
       // gone nothing leads to it.
       file = "scenes/field/level_03.json";
       names = "never reached";
     }},
    {"LevelIDNotItsPlace",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "scenes/field/level_03.json";
       b.EditJson(file, [](Json& j) { j["LevelID"] = 7; });
       line = b.LineOf(file, "\"LevelID\"");
       names = "LevelID is 7";
     }},
    {"BoxTableMissing",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       // Named where it is needed, with a line: the level that sells its boxes from it.
       b.Remove("BoxData/BoxData_Level_04.csv");
       file = "scenes/field/level_04.json";
       line = 1;
       names = "BoxData/BoxData_Level_04.csv is missing";
     }},
    {"BoxTableBadType",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "BoxData/BoxData_Level_01.csv";
       b.EditText(file, [](std::string& t) { t = std::regex_replace(t, std::regex(",Normal,"), ",Bogus,", std::regex_constants::format_first_only); });
       line = b.LineOf(file, "Bogus");
       names = "'Bogus' is not a BoxType";
     }},
    {"BoxTableTooFewColumns",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "BoxData/BoxData_Level_02.csv";
       // Here the third comma is outside the group, so it goes together with what follows:
       // `a,b,c,d` becomes `a,b,c`, one cell short of the four expected.
       b.EditText(file, [](std::string& t) { t = std::regex_replace(t, std::regex("\n([^,\n]*,[^,\n]*,[^,\n]*),[^\r\n]*"), "\n$1", std::regex_constants::format_first_only); });
       line = 2;
       names = "4 cells expected";
     }},
    {"ResourceLevelWithoutHealth",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "scenes/field/level_00.json";
       b.EditJson(file, [](Json& j) { j["objects"][0]["level"] = 42; });
       // The wrong number is nested inside the object, and the object is written on one line, so
       // the expected line is that of the whole element.
       line = ElementLine(b, file, "objects", 0);
       names = "no BaseHealth for level 42";
     }},
    {"ResourceLevelWithoutGoalAmount",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "scenes/field/level_00.json";
       std::string data = b.ReadJson(file)["objects"][0]["data"];
       // An address turns into a file by adding `data/` in front and `.json` behind. The
       // description is what gets broken, yet the fault is expected at the object in the level
       // that uses it.
       b.EditJson("data/" + data + ".json", [](Json& j) { j["FieldGoalAmounts"] = Json::array(); });
       // The level file isn't rewritten in this case, so this depends on the shipped file having
       // its first object on the line right after `"objects": [`.
       line = ElementLine(b, file, "objects", 0);
       names = "no FieldGoalAmounts for level";
     }},
    {"AddonTableWithoutRows",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "addons/sun_addon.csv";
       // Keeps the text up to and including the first newline, which is the header alone. A text
       // without any newline would become empty, since npos + 1 wraps round to 0.
       b.EditText(file, [](std::string& t) { t = t.substr(0, t.find('\n') + 1); });
       line = 1;
       names = "no data line";
     }},
    {"UnlockResourceNotOnTheLevel",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       auto [rel, index] = FindObject(b, "addon", "unlockResource");
       // Without this check a pack that has no such object would lead to an edit of a file with an
       // empty name, and the failure would say nothing about the cause.
       ASSERT_FALSE(rel.empty()) << "no level has an addon with an unlock resource";
       file = rel;
       // `index` is a structured binding, which a lambda can't capture by its plain name before
       // C++20, so its value is copied into `i`. The new cell is a well-formed one with nothing on
       // it, so the reference can be read but finds no resource.
       b.EditJson(file, [i = index](Json& j) { j["objects"][i]["unlockResource"] = FreeCell(j); });
       line = ElementLine(b, file, "objects", index);
       names = "unlockResource: no resource stands on";
     }},
    {"BoostedResourceNotOnTheLevel",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       auto [rel, index] = FindObject(b, "lineBoost", "boosts");
       ASSERT_FALSE(rel.empty()) << "no level has a line boost";
       file = rel;
       // Replaces the first boosted cell and leaves any others as they were, so one bad reference
       // in the list has to be enough for a fault.
       b.EditJson(file, [i = index](Json& j) { j["objects"][i]["boosts"][0] = FreeCell(j); });
       line = ElementLine(b, file, "objects", index);
       names = "boosts: no resource stands on";
     }},
    {"DescriptionOfTheWrongKind",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "data/field/chests/chest_normal.json";
       b.EditJson(file, [](Json& j) { j["ChestType"] = "Golden"; });
       line = b.LineOf(file, "Golden");
       names = "'Golden' is not a ChestType";
     }},
    {"RecipeNamesNoWorker",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "data/field/recipes/farmer_1_farmer_1.json";
       b.EditJson(file, [](Json& j) { j["Outcome"] = "field/workers/nobody"; });
       line = b.LineOf(file, "nobody");
       names = "field/workers/nobody";
     }},
    {"TokenNamesNoSkin",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "data/field/droppables/droppable_barn_red.json";
       b.EditJson(file, [](Json& j) { j["BuildingSkinData"] = "farm/skins/no_such_skin"; });
       line = b.LineOf(file, "no_such_skin");
       names = "no_such_skin";
     }},
    {"LevelDataWithoutCoinReward",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "data/field/levels/level_02.json";
       b.EditJson(file, [](Json& j) { j["LevelFinishedRewards"] = Json::array(); });
       // The emptied list is written as `[]` behind its name, so searching for the name gives the
       // line that holds the fault.
       line = b.LineOf(file, "LevelFinishedRewards");
       names = "no Coin";
     }},
    {"TutorialStepPointsAtNothing",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "tutorial/tutorials.json";
       b.EditJson(file, [](Json& j) { j["tutorials"][0]["TutorialSteps"][1]["ClickableGameObject"] = "NoSuchButton"; });
       // The step is nested in the first tutorial, which is written on one line, so the line found
       // is that of the tutorial as a whole.
       line = b.LineOf(file, "NoSuchButton");
       names = "'NoSuchButton'";
     }},
    {"TutorialBindingPointsAtNothing",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "tutorial/bindings.json";
       b.EditJson(file, [](Json& j) { j["triggers"][0]["object"] = "no_such_object"; });
       line = b.LineOf(file, "no_such_object");
       names = "'no_such_object'";
     }},
    {"TutorialBubbleWithoutText",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       // The text goes from both languages, so the two tables still agree with each other and the
       // missing bubble text is the fault left to find. It is expected at the tutorial that needs
       // it, not in the string table.
       b.DropLine("strings/en/Tutorial.csv", "title_tutorial_0_step_1,");
       b.DropLine("strings/de/Tutorial.csv", "title_tutorial_0_step_1,");
       file = "tutorial/tutorials.json";
       names = "'title_tutorial_0_step_1' is missing in strings/en/Tutorial.csv";
     }},
    {"KeyMissingInOneLanguage",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       b.DropLine("strings/de/General.csv", "title_popup_settings,");
       // The fault is expected in the table that still has the key, because only there is a line
       // to point at. The table that lacks it is named in the message.
       file = "strings/en/General.csv";
       line = b.LineOf(file, "title_popup_settings,");
       names = "'title_popup_settings' is missing in strings/de/General.csv";
     }},
    {"KeyTheCodeAsksFor",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       b.DropLine("strings/en/General.csv", "label_loading,");
       b.DropLine("strings/de/General.csv", "label_loading,");
       // Both tables have lost the key, but the test looks for one matching fault, so naming one
       // of them is enough.
       file = "strings/de/General.csv";
       names = "'label_loading' is missing: the game asks for it";
     }},
    {"StringTableWithoutItsColumns",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "strings/de/Story.csv";
       b.EditText(file, [](std::string& t) { t = "key\n" + t.substr(t.find('\n') + 1); });
       line = 1;
       names = "key,text";
     }},
    {"PackWithoutItsVersion",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "pack.json";
       b.EditText(file, [](std::string& t) { t = R"({"name": "Tillwright Farm"})"; });
       names = "\"version\" must be a non-empty string";
     }},
    {"StorySpeakerNoCharacterHas",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "story/de/chapter_02.csv";
       // The commas on both sides make the pattern match a whole cell, so the same letters inside
       // a spoken text or a longer name aren't touched.
       b.EditText(file, [](std::string& t) { t = std::regex_replace(t, std::regex(",Pip,"), ",Pipp,", std::regex_constants::format_first_only); });
       line = b.LineOf(file, ",Pipp,");
       names = "no character \"Pipp\"";
     }},
    {"StoryScriptMissingInALanguage",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       b.Remove("story/de/chapter_05.csv");
       file = "story/ChapterTriggerList.csv";
       // The trigger list names a script without its language. One line there stands for the
       // script in every language, and the message says which one is missing.
       line = b.LineOf(file, "story/chapter_05,");
       names = "story/de/chapter_05.csv is missing";
     }},
    {"StoryTriggerLineThatDoesNotParse",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "story/ChapterTriggerList.csv";
       b.EditText(file, [](std::string& t) { t = std::regex_replace(t, std::regex("LevelTrigger,2"), "LevelTrigger,two"); });
       line = b.LineOf(file, "LevelTrigger,two");
       names = "level ID \"two\"";
     }},
    {"EffectOfALooksFile",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "looks/effects.json";
       // 19 is the length of the text searched for, quotes included. If it weren't there,
       // replace() would throw on the position npos and the case would fail instead of checking an
       // unbroken file.
       b.EditText(file, [](std::string& t) { t.replace(t.find("\"particle\": \"cloud\""), 19, "\"particle\": \"smoke\""); });
       // The edit hits the first effect with this particle, while the line is looked up by the
       // name `Poof`. The two agree as long as Poof is that first effect.
       line = b.LineOf(file, "\"Poof\"");
       names = "effect 'Poof': particle must be";
     }},
    {"TutorialsThatDoNotParse",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "tutorial/tutorials.json";
       // A comma right after the bracket is a syntax error in JSON. The 14 characters replaced are
       // exactly the text searched for, and `[,` then serves as the marker for the line.
       b.EditText(file, [](std::string& t) { t.replace(t.find("\"tutorials\": ["), 14, "\"tutorials\": [,"); });
       line = b.LineOf(file, "[,");
       names = "not valid JSON";
     }},
    {"AdRewardOutOfRange",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "ads/open_chest_multiplier.json";
       b.EditJson(file, [](Json& j) { j["Multiplier"] = 0; });
       line = b.LineOf(file, "\"Multiplier\"");
       names = "Multiplier must be a whole number";
     }},
    {"AdRewardTheGameAsksFor",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "ads/open_chest_multiplier.json";
       b.Remove(file);
       names = "missing";
     }},
    {"MissionLineTooShort",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "missions/missions.csv";
       // Matches the line of mission 3 if it ends in a comma, and puts two cells in its place, `3`
       // and `short`, which is the count the message has to give.
       b.EditText(file, [](std::string& t) { t = std::regex_replace(t, std::regex("\n3,([^\n]*),\r?\n"), "\n3,short\n"); });
       line = b.LineOf(file, "3,short");
       names = "this line has 2";
     }},
    {"MissionEmptyLineInside",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "missions/missions.csv";
       // The position after the found newline is the start of mission 2's line, so the inserted
       // newline forms an empty line just before it.
       b.EditText(file, [](std::string& t) { t.insert(t.find("\n2,") + 1, "\n"); });
       line = b.LineOf(file, "\n\n") + 1;
       names = "empty line";
     }},
    {"MissionTargetBeyondSixteenBits",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "missions/missions.csv";
       b.EditText(file, [](std::string& t) { t = std::regex_replace(t, std::regex("\n1,([^,]*,[^,]*,[^,]*,[^,]*),[^,\n]*,"), "\n1,$1,40000,"); });
       line = 2;
       names = "target of Crop (column 5) is not a whole number from -32768 to 32767: '40000'";
     }},
    {"MissionRewardMissing",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "missions/missions.csv";
       // Keeps columns 1 to 3 and empties column 4, again counted from 0. The comma stays, so the
       // line keeps its number of cells and the missing value is the fault, not a short line.
       b.EditText(file, [](std::string& t) { t = std::regex_replace(t, std::regex("\n2,([^,]*,[^,]*,[^,]*),[^,\n]*,"), "\n2,$1,,"); });
       line = 3;
       names = "reward (column 4)";
     }},
    {"MissionHeaderNamesAnotherCurrency",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "missions/missions.csv";
       b.EditText(file, [](std::string& t) { t.replace(t.find(",Apple,"), 7, ",Apples,"); });
       line = 1;
       names = "header column 8 must name the currency Apple";
     }},
    {"NegativeStartSuns",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "data/field/levels/level_00.json";
       // The lowest value of a 32-bit integer: it still fits the type, so it has to be turned down
       // for being negative. The LL is there because 2147483648 alone is too big for an int.
       b.EditJson(file, [](Json& j) { j["StartSuns"]["Amount"] = -2147483648LL; });
       line = b.LineOf(file, "-2147483648");
       names = "StartSuns";
     }},
    {"BoxTableWithOnlyItsHeader",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "BoxData/BoxData_Level_00.csv";
       b.EditText(file, [](std::string& t) { t = t.substr(0, t.find('\n') + 1); });
       line = 1;
       names = "cannot be won";
     }},
    {"ExtraCsvColumn",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "BoxData/BoxData_Level_00.csv";
       b.EditText(file, [](std::string& t) {
         // The search starts behind the header's newline and stops at the first `\r` or `\n`, so
         // the extra cell goes in before the line end: `a,b,c,d\r\n` becomes `a,b,c,d,extra\r\n`.
         size_t end = t.find_first_of("\r\n", t.find('\n') + 1);
         t.insert(end, ",extra");
       });
       line = 2;
       names = "4 columns";
     }},
    {"HugeGrid",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "scenes/field/level_01.json";
       // 500 times 400 makes 200000 cells, far over the 10000 in the message. The braces build an
       // object with one member, `size`, and it is written on the line of `"grid"`.
       b.EditJson(file, [](Json& j) { j["grid"] = {{"size", {500, 400}}}; });
       line = b.LineOf(file, "\"grid\"");
       names = "10000 cells";
     }},
    {"CellFarAway",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "scenes/field/level_01.json";
       // The two ends of the 32-bit range: both numbers can be read as integers, so it's the range
       // of the cell that has to catch them.
       b.EditJson(file, [](Json& j) { j["objects"][0]["cell"] = {2147483647, -2147483648LL}; });
       line = ElementLine(b, file, "objects", 0);
       names = "from -255 to 255";
     }},
    {"NulInAText",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "scenes/field/level_01.json";
       // The length 9 counts four letters, the NUL and four more letters. Without it the string
       // would end at the NUL and be plain `Crop`. The JSON writer escapes the character, so the
       // file itself stays valid JSON.
       b.EditJson(file, [](Json& j) { j["objects"][0]["name"] = std::string("Crop\0tail", 9); });
       line = ElementLine(b, file, "objects", 0);
       names = "NUL";
     }},
    {"JsonSyntaxErrorOfALevel",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "scenes/field/level_01.json";
       // The comma belongs to the text searched for, so an ID such as 10 wouldn't match. Doubling
       // it breaks the syntax, and `,,` marks the line.
       b.EditText(file, [](std::string& t) { t.replace(t.find("\"LevelID\": 1,"), 13, "\"LevelID\": 1,,"); });
       line = b.LineOf(file, ",,");
       names = "not valid JSON";
     }},
    {"JsonSyntaxErrorOfADescription",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "data/field/levels/level_01.json";
       b.EditText(file, [](std::string& t) { t.replace(t.find("\"LevelID\": 1,"), 13, "\"LevelID\": 1,,"); });
       line = b.LineOf(file, ",,");
       names = "not valid JSON";
     }},
    {"FarmBuildingTargetNotAnAmount",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "scenes/farm.json";
       b.EditJson(file, [](Json& j) { j["buildings"][0]["TargetResource"] = "lots"; });
       line = ElementLine(b, file, "buildings", 0);
       names = "buildings/0: TargetResource: {\"CurrencyType\": name, \"Amount\": whole number} expected; the farm stays empty";
     }},
    {"FarmLitterCostBelowZero",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "scenes/farm.json";
       b.EditJson(file, [](Json& j) { j["litter"][0]["UnlockCost"]["Amount"] = -5; });
       line = ElementLine(b, file, "litter", 0);
       names = "litter/0: UnlockCost: {\"CurrencyType\": name, \"Amount\": whole number from 0} expected";
     }},
    {"JsonSyntaxErrorOfTheFarm",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "scenes/farm.json";
       b.EditText(file, [](std::string& t) { t.replace(t.find("\"origin\": ["), 11, "\"origin\": [,"); });
       line = b.LineOf(file, "[,");
       names = "not valid JSON";
     }},
    {"StoryCharacterPortraitNotText",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "story/story.json";
       b.EditJson(file, [](Json& j) { j["Characters"][1]["Portrait"] = 7; });
       names = "Characters[1]: 'Portrait' must be text";
     }},
    {"SettingsLinkNotText",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "settings/links.json";
       b.EditJson(file, [](Json& j) { j["supportMail"] = 5; });
       line = b.LineOf(file, "\"supportMail\"");
       names = "must be string";
     }},
    {"MissionFileMissing",
     [](const BrokenCopy& b, std::string& file, int& line, std::string& names) {
       file = "missions/missions.csv";
       b.Remove(file);
       names = "missing";
     }},
};

class ContentCheckBroken : public ::testing::TestWithParam<Case> {};

// Passes as soon as one fault matches in file, line and text. Further faults are allowed, since
// one broken reference can upset several checks at once.
TEST_P(ContentCheckBroken, NamesTheFaultWithItsFileAndLine) {
  const Case& c = GetParam();
  BrokenCopy copy(c.name);
  std::string file, names;
  int line = 0;
  c.breakIt(copy, file, line, names);
  // A fatal assertion inside a case or a BrokenCopy method returns from that function alone, so
  // the test has to stop here itself before it checks a copy that wasn't broken as planned.
  ASSERT_FALSE(HasFatalFailure());
  // -1 is LineOf's answer for a marker it can't find. Caught here, it points to the test's own
  // marker and not to the content check.
  ASSERT_NE(line, -1) << "the test's marker is not in " << file;

  auto faults = Tillwright::Driver::CheckContent(copy.Dir().string());
  std::string all;
  // All faults are collected as text up front, so that a failure shows what the check reported
  // instead of the expected fault.
  for (const auto& f : faults) all += "\n  " + Tillwright::Driver::FormatFault(copy.Dir().string(), f);
  bool found = false;
  // The file must be equal and the message needs only to contain the text. A line of 0 switches
  // the line comparison off.
  for (const auto& f : faults)
    found = found || (f.file == file && (line == 0 || f.line == line) && f.message.find(names) != std::string::npos);
  EXPECT_TRUE(found) << "expected a fault in " << file << (line ? ":" + std::to_string(line) : std::string())
                     << " naming \"" << names << "\"; found:" << all;
}

// The name generator gives each test a readable ending, such as `/HugeGrid` instead of a number,
// so a single case can be picked with a test filter.
INSTANTIATE_TEST_SUITE_P(OneOfEachKind, ContentCheckBroken, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(ContentCheck, PrintsFileAndLineAndFailsOnAFault) {
  BrokenCopy copy("print");
  copy.EditText("BoxData/BoxData_Level_00.csv",
                [](std::string& t) { t = std::regex_replace(t, std::regex(",Normal,"), ",Bogus,", std::regex_constants::format_first_only); });
  std::ostringstream out;
  // 1 is the result for a pack with faults; the printed form is the pack's folder, the file, the
  // line and the message, joined as checked below.
  EXPECT_EQ(Tillwright::Driver::RunContentCheck(copy.Dir().string(), out), 1);
  int line = copy.LineOf("BoxData/BoxData_Level_00.csv", "Bogus");
  EXPECT_NE(out.str().find(copy.Dir().string() + "/BoxData/BoxData_Level_00.csv:" + std::to_string(line) +
                           ": 'Bogus' is not a BoxType"),
            std::string::npos)
      << out.str();
  // The check leaves the game's content folder as it was.
  EXPECT_EQ(engine::Content::Root(), TW_SOURCE_CONTENT_DIR);
}

// A folder that doesn't exist has to be reported in the output with the same result 1, not end in
// an exception.
TEST(ContentCheck, NoFolderIsAFault) {
  std::ostringstream out;
  EXPECT_EQ(Tillwright::Driver::RunContentCheck((fs::path(::testing::TempDir()) / "no_such_pack").string(), out), 1);
  EXPECT_NE(out.str().find("no such directory"), std::string::npos) << out.str();
}

// The names the check demands must keep up with the names the code asks for: every key-like
// or icon-like text literal in the game's sources is in the check's lists.
TEST(ContentCheck, DemandsEveryNameTheCodeAsksFor) {
  // The game's source folders are expected beside the content folder, so its parent is where the
  // search starts.
  const fs::path source = fs::path(TW_SOURCE_CONTENT_DIR).parent_path();
  // Matches whole quoted literals that end in a letter. `"label_loading"` counts, while a piece
  // meant to be continued, such as `"title_level_"`, or a name ending in a digit doesn't. The
  // group leaves out the quotes.
  const std::regex key("\"((?:title|subtitle|description|button|label|panel)_[a-z0-9_]*[a-z])\"");
  const std::regex icon("\"(icon_[a-z0-9_]+)\"");
  // Begin and end come from two separate calls, so the function must return the same container
  // both times, not a new copy.
  std::set<std::string> keys(Tillwright::Driver::RequiredGeneralKeys().begin(),
                             Tillwright::Driver::RequiredGeneralKeys().end());
  std::set<std::string> icons(Tillwright::Driver::RequiredIcons().begin(), Tillwright::Driver::RequiredIcons().end());
  // The currency icons: the check asks the code which they are.
  for (const auto& e : Tillwright::Core::EnumNameTable<BankSpace::CurrencyType>::entries)
    icons.insert(Tillwright::Core::Helper::GetCurrencyIconString(e.value));
  // Counts the sources that were read. Without it a wrong path would skip every folder and the
  // test would pass having compared nothing.
  int files = 0;
  // Literals in folders that aren't listed here go unchecked, so a new folder of game code has to
  // be added. A listed folder that doesn't exist is passed over.
  for (const char* folder : {"core", "field", "farm", "missions", "story", "tutorial", "ui", "presentation", "ads", "analytics"}) {
    std::error_code ec;
    if (!fs::is_directory(source / folder, ec)) continue;
    // With the error code, a folder that can't be read ends the walk instead of throwing.
    for (auto it = fs::recursive_directory_iterator(source / folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
      auto ext = it->path().extension();
      if (ext != ".cpp" && ext != ".h") continue;
      ++files;
      std::string text = ReadText(it->path());
      // The iterator refers to `text` without copying it, so the string has to live as long as the
      // loop. The search runs over the raw file, so a quoted key inside a comment counts too.
      for (auto m = std::sregex_iterator(text.begin(), text.end(), key); m != std::sregex_iterator(); ++m) {
        std::string k = (*m)[1].str();
        // Tutorial bubble keys are made from IDs; the check derives them from the tutorials.
        if (k.rfind("title_tutorial_", 0) == 0 || k.rfind("description_tutorial_", 0) == 0) continue;
        // An expectation rather than an assertion, so one run lists all the missing names with
        // their files.
        EXPECT_TRUE(keys.count(k)) << it->path().string() << " asks for the text '" << k
                                   << "', which RequiredGeneralKeys() does not list";
      }
      for (auto m = std::sregex_iterator(text.begin(), text.end(), icon); m != std::sregex_iterator(); ++m) {
        std::string i = (*m)[1].str();
        EXPECT_TRUE(icons.count(i)) << it->path().string() << " draws the icon '" << i
                                    << "', which RequiredIcons() does not list";
      }
    }
  }
  EXPECT_GT(files, 0) << "no sources found below " << source;
}

}  // namespace
