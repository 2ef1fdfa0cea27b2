// The content check's passes over the field: descriptions, the level chain, box tables and
// level templates. Levels are built with the game's own builder (in the checked game's scene,
// never started, gone again at once), which also names their objects for
// the tutorial check and shows which looks they wear.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "app/driver/content_check_internal.h"
#include "core/currency.h"
#include "core/helpers.h"
#include "engine/assets.h"
#include "engine/content_error.h"
#include "engine/csv.h"
#include "engine/error.h"
#include "engine/model.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/string_tables.h"
#include "field/addon_controller.h"
#include "field/building_skin_data.h"
#include "field/field_data.h"
#include "field/field_data_assets.h"
#include "field/level_loader.h"
#include "tutorial/tutorial_scene.h"

namespace Tillwright::Driver::Check {

using engine::Json;
namespace fs = std::filesystem;

namespace {

// An address "levels/first" lives in "data/levels/first.json".
std::string DescriptionFile(const std::string& address) { return "data/" + address + ".json"; }

// Looks at the folder itself, not below it. A missing folder yields an empty list, because the
// error code keeps the iterator from throwing. The sort is needed since directory order is
// unspecified, and the folder prefix lets callers compare results directly with the paths the
// field builds.
std::vector<std::string> FilesIn(const Context& c, const std::string& folder, const std::string& extension) {
  std::vector<std::string> out;
  std::error_code ec;
  for (auto& entry : fs::directory_iterator(fs::path(c.root) / folder, ec))
    if (entry.is_regular_file() && entry.path().extension() == extension)
      out.push_back(folder + "/" + entry.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// Visits a parent before its children. The callback must not add or remove children, because the
// loop is iterating over that list.
void Walk(const engine::GameObject* g, const std::function<void(const engine::GameObject*)>& fn) {
  fn(g);
  for (const auto& child : g->children()) Walk(child.get(), fn);
}

// The path includes g but not top: "Roof" inside "House" below top gives "House/Roof". With a null
// top it starts at the scene root.
std::string PathBelow(const engine::GameObject* g, const engine::GameObject* top) {
  std::string path = g->name();
  for (const engine::GameObject* p = g->parent(); p && p != top; p = p->parent()) path = p->name() + "/" + path;
  return path;
}

// The description of a box content key, looked up as the box table reader does.
Field::BoxContentLookup Lookup(const std::vector<General::FieldObjectContentData>& contents) {
  // Captures the list by reference, so the list must outlive the returned function. The first
  // entry with the key wins, and an unknown key gives a null pointer.
  return [&contents](const std::string& key) {
    for (const auto& e : contents)
      if (e.Key == key) return e.FieldObjectData;
    return std::shared_ptr<Field::FieldObjectData>();
  };
}

// Adds a fault for each bad row instead of stopping at the first. A table that is missing or
// cannot be split into records ends the check early, as there are no rows to look at.
void CheckBoxTable(Context& c, int levelID, const std::string& levelFile,
                   const std::vector<General::FieldObjectContentData>& contents) {
  std::string rel = Field::BoxTablePath(levelID) + ".csv";
  auto text = c.Read(rel);
  if (!text) {
    // Named where it is needed: the level that sells its boxes from it.
    c.Add(levelFile, 1, "its box table " + rel + " is missing: the level sells no boxes without it");
    return;
  }
  std::vector<engine::CsvRecord> rows;
  try {
    // Blank lines stay in as records, so the index k handed to ParseBoxRow counts them too.
    rows = engine::Csv::Parse(*text, rel, engine::CsvBlankLines::Keep);
  } catch (const engine::CsvError& e) {
    c.Add(rel, e.Line(), e.Reason());
    return;
  }
  // A header counts as missing if there are no records or the first holds a single cell that is
  // empty once cleaned. One to three cells with text is the separate "too few columns" fault.
  if (rows.empty() || (rows.front().fields.size() == 1 && Tillwright::Core::Helper::CleanString(rows.front().fields[0]).empty())) {
    c.Add(rel, 1, "the header line is missing (ID,Cost,BoxType,Content)");
  } else if (rows.front().fields.size() < 4) {
    c.Add(rel, 1, "the header names fewer than the 4 columns a box line has (ID,Cost,BoxType,Content)");
  }
  if (rows.size() < 2)
    c.Add(rel, 1, "no box follows the header: level " + std::to_string(levelID) +
                      " sells no workers, so it cannot be won");
  // The reader stops at the first bad line; row by row, every bad line is found.
  auto lookup = Lookup(contents);
  std::map<int, int> firstLine;
  for (size_t k = 1; k < rows.size(); ++k) {
    const engine::CsvRecord& row = rows[k];
    // The reader takes the first four cells; more on a line is a slip (a comma in the content).
    if (row.fields.size() > 4)
      c.Add(rel, row.line,
            std::to_string(row.fields.size()) + " cells, but a box line has 4 columns (ID,Cost,BoxType,Content)");
    // The try sits inside the loop so that one bad row doesn't hide the next. A row that fails to
    // parse never records its ID.
    try {
      Field::BoxData box = Field::ParseBoxRow(row, static_cast<int>(k), rel, lookup);
      auto [it, fresh] = firstLine.emplace(box.ID, row.line);
      if (!fresh)
        c.Add(rel, row.line, "the box ID " + std::to_string(box.ID) + " is used twice (line " +
                                 std::to_string(it->second) + "): saves find boxes by their ID");
    } catch (const engine::CsvError& e) {
      c.Add(rel, e.Line(), e.Reason());
    }
  }
}

// These three kinds share one rule: their data address must load as a ResourceData.
bool IsResourceKind(const std::string& kind) { return kind == "resource" || kind == "goldSpawn" || kind == "lineBoost"; }

// The checks of one level template that need no scene. `looks` collects the look names it
// reported, so the scene walk doesn't name them again.
void CheckTemplate(Context& c, int levelID, const std::string& rel, const Field::LevelTemplate& t,
                   std::set<std::string>& reportedLooks) {
  // levelID is the level's position in the chain, taken from the file's number. Both the template
  // and the LevelData it names must carry the same number.
  const JsonLines& lines = c.Lines(rel);
  if (t.LevelID != levelID)
    c.AddAt(rel, "/LevelID",
            (lines.Has("/LevelID") ? "LevelID is " + std::to_string(t.LevelID) : std::string("LevelID is missing")) +
                ", but this file is level " + std::to_string(levelID) + " of the chain");
  if (t.LevelData.empty()) {
    c.Add(rel, 0, "LevelData is missing: the level needs its start suns and rewards");
  } else {
    std::string error;
    auto data = Field::LoadLevelData(t.LevelData, &error);
    if (!data) c.AddAt(rel, "/LevelData", "LevelData: " + error);
    else if (data->LevelID != levelID)
      c.AddAt(rel, "/LevelData",
              "LevelData '" + t.LevelData + "' has LevelID " + std::to_string(data->LevelID) + ", but this is level " +
                  std::to_string(levelID));
    // Runs even when the LevelID is wrong, so both mistakes show in one check. Faults here go to
    // the description's file, not to the template that refers to it.
    if (data) {
      // Amounts the bank is handed as they are: below 0 they would take what the player holds.
      const std::string file = DescriptionFile(t.LevelData);
      if (data->StartSuns.Amount < 0)
        c.AddAt(file, "/StartSuns/Amount", "StartSuns: " + std::to_string(data->StartSuns.Amount) + " suns; a level starts with 0 or more");
      for (size_t k = 0; k < data->LevelFinishedRewards.size(); ++k)
        if (data->LevelFinishedRewards[k].Amount < 0)
          c.AddAt(file, "/LevelFinishedRewards/" + std::to_string(k) + "/Amount",
                  "LevelFinishedRewards: a reward of " + std::to_string(data->LevelFinishedRewards[k].Amount) +
                      "; rewards are 0 or more");
    }
  }

  // Every place in the template that uses a missing look gets its own fault. The name goes into
  // reportedLooks so CheckBuiltLevel stays silent about it for this level, and into missingLooks
  // so CollectSceneNames does too.
  auto look = [&](const std::string& name, const std::string& pointer, const std::string& what) {
    if (name.empty() || c.HasLook(name)) return;
    reportedLooks.insert(name);
    c.missingLooks.insert(name);
    c.AddAt(rel, pointer, what + ": the look '" + name + "' is defined in no file of looks/");
  };
  for (const auto& [key, name] : t.Looks) look(name, Pointer({"looks", key}), "looks." + key);
  for (size_t i = 0; i < t.Cells.size(); ++i)
    look(t.Cells[i].Look, Pointer({"grid", "cells", std::to_string(i), "look"}), "grid.cells[" + std::to_string(i) + "]");

  for (const auto& o : t.Objects) {
    // Built from the object's own Index rather than a loop count, since that is its place in the
    // file's "objects" array.
    std::string at = Pointer({"objects", std::to_string(o.Index)});
    std::string where = "objects[" + std::to_string(o.Index) + "]";
    look(o.Look, at + "/look", where + ".look");
    std::string error;
    if (IsResourceKind(o.Kind)) {
      // No result and no error text is worded as an address that holds some other type.
      auto r = Field::LoadFieldObject<Field::ResourceData>(o.Data, &error);
      if (!r) {
        c.AddAt(rel, at + "/data", where + ".data: " + (error.empty() ? "'" + o.Data + "' is not a ResourceData" : error));
      } else {
        std::string level = std::to_string(o.Level);
        // Level is an index into both lists, so with three BaseHealth entries levels 0 to 2 pass
        // and 3 is a fault. The lists are tested apart because their lengths can differ; if both
        // are too short, two faults share the line.
        if (o.Level < 0 || o.Level >= static_cast<int>(r->BaseHealth.size()))
          c.AddAt(rel, at + "/level", where + ": " + o.Data + " has no BaseHealth for level " + level + " (" +
                                          DescriptionFile(o.Data) + ")");
        if (o.Level < 0 || o.Level >= static_cast<int>(r->FieldGoalAmounts.size()))
          c.AddAt(rel, at + "/level", where + ": " + o.Data + " has no FieldGoalAmounts for level " + level + " (" +
                                          DescriptionFile(o.Data) + ")");
        // The type may come from the template or from the data, and one of them is enough. The
        // pointer names the whole object, as there is no member to point at.
        if (!o.ResourceType && !r->FieldResourceType)
          c.AddAt(rel, at, where + ": resourceType is missing and " + o.Data + " names no FieldResourceType");
      }
      // Parsing without exceptions gives a discarded value for bad text, which is no object, so
      // the droppable check is skipped.
      Json j = Json::parse(o.Json, nullptr, false);
      if (j.is_object() && j.contains("droppable") && j["droppable"].is_string()) {
        std::string address = j["droppable"].get<std::string>();
        if (!Field::LoadFieldObject<Field::FieldDroppableData>(address, &error))
          c.AddAt(rel, at + "/droppable",
                  where + ".droppable: " + (error.empty() ? "'" + address + "' is not a FieldDroppableData" : error));
      }
    } else if (o.Kind == "chest") {
      if (!Field::LoadFieldObject<Field::ChestData>(o.Data, &error))
        c.AddAt(rel, at + "/data", where + ".data: " + (error.empty() ? "'" + o.Data + "' is not a ChestData" : error));
    } else if (o.Kind == "addon") {
      if (!Field::LoadAddonData(o.Data, &error))
        c.AddAt(rel, at + "/data", where + ".data: " + (error.empty() ? "'" + o.Data + "' is not an AddonData" : error));
    } else if (o.Kind == "droppable") {
      if (!Field::LoadFieldObject<Field::FieldDroppableData>(o.Data, &error))
        c.AddAt(rel, at + "/data",
                where + ".data: " + (error.empty() ? "'" + o.Data + "' is not a FieldDroppableData" : error));
    }
    // Other kinds: the builder says whether the game knows them.
  }
}

// The pointer of the template entry a built object comes from: an authored object or a cell.
std::string SourceOf(const Field::LevelTemplate& t, const Field::BuiltLevel& built, const engine::GameObject* g) {
  for (const engine::GameObject* p = g; p; p = p->parent()) {
    if (p->parent() == built.FieldObjectFolder) {
      for (const auto& o : t.Objects) {
        std::string name = !o.Name.empty() ? o.Name
                                           : o.Kind + "_" + std::to_string(o.Cell.first) + "_" + std::to_string(o.Cell.second);
        if (name == p->name()) return Pointer({"objects", std::to_string(o.Index)});
      }
      return "/objects";
    }
    for (size_t i = 0; i < t.Cells.size(); ++i)
      if (p->name() == "Cell_" + std::to_string(t.Cells[i].X) + "_" + std::to_string(t.Cells[i].Y))
        return Pointer({"grid", "cells", std::to_string(i)});
  }
  return "";
}

// Catches looks that show up only once the level is built. Unlike the template check, it names a
// missing look once per level, at the first object wearing it, because a failed insert into
// reportedLooks ends the lambda.
void CheckBuiltLevel(Context& c, const std::string& rel, const Field::LevelTemplate& t, const Field::BuiltLevel& built,
                     std::set<std::string>& reportedLooks) {
  auto look = [&](const std::string& name, const engine::GameObject* g, const std::string& what) {
    if (name.empty() || c.HasLook(name) || !reportedLooks.insert(name).second) return;
    c.missingLooks.insert(name);
    c.AddAt(rel, SourceOf(t, built, g),
            PathBelow(g, built.Root->parent()) + " " + what + " '" + name + "', which no file of looks/ defines");
  };
  for (auto* m : built.Root->GetComponentsInChildren<engine::Model>(true)) look(m->look, m->gameObject(), "shows the look");
  // Both names are tested, whichever state the addon was built in.
  for (auto* a : built.Root->GetComponentsInChildren<Field::AddonController>(true)) {
    look(a->LookLocked, a->gameObject(), "shows, while locked, the look");
    look(a->LookUnlocked, a->gameObject(), "shows, once unlocked, the look");
  }
}

}  // namespace

// First loads every address once and reports what fails. The blocks after that load descriptions
// again by type to check rules across files; a null result there is skipped in silence because the
// first loop has already named it.
void CheckDescriptions(Context& c) {
  engine::Assets& assets = Field::FieldAssets();
  auto addresses = Field::FieldDataAddresses(assets);
  std::sort(addresses.begin(), addresses.end());
  // The set drops duplicates and gives a sorted, repeatable order.
  auto kind = [&](const char* type) {
    auto all = assets.Locations(type);
    return std::set<std::string>(all.begin(), all.end());
  };
  const auto addons = kind("AddonData");

  for (const auto& address : addresses) {
    std::string rel = DescriptionFile(address);
    // Tested before loading, and left with continue, so a missing table is reported once at the
    // CSVFile member and not again as a load error. An absent or empty CSVFile goes on to the
    // normal load.
    if (addons.count(address)) {
      // A table file that isn't there: named where the description refers to it.
      Json j = Json::parse(c.Read(rel).value_or(""), nullptr, false);
      if (j.is_object() && j.contains("CSVFile") && j["CSVFile"].is_string()) {
        std::string file = j["CSVFile"].get<std::string>();
        if (!file.empty() && !c.Exists(file)) {
          c.AddAt(rel, "/CSVFile", "CSVFile: there is no file '" + file + "' in the content folder");
          continue;
        }
      }
    }
    std::string error;
    std::optional<engine::ContentError> fault;
    if (assets.LoadNow<void>(address, &error, &fault)) continue;
    if (fault) c.Add(*fault);
    else c.Add(rel, 0, error.empty() ? "cannot be loaded" : error);
  }

  for (const auto& address : kind("WorkerData")) {
    auto w = Field::LoadFieldObject<Field::WorkerData>(address);
    // Unless the looks were read there is nothing to compare with, and each name would appear to
    // be missing.
    if (!w || !c.looksRead) continue;
    const auto& a = w->WorkerAnimation;
    for (auto [member, name] : {std::pair{"Look", a.Look}, std::pair{"LookStone", a.LookStone},
                                std::pair{"LookWood", a.LookWood}})
      if (!name.empty() && !c.HasLook(name)) {
        c.missingLooks.insert(name);
        c.AddAt(DescriptionFile(address), Pointer({"WorkerAnimation", member}),
                std::string("WorkerAnimation.") + member + ": the look '" + name + "' is defined in no file of looks/");
      }
  }
  // Covers every LevelData description, including those no level of the chain refers to.
  for (const auto& address : kind("LevelData")) {
    auto d = Field::LoadLevelData(address);
    if (d && !d->GetReward(BankSpace::CurrencyType::Coin))
      c.AddAt(DescriptionFile(address), "/LevelFinishedRewards",
              "LevelFinishedRewards has no Coin entry: the level-finished popup pays one");
  }
  for (const auto& address : addons) {
    auto d = Field::LoadAddonData(address);
    if (!d) continue;
    if (d->MaxLevel() == 0) {
      std::string what = "the addon table has no data line: an addon needs at least its level 0";
      if (c.Exists(d->CSVSource)) c.Add(d->CSVSource, 1, what + " (" + DescriptionFile(address) + ")");
      else c.AddAt(DescriptionFile(address), "/CSV", "CSV: " + what);
    }
    if (!d->UIImage.empty() && !c.HasIcon(d->UIImage))
      c.AddAt(DescriptionFile(address), "/UIImage", "UIImage: the icon '" + d->UIImage + "' is not in ui/icons.json");
  }
  for (const auto& address : kind("BuildingSkinData")) {
    auto s = Field::LoadBuildingSkinData(address);
    if (!s) continue;
    std::string rel = DescriptionFile(address);
    for (auto [member, name] : {std::pair{"UIImage_Unlocked", s->UIImage_Unlocked}, std::pair{"UIImage_Locked", s->UIImage_Locked}})
      if (!name.empty() && !c.HasIcon(name))
        c.AddAt(rel, std::string("/") + member, std::string(member) + ": the icon '" + name + "' is not in ui/icons.json");
    // Asks each language separately, so one untranslated name gives one fault per language. A
    // language whose table cannot be had is passed over here.
    for (const auto& lang : c.languages)
      if (auto names = Table(c, lang, "BuildingNames"); names && !names->GetEntry(s->BuildingName))
        c.AddAt(rel, "/BuildingName",
                "BuildingName: '" + s->BuildingName + "' has no name in strings/" + lang + "/BuildingNames.csv");
  }
  for (const auto& address : kind("FieldDroppableData")) {
    auto d = Field::LoadFieldObject<Field::FieldDroppableData>(address);
    if (d && !d->BuildingSkinData)
      c.AddAt(DescriptionFile(address), "/BuildingSkinData", "BuildingSkinData is missing: the token would give nothing");
  }

  // The two lists the field reads by fixed address.
  for (auto [address, what] : {std::pair{Field::kCSVContentDatasAddress, "the content keys of the box tables"},
                               std::pair{Field::kRecipeListAddress, "the merge recipes"}})
    if (!assets.Has(address)) c.Add(DescriptionFile(address), 0, std::string("missing: it lists ") + what);
  std::string keysFile = DescriptionFile(Field::kCSVContentDatasAddress);
  // Read as plain JSON, because the pointers need each entry's index in the file. A missing or
  // broken list parses to a discarded value and skips the block.
  Json keys = Json::parse(c.Read(keysFile).value_or(""), nullptr, false);
  if (keys.is_object() && keys.contains("Entries") && keys["Entries"].is_array()) {
    std::map<std::string, size_t> first;
    for (size_t i = 0; i < keys["Entries"].size(); ++i) {
      const Json& e = keys["Entries"][i];
      if (!e.is_object() || !e.contains("Key") || !e["Key"].is_string()) continue;
      // Remembers the index of each key's first entry. If entries 0 and 4 share a key, the fault
      // lands on entry 4 and names the line of entry 0, the one Lookup would return.
      auto [it, fresh] = first.emplace(e["Key"].get<std::string>(), i);
      if (!fresh)
        c.AddAt(keysFile, Pointer({"Entries", std::to_string(i), "Key"}),
                "the key '" + it->first + "' is listed twice (line " +
                    std::to_string(c.Lines(keysFile).Line(Pointer({"Entries", std::to_string(it->second), "Key"}))) +
                    "): the box tables only ever find the first");
    }
  }
}

// Counts the levels, reports files outside the chain, then checks and builds each level in turn.
// The builder works in the scene of the current runtime, so one must exist before this pass runs.
void CheckLevels(Context& c) {
  engine::Scene& scene = engine::Runtime::Current().GetScene();
  int count = 0;
  while (c.Exists(Field::LevelTemplatePath(count))) ++count;
  // Counting stops at the first gap: with level_00, level_01 and level_03 the count is 2, and
  // level_03 is reported below as never reached.
  c.levelCount = count;
  if (count == 0) c.Add(Field::LevelTemplatePath(0), 0, "missing: the field starts with level 0");
  std::string chain = count > 0 ? Field::LevelTemplatePath(0) + " to " + Field::LevelTemplatePath(count - 1) : "none";

  // Both sets hold paths in the same "folder/name" form that FilesIn returns, so plain string
  // lookup finds the files nobody reads.
  std::set<std::string> reached, tables;
  for (int i = 0; i < count; ++i) {
    reached.insert(Field::LevelTemplatePath(i));
    tables.insert(Field::BoxTablePath(i) + ".csv");
  }
  for (const auto& f : FilesIn(c, "scenes/field", ".json"))
    if (!reached.count(f))
      c.Add(f, 0, "never reached: the levels are read in order from level_00 without gaps (now " + chain + ")");
  for (const auto& f : FilesIn(c, "BoxData", ".csv"))
    if (!tables.count(f))
      c.Add(f, 0, "no level reads it: level N reads BoxData/BoxData_Level_NN.csv (now the levels are " + chain + ")");

  auto contents = Field::LoadCSVContentDatas();
  if (contents.empty()) {
    // The list itself is broken (named above): check the keys against what it lists, so
    // every box line doesn't repeat that.
    Json keys = Json::parse(c.Read(DescriptionFile(Field::kCSVContentDatasAddress)).value_or(""), nullptr, false);
    // An empty but non-null object per key is enough for Lookup to tell listed keys from unknown
    // ones.
    if (keys.is_object() && keys.contains("Entries") && keys["Entries"].is_array())
      for (const auto& e : keys["Entries"])
        if (e.is_object() && e.contains("Key") && e["Key"].is_string())
          contents.push_back({e["Key"].get<std::string>(), std::make_shared<Field::FieldObjectData>()});
  }
  // Built as the game builds them (the grid collects its cells as it wakes), never started.
  engine::GameObject* holder = scene.CreateObject("ContentCheckLevels");
  for (int i = 0; i < count; ++i) {
    std::string rel = Field::LevelTemplatePath(i);
    // Comes before the template is parsed, so a broken template doesn't hide faults in its box
    // table.
    CheckBoxTable(c, i, rel, contents);
    Field::LevelTemplate t;
    try {
      t = Field::ParseLevelTemplate(c.Read(rel).value_or(""), rel);
    } catch (const engine::ContentError& e) {
      // The ContentError handler comes first because it knows the place; the general one can name
      // only the file.
      c.Add(e);
      // This level adds nothing to objectNames, and the flag tells readers of the Context that the
      // set has gaps.
      c.levelsIncomplete = true;
      continue;
    } catch (const std::exception& e) {
      c.Add(rel, 0, e.what());
      c.levelsIncomplete = true;
      continue;
    }
    std::set<std::string> reportedLooks;
    // Marks where this level's template faults begin. They are copied out because c.faults grows
    // further down, which could invalidate iterators into it.
    size_t before = c.faults.size();
    CheckTemplate(c, i, rel, t, reportedLooks);
    std::vector<ContentFault> known(c.faults.begin() + static_cast<long>(before), c.faults.end());

    // The game's own builder: what it refuses, or leaves out with a warning, is a fault.
    Field::BuiltLevel built;
    std::vector<engine::ContentError> leftOut;
    // Builder faults gather in a Context of their own so they can be filtered before they join the
    // list. It needs the same root to turn paths and pointers into places.
    Context problems;
    problems.root = c.root;
    try {
      built = Field::BuildLevel(scene, t, holder, &leftOut);
    } catch (const engine::ContentError& e) {
      problems.Add(e);
    } catch (const std::exception& e) {
      problems.Add(rel, 0, e.what());
    }
    // What the builder logged is dropped: the entries it left out arrive through leftOut instead.
    c.TakeLog();
    for (const auto& e : leftOut) problems.Add(e);
    for (const ContentFault& f : problems.faults) {
      bool same = std::any_of(known.begin(), known.end(), [&](const ContentFault& k) {
        return k.file == f.file && k.line == f.line;
      });
      if (!same) c.faults.push_back(f);
    }
    if (!built.Root) {
      c.levelsIncomplete = true;
      continue;
    }
    CheckBuiltLevel(c, rel, t, built, reportedLooks);
    Walk(built.Root, [&](const engine::GameObject* g) { c.objectNames.insert(g->name()); });
    // Destroyed and flushed at once, so only one built level hangs in the scene at a time and
    // CollectSceneNames doesn't later walk leftovers of this pass.
    scene.Destroy(built.Root);
    scene.FlushDestroyed();
  }
  scene.Destroy(holder);
  scene.FlushDestroyed();
  c.TakeLog();
}

void CollectSceneNames(Context& c) {
  engine::Scene& scene = engine::Runtime::Current().GetScene();
  std::set<std::string> reportedLooks;
  auto look = [&](const engine::GameObject* top, const std::string& what) {
    // Skips looks that earlier passes put in missingLooks and names each remaining one once,
    // however many models wear it.
    for (auto* m : top->GetComponentsInChildren<engine::Model>(true))
      if (!m->look.empty() && !c.HasLook(m->look) && !c.missingLooks.count(m->look) && reportedLooks.insert(m->look).second)
        c.Add("looks", 0, what + " (" + PathBelow(m->gameObject(), nullptr) + ") shows the look '" + m->look +
                              "', which no file of looks/ defines");
  };

  bool tutorialCanvas = false;
  for (const auto& root : scene.roots())
    Walk(root.get(), [&](const engine::GameObject* g) { tutorialCanvas = tutorialCanvas || g->name() == "TutorialCanvas"; });
  // Until the boot builds the tutorial, its canvas is made here: steps point at its bubble.
  if (!tutorialCanvas) Tillwright::Tutorial::BuildTutorialCanvas(scene);
  // A second walk, after the canvas exists, so its objects are among the collected names.
  for (const auto& root : scene.roots()) {
    Walk(root.get(), [&](const engine::GameObject* g) { c.objectNames.insert(g->name()); });
    look(root.get(), "the game's scene");
  }

  // Template copies, made under a switched-off holder so nothing of them runs.
  engine::GameObject* holder = scene.CreateObject("ContentCheckTemplates");
  // The holder is created after the scene walk and only the copies are walked below, so its own
  // name never enters objectNames. It is switched off before the first copy is made.
  holder->SetActive(false);
  for (const auto& address : scene.TemplateAddresses()) {
    engine::GameObject* copy = nullptr;
    try {
      copy = scene.Instantiate(address, holder);
    } catch (const std::exception&) {
      // A template that needs the running game is named by what the game does with it.
    }
    // A copy that threw is still null here and adds no names.
    if (!copy) continue;
    Walk(copy, [&](const engine::GameObject* g) { c.objectNames.insert(g->name()); });
    look(copy, "the template '" + address + "'");
  }
  // The copies are children of the holder and go with it.
  scene.Destroy(holder);
  scene.FlushDestroyed();
  c.TakeLog();
  // Set last, so if an exception cuts the pass short the flag stays unset and the names aren't
  // taken as complete.
  c.sceneNamesKnown = true;
}

}  // namespace Tillwright::Driver::Check
