// The content check's passes over icons, looks, string tables, tutorials, ad rewards and
// settings: each read with the reader the game uses, then the references between them.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "ads/ad_reward_data.h"
#include "app/driver/content_check_internal.h"
#include "core/currency.h"
#include "core/enum_names.h"
#include "core/helpers.h"
#include "engine/content.h"
#include "engine/content_error.h"
#include "engine/csv.h"
#include "engine/string_tables.h"
#include "presentation/localization_manager.h"
#include "presentation/sprite_manager.h"
#include "tutorial/tutorial_content.h"
#include "tutorial/tutorial_step_template.h"
#include "ui/settings_popup.h"

namespace Tillwright::Driver {

using engine::Json;
namespace fs = std::filesystem;

// Checks a content folder's icons, looks, texts, tutorials, ad rewards, links and pack file, and
// adds a fault to the shared Context for what is wrong or absent. The passes lean on each other's
// results: CheckIcons fills the icon names that CheckLooks tests against, and CheckStrings fills
// the languages and tables that CheckTutorial looks keys up in, so those must run first. Where an
// earlier result could not be read, later passes accept the references to it, so that one broken
// file does not produce a fault for each use.
const std::vector<std::string>& RequiredGeneralKeys() {
  static const std::vector<std::string> keys = {
      // The game's rules ask for these by name.
      "title_popup_login_bonus", "subtitle_popup_login_bonus", "description_popup_login_bonus",
      "description_popup_login_bonus_maximum", "button_popup_login_bonus_collect", "title_popup_finish_production",
      "description_popup_finish_production", "title_popup_remove_litter", "description_popup_remove_litter",
      "title_panel_addon_activation", "panel_addon_maximum_reached",
      // The screens.
      "title_popup_settings", "label_settings_music", "label_settings_sound", "label_settings_language",
      "label_language_name", "label_settings_text_size", "label_text_size_normal", "label_text_size_large",
      "label_text_size_larger", "label_settings_reduced_motion", "button_settings_imprint",
      "button_settings_privacy", "button_settings_terms", "button_settings_support", "label_toggle_on",
      "label_toggle_off", "button_popup_close", "title_popup_level_finished", "description_popup_level_finished",
      "button_level_finished_collect", "title_popup_open_chest", "description_popup_open_chest",
      "button_popup_open_chest_collect", "button_popup_open_chest_video", "button_popup_watch_video",
      "label_ad_not_ready", "label_ad_collected", "title_popup_field_speed_booster",
      "description_popup_field_speed_booster", "title_popup_farm_speed_booster",
      "description_popup_farm_speed_booster", "label_loading", "label_generator_box",
      "panel_generator_out_of_boxes", "button_generator_free_box", "button_hud_farm", "button_hud_field",
      "button_hud_bucket", "button_hud_speed_up", "label_hud_level", "button_popup_confirm_cancel",
      "title_popup_skin_select", "button_skin_select", "label_skin_owned", "label_skin_locked",
      "label_skin_no_condition", "label_skin_found_on_field", "label_skin_current", "button_skin_buy", "title_popup_unlock_area", "description_popup_unlock_area",
      "title_popup_collect_skin", "button_popup_collect_skin_go", "title_popup_bucket",
      "description_popup_bucket", "label_bucket_empty", "title_popup_missions", "button_mission_ship",
      "label_mission_finished", "label_mission_collected", "label_mission_reward", "button_building_build",
      "label_production_ready", "button_production_finish", "button_litter_clean", "button_addon_upgrade",
      "button_story_skip", "label_story_continue", "refuse_box_too_few_suns", "refuse_box_sold_out", "refuse_box_no_room",
      "refuse_free_box_sold_out", "refuse_free_box_waiting", "refuse_video_not_ready", "label_difficulty_easy",
      "label_difficulty_medium", "label_difficulty_hard", "refuse_merge", "refuse_drop_cell",
      "refuse_worker_cannot_work", "resource_kind_crop", "resource_kind_tomato", "resource_kind_sunflower",
      "resource_kind_coin", "resource_kind_stone", "resource_kind_wood", "intro_worker_kind", "refuse_link_cannot_open",
      "button_building_skins"};
  return keys;
}

// The fixed part of what CheckIcons looks for; the icons of the currencies are added there by
// type. An icon that code draws by a literal name has to be listed here for its absence to be
// noticed.
const std::vector<std::string>& RequiredIcons() {
  static const std::vector<std::string> icons = {
      "default",        "icon_settings", "icon_sound_on", "icon_sound_off", "icon_music_on", "icon_music_off",
      "icon_close",     "icon_farm",     "icon_field",    "icon_box",       "icon_bucket",   "icon_video",
      "icon_check",     "icon_lock",     "icon_arrow",    "icon_star",      "icon_clock",
      "app_icon",       "icon_language", "icon_text_size", "icon_motion",
      // The farm's upgrade pointer.
      "pointer_main", "pointer_main_wait", "pointer_side", "pointer_side_wait"};
  return icons;
}

namespace Check {

namespace {

using Tillwright::Manager::LocalizationTableNames;

// Spelled through the game's enum and built once. The names serve both as file names and as keys
// of Context::strings, so the passes that ask Table for "General" or "Tutorial" rely on the same
// spelling.
const std::vector<std::string>& TableNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (auto t : {LocalizationTableNames::Story, LocalizationTableNames::BuildingNames,
                   LocalizationTableNames::General, LocalizationTableNames::Tutorial})
      out.emplace_back(Tillwright::Manager::ToString(t));
    return out;
  }();
  return names;
}

std::string TableFile(const std::string& language, const std::string& table) {
  return "strings/" + language + "/" + table + ".csv";
}

// Every currency but None, by name: their display names and icons are asked for by type.
std::vector<BankSpace::CurrencyType> Currencies() {
  std::vector<BankSpace::CurrencyType> out;
  for (const auto& e : Tillwright::Core::EnumNameTable<BankSpace::CurrencyType>::entries)
    if (e.value != BankSpace::CurrencyType::None) out.push_back(e.value);
  return out;
}

// "%%COUNT%% of %%MAX%%" gives the two marked words, while "50% off" gives none, as no letter
// follows the sign. A multiset ignores order, which a translation may change, but still notices a
// placeholder used twice in one text and once in the other.
std::multiset<std::string> Placeholders(const std::string& text) {
  static const std::regex placeholder("%%?[A-Za-z]+%%?");
  std::multiset<std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
    out.insert(it->str());
  return out;
}

// A tutorial's object reference as written: a name, or {"name", "index"}.
std::string ObjectName(const Json& j) {
  // Both forms give the bare name and the index is not looked at. Any other shape gives an empty
  // name, which the lookup in CheckTutorial passes over.
  if (j.is_string()) return j.get<std::string>();
  if (j.is_object() && j.contains("name") && j["name"].is_string()) return j["name"].get<std::string>();
  return "";
}

}  // namespace

// Looks only in what CheckStrings has stored, so it gives null before that pass has run, for an
// unknown language, and for a table that failed to read. Callers skip on null, because the failure
// already has its own fault.
std::shared_ptr<engine::StringTable> Table(const Context& c, const std::string& language, const std::string& table) {
  auto lang = c.strings.find(language);
  if (lang == c.strings.end()) return nullptr;
  auto t = lang->second.find(table);
  return t == lang->second.end() ? nullptr : t->second;
}

// Reads the icon sheet together with its palette, keeps the names for later passes and then looks
// for the icons that the game asks for by name.
void CheckIcons(Context& c) {
  const std::string iconsFile = "ui/icons.json", paletteFile = "ui/palette.json";
  auto icons = c.Read(iconsFile);
  auto palette = c.Read(paletteFile);
  if (!icons) c.Add(iconsFile, 0, "missing: the game's icons are drawn from it");
  if (!palette) c.Add(paletteFile, 0, "missing: icons and looks name their colours from it");
  // The sheet can't be parsed without its colours. Leaving only now, after both tests, lets one
  // run name both files when both are absent.
  if (!icons || !palette) return;
  try {
    auto sheet = Tillwright::Manager::SpriteSheet::Parse(*icons, *palette, iconsFile, paletteFile);
    c.icons.insert(sheet->Names().begin(), sheet->Names().end());
    // Set only after a full parse. Until then Context::HasIcon answers yes to every name, so a
    // broken sheet does not also make each sprite in the looks a fault.
    c.iconsRead = true;
  } catch (const engine::ContentError& e) {
    // The structured error brings its own file and place; the general handler below has only a
    // message and reports it without a line.
    c.Add(e);
    return;
  } catch (const std::exception& e) {
    c.Add(iconsFile, 0, e.what());
    return;
  }
  std::vector<std::string> wanted = RequiredIcons();
  for (auto type : Currencies()) wanted.push_back(Tillwright::Core::Helper::GetCurrencyIconString(type));
  // A currency's icon may also stand in the fixed list, or two currencies may share one; the set
  // keeps such a name to a single fault.
  std::set<std::string> reported;
  for (const auto& name : wanted)
    if (!c.icons.count(name) && reported.insert(name).second)
      c.AddAt(iconsFile, "/icons", "the icon '" + name + "' is missing: the game draws it");
}

// Takes the faults of the look loader first, then goes over the same files as raw JSON, because
// the sprite references are needed with their pointers to find the lines.
void CheckLooks(Context& c) {
  c.looks = engine::LookLibrary::LoadContent(c.root);
  c.looksRead = true;
  for (const auto& e : c.looks.Faults()) c.Add(e);
  // Billboards show icons by name.
  std::error_code ec;
  std::vector<fs::path> files;
  // With the error code passed in, a folder that can't be opened gives an empty loop instead of an
  // exception.
  for (auto& entry : fs::directory_iterator(fs::path(c.root) / "looks", ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  // Directory order is unspecified; sorting keeps the faults in the same order from run to run.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    std::string rel = "looks/" + f.filename().string();
    // Parsing without exceptions: unreadable or broken text becomes a discarded value, which fails
    // the is_object test below and is skipped.
    Json j = Json::parse(c.Read(rel).value_or(""), nullptr, false);
    if (!j.is_object() || !j.contains("looks") || !j["looks"].is_object()) continue;
    for (auto it = j["looks"].begin(); it != j["looks"].end(); ++it) {
      if (!it->is_object() || !it->contains("parts") || !(*it)["parts"].is_array()) continue;
      const Json& parts = (*it)["parts"];
      for (size_t i = 0; i < parts.size(); ++i) {
        // Parts of another shape are passed over here, since this walk is only after sprite names.
        if (!parts[i].is_object() || !parts[i].contains("sprite") || !parts[i]["sprite"].is_string()) continue;
        std::string sprite = parts[i]["sprite"].get<std::string>();
        // The pointer counts parts from 0 and the message from 1: the first part of "barn" is at
        // /looks/barn/parts/0/sprite and is called part 1.
        if (!sprite.empty() && !c.HasIcon(sprite))
          c.AddAt(rel, Pointer({"looks", it.key(), "parts", std::to_string(i), "sprite"}),
                  "look \"" + it.key() + "\", part " + std::to_string(i + 1) + ": the icon '" + sprite +
                      "' is not in ui/icons.json");
      }
    }
  }
}

// Works in stages that depend on each other: find the languages, read their tables into the
// Context, compare the tables with one another, then look for the keys that code asks for. The
// comparisons see only tables that were read.
void CheckStrings(Context& c) {
  std::error_code ec;
  fs::path dir = fs::path(c.root) / "strings";
  for (auto& entry : fs::directory_iterator(dir, ec))
    if (entry.is_directory()) c.languages.push_back(entry.path().filename().string());
  // Sorted for a steady order of faults; this list is also what later passes walk as the set of
  // languages.
  std::sort(c.languages.begin(), c.languages.end());
  if (c.languages.empty()) {
    c.Add("strings", 0, "no language folders: the game's texts live in strings/<lang>/");
    return;
  }
  if (std::find(c.languages.begin(), c.languages.end(), "en") == c.languages.end())
    c.Add("strings/en", 0, "missing: English is the language the game falls back to");

  for (const auto& lang : c.languages)
    for (const auto& table : TableNames()) {
      std::string rel = TableFile(lang, table);
      if (!c.Exists(rel)) {
        c.Add(rel, 0, "missing: every language has the tables Story, BuildingNames, General and Tutorial");
        continue;
      }
      try {
        // Stored only when the read succeeds. After a CsvError there is no entry, so Table gives
        // null and the comparisons below leave this table out.
        auto t = engine::StringTables::ReadTable((fs::path(c.root) / rel).string(), table, lang);
        c.strings[lang][table] = t;
        for (const auto& e : t->Entries())
          if (e.LocalizedValue.empty()) c.Add(rel, e.Line, "the text of '" + e.Key + "' is empty");
      } catch (const engine::CsvError& e) {
        c.Add(rel, e.Line(), e.Reason());
      }
    }

  // Every key in every language; translations keep the placeholders that code replaces.
  for (const auto& table : TableNames())
    for (const auto& a : c.languages) {
      // Each table is compared with the same table of every other language, and a fault sits on
      // the line where the key does exist. With de, en and fr, a key found only in de gives two
      // faults on its line there; one absent only from fr is named from both de and en.
      auto ta = Table(c, a, table);
      if (!ta) continue;
      auto en = Table(c, "en", table);
      for (const auto& b : c.languages) {
        auto tb = Table(c, b, table);
        if (a == b || !tb) continue;
        for (const auto& e : ta->Entries())
          if (!tb->GetEntry(e.Key))
            c.Add(TableFile(a, table), e.Line, "'" + e.Key + "' is missing in " + TableFile(b, table));
      }
      // English is the measure, so it is not compared with itself. A key that English lacks has no
      // base to compare with and is skipped here; the loop above has named it.
      if (en && a != "en")
        for (const auto& e : ta->Entries())
          if (const auto* base = en->GetEntry(e.Key); base && Placeholders(base->LocalizedValue) != Placeholders(e.LocalizedValue))
            c.Add(TableFile(a, table), e.Line,
                  "the text of '" + e.Key + "' must keep the placeholders of the English one (" +
                      TableFile("en", table) + ":" + std::to_string(base->Line) + ")");
    }

  // What the code asks for.
  std::vector<std::string> wanted = RequiredGeneralKeys();
  // A currency's display name is stored under the name of its enum value, so a new currency needs
  // a text in General without any change to the fixed list.
  for (auto type : Currencies()) wanted.push_back(Tillwright::Core::EnumToString(type));
  for (const auto& key : wanted) {
    // Separates a key that some language has from one that none has. The comparison above can't
    // see the second kind, because it starts from existing entries.
    bool anywhere = false;
    for (const auto& lang : c.languages)
      if (auto t = Table(c, lang, "General"); t && t->GetEntry(key)) anywhere = true;
    if (anywhere) continue;  // the languages that lack it are named above
    for (const auto& lang : c.languages)
      if (Table(c, lang, "General"))
        c.Add(TableFile(lang, "General"), 0, "'" + key + "' is missing: the game asks for it");
  }
  for (const auto& lang : c.languages)
    if (auto t = Table(c, lang, "General"))
      if (const auto* e = t->GetEntry("subtitle_popup_login_bonus"); e && !e->LocalizedValue.empty() &&
                                                                     e->LocalizedValue.back() != ' ')
        c.Add(TableFile(lang, "General"), e->Line,
              "the text of 'subtitle_popup_login_bonus' must end with a space: the time away follows it");
}

// A pack without a tutorial folder passes. Otherwise the loader's faults come first, then the raw
// JSON is walked to test object names and bubble texts at their exact pointers.
void CheckTutorial(Context& c) {
  std::error_code ec;
  if (!fs::is_directory(fs::path(c.root) / "tutorial", ec)) return;
  namespace T = Tillwright::Tutorial;
  T::TutorialContent content = T::LoadTutorialContent();
  for (const auto& e : content.faults) c.Add(e);

  // While the scene's names are unknown, every name counts as known. A reference to a template may
  // leave out the suffix: "Shop" is found when the scene holds "Shop(Clone)".
  auto known = [&](const std::string& name) {
    return !c.sceneNamesKnown || c.objectNames.count(name) || c.objectNames.count(name + "(Clone)");
  };
  // Shared by the tutorial steps and the bindings. An empty name is no reference and is ignored;
  // if some level was not built, the message says that the object may be there.
  auto object = [&](const std::string& file, const Json& ref, const std::string& pointer, const std::string& what) {
    std::string name = ObjectName(ref);
    if (!name.empty() && !known(name))
      c.AddAt(file, pointer,
              what + ": no object is called '" + name + "' (nor '" + name +
                  "(Clone)') in the game's scene, its templates or any level" +
                  (c.levelsIncomplete ? " (a level with faults above was not built; it may be there)" : ""));
  };

  Json tutorials = Json::parse(c.Read(T::kTutorialsFile).value_or(""), nullptr, false);
  if (tutorials.is_object() && tutorials.contains("tutorials") && tutorials["tutorials"].is_array()) {
    const Json& list = tutorials["tutorials"];
    for (size_t i = 0; i < list.size(); ++i) {
      const Json& t = list[i];
      if (!t.is_object() || !t.contains("TutorialSteps") || !t["TutorialSteps"].is_array()) continue;
      // A missing or non-integer id becomes 0 so that the walk can go on; the message and the text
      // keys then use that 0.
      int tutorialId = t.contains("TutorialId") && t["TutorialId"].is_number_integer() ? t["TutorialId"].get<int>() : 0;
      const Json& steps = t["TutorialSteps"];
      for (size_t s = 0; s < steps.size(); ++s) {
        const Json& step = steps[s];
        if (!step.is_object()) continue;
        // The pointer uses positions in the arrays while the message uses the ids in the file, and
        // the two may differ: the first step of the first tutorial is at
        // /tutorials/0/TutorialSteps/0 whatever its ids are.
        std::string at = Pointer({"tutorials", std::to_string(i), "TutorialSteps", std::to_string(s)});
        int stepId = step.contains("StepId") && step["StepId"].is_number_integer() ? step["StepId"].get<int>() : 0;
        std::string where = "tutorial " + std::to_string(tutorialId) + " step " + std::to_string(stepId);
        // An explicit null is treated like an absent member: the step has no object to click.
        if (auto it = step.find("ClickableGameObject"); it != step.end() && !it->is_null())
          object(T::kTutorialsFile, *it, at + "/ClickableGameObject", where + ": ClickableGameObject");
        for (const char* member : {"AdditionalPointerPositions", "DisabledGameObjects"})
          if (auto it = step.find(member); it != step.end() && it->is_array())
            for (size_t k = 0; k < it->size(); ++k)
              object(T::kTutorialsFile, (*it)[k], at + "/" + member + "/" + std::to_string(k), where + ": " + member);
        // The bubble's texts, in every language.
        bool text = step.contains("DisplayText") && step["DisplayText"].is_boolean() && step["DisplayText"].get<bool>();
        // Without a bubble the step needs no texts, so its title and description keys may be
        // absent.
        if (!text) continue;
        for (const auto& key : {T::TutorialStepTemplate::TitleKey(tutorialId, stepId),
                                T::TutorialStepTemplate::DescriptionKey(tutorialId, stepId)})
          for (const auto& lang : c.languages) {
            auto table = Table(c, lang, "Tutorial");
            // Only presence is tested here; a key whose text is empty was reported while the
            // tables were read. The fault points at DisplayText, the member that makes the texts
            // necessary.
            if (table && !table->GetEntry(key))
              c.AddAt(T::kTutorialsFile, at + "/DisplayText",
                      where + " shows a bubble, but '" + key + "' is missing in " + TableFile(lang, "Tutorial"));
          }
      }
    }
  }
  // Triggers and blockers have the same shape, an array of entries with an "object", so one loop
  // serves both and the list's name goes into the pointer and the message.
  Json bindings = Json::parse(c.Read(T::kBindingsFile).value_or(""), nullptr, false);
  if (bindings.is_object())
    for (const char* list : {"triggers", "blockers"})
      if (auto it = bindings.find(list); it != bindings.end() && it->is_array())
        for (size_t i = 0; i < it->size(); ++i)
          if ((*it)[i].is_object() && (*it)[i].contains("object"))
            object(T::kBindingsFile, (*it)[i]["object"], Pointer({list, std::to_string(i), "object"}),
                   std::string(list) + "[" + std::to_string(i) + "]");
}

// Parses each reward file in the folder, then tests that the rewards which code asks for by
// address exist and have the type it expects. Other reward files are only parsed.
void CheckAds(Context& c) {
  namespace A = Tillwright::AdRewards;
  std::error_code ec;
  std::vector<fs::path> files;
  for (auto& entry : fs::directory_iterator(fs::path(c.root) / "ads", ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  // Keyed by the path without its extension, the form of the addresses below: ads/x.json is stored
  // as ads/x. A null value means that the file is there but did not parse.
  std::map<std::string, std::shared_ptr<A::AdRewardData>> rewards;
  for (const auto& f : files) {
    std::string rel = "ads/" + f.filename().string();
    try {
      rewards["ads/" + f.stem().string()] = A::ParseAdRewardData(c.Read(rel).value_or(""), rel);
    } catch (const engine::ContentError& e) {
      c.Add(e);
      // The null entry keeps the file from being reported a second time as missing in the loop at
      // the end.
      rewards["ads/" + f.stem().string()] = nullptr;
    } catch (const std::exception& e) {
      c.Add(rel, 0, e.what());
      rewards["ads/" + f.stem().string()] = nullptr;
    }
  }
  struct Wanted {
    const char* address;
    const char* type;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    bool (*is)(const std::shared_ptr<A::AdRewardData>&);
  };
  const Wanted wanted[] = {
      {A::kFieldSpeedBoosterReward, "AdTimeRewardData",
       [](const std::shared_ptr<A::AdRewardData>& r) { return !!std::dynamic_pointer_cast<A::AdTimeRewardData>(r); }},
      {A::kFarmSpeedBoosterReward, "AdTimeRewardData",
       [](const std::shared_ptr<A::AdRewardData>& r) { return !!std::dynamic_pointer_cast<A::AdTimeRewardData>(r); }},
      {A::kOpenChestMultiplierReward, "AdMultiplierData",
       [](const std::shared_ptr<A::AdRewardData>& r) { return !!std::dynamic_pointer_cast<A::AdMultiplierData>(r); }},
      {A::kCleanLitterReward, "CleanLitterRewardData",
       [](const std::shared_ptr<A::AdRewardData>& r) { return !!std::dynamic_pointer_cast<A::CleanLitterRewardData>(r); }},
      {A::kFinishProductionReward, "FinishProductionRewardData",
       [](const std::shared_ptr<A::AdRewardData>& r) {
         return !!std::dynamic_pointer_cast<A::FinishProductionRewardData>(r);
       }},
  };
  // There are three outcomes: no entry is a missing file, a null entry already has its fault, and
  // a reward of another type is reported at its "Type" member.
  for (const auto& w : wanted) {
    std::string rel = std::string(w.address) + ".json";
    auto it = rewards.find(w.address);
    if (it == rewards.end())
      c.Add(rel, 0, std::string("missing: the game asks for this reward (a ") + w.type + ")");
    else if (it->second && !w.is(it->second))
      c.AddAt(rel, "/Type", std::string("the game uses this reward as a ") + w.type);
  }
}

// Runs the game's loader only for the fault it hands back; the loaded links are dropped.
void CheckSettings(Context& c) {
  const std::string rel = "settings/links.json";
  if (!c.Exists(rel)) return;  // the game has built-in addresses
  std::optional<engine::ContentError> fault;
  ::Core::SettingsLinks::Load((fs::path(c.root) / rel).string(), &fault);
  // Empties the log that has gathered so far, so what the loader wrote there is not picked up by a
  // later TakeLog beside the structured fault.
  c.TakeLog();
  if (fault) c.Add(*fault);
}

namespace {
// The first text below `v` that holds a NUL character (written as \u0000): its pointer.
std::optional<std::string> NulText(const Json& v, const std::string& pointer, int depth) {
  // Bounds the recursion; texts nested deeper than this are not looked at.
  if (depth > 64) return std::nullopt;
  if (v.is_string()) return v.get_ref<const std::string&>().find('\0') != std::string::npos ? std::optional(pointer) : std::nullopt;
  if (v.is_object()) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it.key().find('\0') != std::string::npos) return PointerAppend(pointer, it.key());
      if (auto p = NulText(*it, PointerAppend(pointer, it.key()), depth + 1)) return p;
    }
  } else if (v.is_array()) {
    for (size_t i = 0; i < v.size(); ++i)
      if (auto p = NulText(v[i], pointer + "/" + std::to_string(i), depth + 1)) return p;
  }
  return std::nullopt;
}

// A NUL byte ends a text early wherever the game hands it on (texts, names, addresses).
void CheckNulBytes(Context& c) {
  std::error_code ec;
  std::vector<std::string> files;
  // The error code ends the walk when a step fails, and the files gathered up to then are still
  // checked.
  for (auto it = fs::recursive_directory_iterator(c.root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const auto ext = it->path().extension();
    // The generic form has forward slashes on every platform, as in the relative paths used by the
    // other passes.
    if (it->is_regular_file() && (ext == ".json" || ext == ".csv" || ext == ".txt"))
      files.push_back(fs::relative(it->path(), c.root, ec).generic_string());
  }
  std::sort(files.begin(), files.end());
  for (const auto& rel : files) {
    auto text = c.Read(rel);
    if (!text) continue;
    if (size_t at = text->find('\0'); at != std::string::npos) {
      c.Add(rel, 1 + static_cast<int>(std::count(text->begin(), text->begin() + static_cast<long>(at), '\n')),
            "a NUL byte: texts end early at it");
      // A raw NUL already has its fault, so the file is not parsed for escaped ones as well.
      continue;
    }
    // The length test comes first because size() - 5 would wrap round for a shorter path and
    // compare would throw.
    if (rel.size() < 5 || rel.compare(rel.size() - 5, 5, ".json") != 0) continue;
    Json j = Json::parse(*text, nullptr, false);
    if (j.is_discarded()) continue;  // named by the reader of the file
    if (auto p = NulText(j, "", 0)) c.AddAt(rel, *p, "a text with a NUL character (\\u0000): it ends early there");
  }
}
}  // namespace

// Besides the version, this pass searches the whole content folder for NUL characters, both as raw
// bytes and as escapes in JSON.
void CheckPack(Context& c) {
  CheckNulBytes(c);
  const std::string rel = "pack.json";
  try {
    // Called only to see whether it throws; the version itself is not used.
    engine::Content::PackVersion(c.root);
  } catch (const std::exception& e) {
    std::string why = e.what();
    // The fault already carries the file name, so a message starting with the full path and ": "
    // is cut down to the reason after it. A message that starts in another way is kept whole.
    std::string prefix = (fs::path(c.root) / rel).string() + ": ";
    if (why.rfind(prefix, 0) == 0) why = why.substr(prefix.size());
    c.Add(rel, 0, why + " (--version names it)");
  }
}

}  // namespace Check
}  // namespace Tillwright::Driver
