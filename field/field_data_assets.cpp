/*
 * Turns the JSON files of the content folder's data directory into shared field descriptions.
 * RegisterFieldData gives engine::Assets one loader per address; a load runs BuildGuarded, which
 * parses the text and passes it to Build, where the member "Type" picks the branch. References
 * between descriptions go through Reader::Ref, which loads the other address from the same assets,
 * so loading a recipe also loads its workers. Nested builds share the set in Building(), which is
 * how a reference cycle is noticed. The Load functions go through LoadKind, which turns a failed
 * load into null and a log entry.
 */
#include "field/field_data_assets.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "core/enum_names.h"
#include "engine/content_error.h"
#include "engine/assets.h"
#include "engine/content.h"
#include "engine/content_report.h"
#include "engine/csv.h"
#include "engine/error.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "field/building_skin_data.h"

namespace Field {

using engine::Json;
using BankSpace::CurrencyAmount;
using BankSpace::CurrencyType;

namespace {

// Put on every description registered here, even one whose file couldn't be read, so
// FieldDataAddresses lists broken files as well.
constexpr const char* kFieldDataLabel = "field-data";
// Shared by the kinds that derive from FieldObjectData, so a reference can ask for any of them
// without naming which.
constexpr const char* kFieldObjectLabel = "FieldObjectData";
// Marks an Assets that has the shipped descriptions registered.
constexpr const char* kRegisteredMarker = "field/.registered";

// Keep this in step with the branches of Build that return through asObject. A kind left out here
// would not get the shared label, and Reader::Ref and LoadFieldObjectData would then refuse it.
bool IsFieldObjectKind(const std::string& type) {
  return type == "WorkerData" || type == "ResourceData" || type == "ChestData" || type == "GoldData" ||
         type == "FieldDroppableData";
}

// Addresses being built right now: a description that refers back to itself is an error,
// not an endless loop.
std::set<std::string>& Building() {
  // One set for the whole process: a nested build starts inside Reader::Ref and must see the
  // addresses of the builds around it.
  static std::set<std::string> building;
  return building;
}

bool HasLabel(const engine::Assets& assets, const std::string& address, const char* label);

// What a description's members are read against: its file (for messages) and the assets its
// references are loaded from.
struct Reader {
  // Held by reference, so a Reader must not outlive the parsed document, which lives in
  // BuildGuarded's frame.
  const Json& j;
  std::string source;
  engine::Assets& assets;

  // Never returns, so callers use a value right after its check without an else branch. The full
  // message reads like "data/a.json: Level: a number expected"; the line is given as 0 because the
  // parsed JSON keeps no line numbers, and the member path marks the place instead.
  [[noreturn]] void Fail(const std::string& member, const std::string& reason) const {
    throw engine::ContentError(source, 0, engine::MemberPathPointer(member), member + ": " + reason,
                               source + ": " + member + ": " + reason);
  }
  // A member written as null counts as absent. The readers below then leave their target alone, so
  // the default from field_data.h stays.
  const Json* Find(const char* member) const {
    auto it = j.find(member);
    return it == j.end() || it->is_null() ? nullptr : &*it;
  }
  // Accepts any JSON number and converts it to T, so 2.5 read into an int member becomes 2.
  // Amounts and BaseHealth check for whole numbers themselves.
  template <typename T>
  void Number(const char* member, T& out) const {
    if (const Json* v = Find(member)) {
      if (!v->is_number()) Fail(member, "a number expected");
      out = v->get<T>();
    }
  }
  void Text(const char* member, std::string& out) const {
    if (const Json* v = Find(member)) {
      if (!v->is_string()) Fail(member, "a text expected");
      out = v->get<std::string>();
    }
  }
  // Takes a name or an integer. For FieldResourceType, "Wood" and 5 give the same value, while 9
  // has no name and ends in the last Fail.
  template <typename E>
  E EnumValue(const std::string& member, const Json& v) const {
    if (v.is_string()) {
      if (auto e = Tillwright::Core::EnumFromString<E>(v.get<std::string>())) return *e;
      Fail(member, "'" + v.get<std::string>() + "' is not a " + Tillwright::Core::EnumNameTable<E>::typeName);
    }
    // The cast accepts any int, even one that matches no enumerator, so EnumIsNamed has to turn
    // the unknown ones away.
    if (v.is_number_integer()) {
      auto e = static_cast<E>(v.get<int>());
      if (Tillwright::Core::EnumIsNamed(e)) return e;
    }
    Fail(member, std::string("a ") + Tillwright::Core::EnumNameTable<E>::typeName + " name expected");
  }
  template <typename E>
  void Enum(const char* member, E& out) const {
    if (const Json* v = Find(member)) out = EnumValue<E>(member, *v);
  }
  // CurrencyType is required, but a missing Amount keeps the default of CurrencyAmount. List
  // elements come here directly; the overload below is for members that may be absent.
  CurrencyAmount Amount(const std::string& member, const Json& v) const {
    if (!v.is_object()) Fail(member, "an object {\"CurrencyType\": ..., \"Amount\": ...} expected");
    CurrencyAmount a;
    auto t = v.find("CurrencyType");
    if (t == v.end()) Fail(member, "CurrencyType missing");
    a.CurrencyType = EnumValue<CurrencyType>(member, *t);
    auto n = v.find("Amount");
    if (n != v.end()) {
      if (!n->is_number_integer()) Fail(member, "Amount must be a whole number");
      a.Amount = n->get<int32_t>();
    }
    return a;
  }
  // Replaces the currency along with the number: the default Coin of a chest's Gold doesn't limit
  // what the JSON may name.
  void Amount(const char* member, CurrencyAmount& out) const {
    if (const Json* v = Find(member)) out = Amount(member, *v);
  }
  // Null for an absent list, so callers skip their loop and the vector stays empty.
  const Json* List(const char* member) const {
    const Json* v = Find(member);
    if (v && !v->is_array()) Fail(member, "a list expected");
    return v;
  }
  // A reference to another description of the given kind, loaded now.
  template <typename T>
  std::shared_ptr<T> Ref(const std::string& member, const Json& v, const char* kind) const;
};

// `file` is the name the content pack knows it by.
std::string ReadFile(const std::string& path, const std::string& file) {
  // Binary mode keeps the bytes as they are on disk, so the byte offset of a syntax error fits the
  // text that JsonSyntaxError receives.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw engine::ContentError(file, 0, "", "cannot be read");
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each branch starts from a default-constructed description and overwrites the members it finds;
// members it doesn't know are ignored. A throw drops the half-filled object, so callers get a
// complete description or none.
engine::AssetValue Build(const Json& j, const std::string& address, const std::string& source,
                            engine::Assets& assets, const std::string& contentRoot) {
  Reader r{j, source, assets};
  if (!j.is_object()) throw engine::ContentError(source, 0, "", "an object expected");
  std::string type;
  r.Text("Type", type);

  // Object kinds are loaded as FieldObjectData and told apart by their kind.
  auto asObject = [](std::shared_ptr<FieldObjectData> d) { return engine::AssetValue(std::move(d)); };

  if (type == "WorkerData") {
    auto d = std::make_shared<WorkerData>();
    d->Addressable = address;
    r.Number("Level", d->Level);
    if (const Json* a = r.Find("WorkerAnimation")) {
      if (!a->is_object()) r.Fail("WorkerAnimation", "an object expected");
      // A second Reader over the inner object, with a longer source, so that a message names both
      // levels: "...: WorkerAnimation: Look: a text expected".
      Reader ar{*a, source + ": WorkerAnimation", assets};
      ar.Text("Controller", d->WorkerAnimation.Controller);
      ar.Text("Look", d->WorkerAnimation.Look);
      ar.Text("LookStone", d->WorkerAnimation.LookStone);
      ar.Text("LookWood", d->WorkerAnimation.LookWood);
      // Checked after reading, so a description that omits Controller passes with the default
      // "Farmer".
      if (d->WorkerAnimation.Controller != "Farmer" && d->WorkerAnimation.Controller != "Worker")
        ar.Fail("Controller", "'Farmer' or 'Worker' expected");
    }
    if (const Json* list = r.List("ResourceTypes"))
      for (const auto& v : *list) d->ResourceTypes.push_back(r.EnumValue<FieldResourceType>("ResourceTypes", v));
    r.Number("TickAmount", d->TickAmount);
    r.Number("TickDuration", d->TickDuration);
    r.Enum("WorkerType", d->WorkerType);
    return asObject(d);
  }
  if (type == "ResourceData") {
    auto d = std::make_shared<ResourceData>();
    d->Addressable = address;
    if (const Json* list = r.List("BaseHealth"))
      for (const auto& v : *list) {
        if (!v.is_number_integer()) r.Fail("BaseHealth", "whole numbers expected");
        d->BaseHealth.push_back(v.get<int>());
      }
    if (const Json* list = r.List("FieldGoalAmounts"))
      for (const auto& v : *list) d->FieldGoalAmounts.push_back(r.Amount("FieldGoalAmounts", v));
    // Stays without a value when absent, which differs from Crop, whose value is 0.
    if (const Json* v = r.Find("FieldResourceType"))
      d->FieldResourceType = r.EnumValue<FieldResourceType>("FieldResourceType", *v);
    return asObject(d);
  }
  if (type == "ChestData") {
    auto d = std::make_shared<ChestData>();
    d->Addressable = address;
    r.Number("ChestID", d->ChestID);
    r.Amount("Gold", d->Gold);
    r.Amount("Diamonds", d->Diamonds);
    r.Amount("Sun", d->Sun);
    r.Enum("ChestType", d->ChestType);
    r.Number("Health", d->Health);
    return asObject(d);
  }
  if (type == "GoldData") {
    auto d = std::make_shared<GoldData>();
    d->Addressable = address;
    r.Amount("Amount", d->Amount);
    return asObject(d);
  }
  if (type == "FieldDroppableData") {
    auto d = std::make_shared<FieldDroppableData>();
    d->Addressable = address;
    if (const Json* v = r.Find("BuildingSkinData"))
      d->BuildingSkinData = r.Ref<Farm::BuildingSkinData>("BuildingSkinData", *v, "BuildingSkinData");
    return asObject(d);
  }
  if (type == "BuildingSkinData") {
    auto d = std::make_shared<Farm::BuildingSkinData>();
    d->Addressable = address;
    r.Text("BuildingName", d->BuildingName);
    r.Text("SkinName", d->SkinName);
    r.Text("modelPrefab", d->modelPrefab);
    r.Text("UIImage_Unlocked", d->UIImage_Unlocked);
    r.Text("UIImage_Locked", d->UIImage_Locked);
    r.Amount("UnlockCost", d->UnlockCost);
    r.Enum("State", d->State);
    if (const Json* v = r.Find("FoundOnField")) {
      if (!v->is_boolean()) r.Fail("FoundOnField", "true or false expected");
      d->FoundOnField = v->get<bool>();
    }
    // Returned as its own type, not through asObject, because Ref and LoadBuildingSkinData load it
    // as BuildingSkinData.
    return d;
  }
  // BoxDataList is not read here; LevelData::LoadExternalData fills it from the box table.
  if (type == "LevelData") {
    auto d = std::make_shared<LevelData>();
    d->Addressable = address;
    r.Number("LevelID", d->LevelID);
    r.Amount("StartSuns", d->StartSuns);
    r.Amount("TargetResource", d->TargetResource);
    r.Text("LevelDifficulty", d->LevelDifficulty);
    if (const Json* list = r.List("LevelFinishedRewards"))
      for (const auto& v : *list) d->LevelFinishedRewards.push_back(r.Amount("LevelFinishedRewards", v));
    r.Number("MaxCameraMovementLimit", d->MaxCameraMovementLimit);
    return d;
  }
  if (type == "RecipeData") {
    auto d = std::make_shared<RecipeData>();
    d->Addressable = address;
    // All three members are checked before any is loaded, so the dereferences of Find below never
    // meet null.
    for (const char* m : {"Ingredient_1", "Ingredient_2", "Outcome"})
      if (!r.Find(m)) r.Fail(m, "missing");
    // The label only says that the address holds some cell object. That it is a worker is checked
    // by the cast in Ref.
    d->Ingredient_1 = r.Ref<WorkerData>("Ingredient_1", *r.Find("Ingredient_1"), kFieldObjectLabel);
    d->Ingredient_2 = r.Ref<WorkerData>("Ingredient_2", *r.Find("Ingredient_2"), kFieldObjectLabel);
    d->Outcome = r.Ref<WorkerData>("Outcome", *r.Find("Outcome"), kFieldObjectLabel);
    return d;
  }
  if (type == "AddonData") {
    auto d = std::make_shared<AddonData>();
    d->Address = address;
    r.Enum("AddonType", d->AddonType);
    r.Number("TickDuration", d->TickDuration);
    r.Amount("ActivateCost", d->ActivateCost);
    r.Text("UIImage", d->UIImage);
    std::string file;
    r.Text("CSVFile", file);
    // CSVFile wins over rows written inline in CSV. Its path starts at the content root, not at
    // the data folder.
    if (!file.empty()) {
      d->CSV = ReadFile(contentRoot + "/" + file, file);
      d->CSVSource = file;
    } else {
      r.Text("CSV", d->CSV);
      d->CSVSource = source + ": CSV";
    }
    try {
      d->LoadCSV();
    } catch (const engine::CsvError& e) {
      if (!file.empty()) throw;
      // Rows written in the description: the place is its CSV member.
      std::string row = e.Line() > 0 ? ":" + std::to_string(e.Line()) : "";
      throw engine::ContentError(source, 0, "/CSV", "CSV" + row + ": " + e.Reason(), e.what());
    }
    return d;
  }
  if (type == "CSVContentDatas") {
    // Building the list loads every description it names, so one bad entry fails the whole list.
    auto d = std::make_shared<std::vector<General::FieldObjectContentData>>();
    if (const Json* list = r.List("Entries"))
      for (const auto& e : *list) {
        if (!e.is_object() || !e.contains("Key") || !e.contains("FieldObjectData"))
          r.Fail("Entries", "{\"Key\": ..., \"FieldObjectData\": address} expected");
        d->push_back({e["Key"].get<std::string>(),
                      r.Ref<FieldObjectData>("Entries: " + e["Key"].get<std::string>(), e["FieldObjectData"], kFieldObjectLabel)});
      }
    return d;
  }
  if (type == "RecipeList") {
    auto d = std::make_shared<std::vector<std::shared_ptr<RecipeData>>>();
    if (const Json* list = r.List("Recipes"))
      for (const auto& e : *list) d->push_back(r.Ref<RecipeData>("Recipes", e, "RecipeData"));
    return d;
  }
  // A description without "Type" ends here too, with an empty name in the message.
  throw engine::ContentError(source, 0, "/Type", "Type: '" + type + "' is not a kind of field description");
}

engine::AssetValue BuildGuarded(const std::string& text, const std::string& address,
                                   const std::string& source, engine::Assets& assets,
                                   const std::string& contentRoot) {
  Json j;
  try {
    j = Json::parse(text);
  } catch (const engine::Json::parse_error& e) {
    // parse_error derives from Json::exception, so its handler has to come first, or the byte
    // offset would be lost.
    throw engine::JsonSyntaxError(source, text, e.byte, e.what());
  } catch (const engine::Json::exception& e) {
    // A number too large for a double, for one.
    throw engine::ContentError(source, 0, "", std::string("not valid JSON: ") + e.what());
  }
  // Marked before Build, since the references that could lead back here are followed inside it.
  Building().insert(address);
  try {
    auto out = Build(j, address, source, assets, contentRoot);
    Building().erase(address);
    return out;
  } catch (...) {
    // Without this, a failed address would stay marked and a later reference to it would be
    // reported as a cycle.
    Building().erase(address);
    throw;
  }
}

// Only used to choose labels. Bad JSON gives "" instead of an exception, so one broken file
// doesn't stop the registration of the others.
std::string TypeOf(const std::string& text) {
  try {
    auto j = Json::parse(text);
    if (j.is_object() && j.contains("Type") && j["Type"].is_string()) return j["Type"].get<std::string>();
  } catch (const std::exception&) {
  }
  return "";
}

// A WorkerData text gets the labels "field-data", "WorkerData" and "FieldObjectData"; a LevelData
// text gets only the first and its own type.
void RegisterText(engine::Assets& assets, const std::string& address, std::string text,
                  const std::string& source, const std::string& contentRoot) {
  std::string type = TypeOf(text);
  std::vector<std::string> labels{kFieldDataLabel};
  if (!type.empty()) labels.push_back(type);
  if (IsFieldObjectKind(type)) labels.push_back(kFieldObjectLabel);
  engine::Assets* at = &assets;
  // The loader owns the text, so later edits to the JSON file aren't seen; a CSVFile is read only
  // when its addon is built. The loader also points back to the assets it is registered in, which
  // must be alive when it runs.
  assets.Register(
      address,
      [at, address, text = std::move(text), source, contentRoot] {
        return BuildGuarded(text, address, source, *at, contentRoot);
      },
      std::move(labels));
}

bool HasLabel(const engine::Assets& assets, const std::string& address, const char* label) {
  return assets.HasLabel(address, label);
}

template <typename T>
std::shared_ptr<T> Reader::Ref(const std::string& member, const Json& v, const char* kind) const {
  if (!v.is_string()) Fail(member, "an address expected");
  std::string address = v.get<std::string>();
  // Must come before the load, which would otherwise enter the same loader again. If a refers to b
  // and b to a, loading a marks both, and the reference in b fails here.
  if (Building().count(address)) Fail(member, "'" + address + "' refers back to itself");
  if (!assets.Has(address)) Fail(member, "no description at '" + address + "'");
  if (!HasLabel(assets, address, kind)) Fail(member, "'" + address + "' is not a " + kind);
  std::string error;
  std::shared_ptr<T> out;
  // Cell objects are stored under their base type, so they are loaded as that and cast. A recipe
  // ingredient that names a chest passes the label check, and the cast then gives null.
  if constexpr (std::is_base_of_v<FieldObjectData, T>) {
    out = std::dynamic_pointer_cast<T>(assets.LoadNow<FieldObjectData>(address, &error));
    if (!out && error.empty()) error = "'" + address + "' is a description of another kind";
  } else {
    out = assets.LoadNow<T>(address, &error);
  }
  // The inner reason becomes part of this description's error, so the message shows the chain of
  // references.
  if (!out) Fail(member, error.empty() ? "'" + address + "' cannot be loaded" : error);
  return out;
}

template <typename T>
std::shared_ptr<T> LoadKind(const std::string& address, const char* kind, std::string* error) {
  engine::Assets& assets = FieldAssets();
  std::string why;
  std::optional<engine::ContentError> fault;
  std::shared_ptr<T> out;
  // A wrong kind is refused by label, without building anything. An unknown address goes on to
  // LoadNow, which supplies the reason.
  if (assets.Has(address) && !HasLabel(assets, address, kind))
    why = "'" + address + "' is not a " + kind;
  else
    out = assets.LoadNow<T>(address, &why, &fault);
  if (!out) {
    // A ContentError still carries its place in the file, so it is reported whole; other failures
    // have only text.
    if (fault) engine::ReportContentError(*fault, "Field data: ");
    else engine::Log::Error("Field data: " + why);
  }
  if (error) *error = why;
  return out;
}

}  // namespace

void RegisterFieldData(engine::Assets& assets, const std::string& contentRoot) {
  namespace fs = std::filesystem;
  fs::path root = fs::path(contentRoot) / "data";
  // With the error code, a missing or unreadable folder ends the walk without an exception.
  std::error_code ec;
  std::vector<fs::path> files;
  if (fs::is_directory(root, ec))
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
      if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
  // Directory walks have no fixed order; sorting makes the registration order the same on every
  // machine.
  std::sort(files.begin(), files.end());
  for (const auto& f : files) {
    // The walk's paths start with `root` as written: no need to resolve links for each file.
    const fs::path rel = f.lexically_relative(root);
    // Only the last extension goes: "a/b.v2.json" becomes "a/b.v2". The generic form uses forward
    // slashes on Windows too.
    std::string address = fs::path(rel).replace_extension().generic_string();
    // The first registration wins, so a description given through RegisterFieldDataJson before
    // this walk takes the place of the shipped one.
    if (assets.Has(address)) continue;
    std::string source = "data/" + rel.generic_string();
    std::string text;
    try {
      text = ReadFile(f.string(), source);
    } catch (const engine::ContentError& why) {
      // The address is registered anyway, with a loader that throws the stored error, so the
      // failure appears when something loads it.
      assets.Register(address, [why]() -> std::shared_ptr<void> { throw why; }, {kFieldDataLabel});
      continue;
    }
    RegisterText(assets, address, std::move(text), source, contentRoot);
  }
  // Set even when no file was found, so FieldAssets doesn't repeat the walk.
  assets.RegisterValue<int>(kRegisteredMarker, std::make_shared<int>(1));
}

// Having no file, the description uses its address as the source in messages.
void RegisterFieldDataJson(engine::Assets& assets, const std::string& address, std::string jsonText) {
  RegisterText(assets, address, std::move(jsonText), address, engine::Content::Root());
}

engine::Assets& FieldAssets() {
  engine::Assets& assets = engine::Runtime::Current().GetAssets();
  // The marker lives in the assets themselves, so a new runtime with fresh assets gets its own
  // registration.
  if (!assets.Has(kRegisteredMarker)) RegisterFieldData(assets, engine::Content::Root());
  return assets;
}

std::shared_ptr<FieldObjectData> LoadFieldObjectData(const std::string& address, std::string* error) {
  return LoadKind<FieldObjectData>(address, kFieldObjectLabel, error);
}
std::shared_ptr<LevelData> LoadLevelData(const std::string& address, std::string* error) {
  return LoadKind<LevelData>(address, "LevelData", error);
}
std::shared_ptr<RecipeData> LoadRecipeData(const std::string& address, std::string* error) {
  return LoadKind<RecipeData>(address, "RecipeData", error);
}
std::shared_ptr<AddonData> LoadAddonData(const std::string& address, std::string* error) {
  return LoadKind<AddonData>(address, "AddonData", error);
}
std::shared_ptr<Farm::BuildingSkinData> LoadBuildingSkinData(const std::string& address, std::string* error) {
  return LoadKind<Farm::BuildingSkinData>(address, "BuildingSkinData", error);
}

std::vector<General::FieldObjectContentData> LoadCSVContentDatas() {
  auto list = LoadKind<std::vector<General::FieldObjectContentData>>(kCSVContentDatasAddress, "CSVContentDatas", nullptr);
  // A failed load has already been logged and gives an empty list. The vector is copied, but its
  // entries still point to the shared descriptions.
  return list ? *list : std::vector<General::FieldObjectContentData>{};
}

std::vector<std::shared_ptr<RecipeData>> LoadRecipeList() {
  auto list = LoadKind<std::vector<std::shared_ptr<RecipeData>>>(kRecipeListAddress, "RecipeList", nullptr);
  return list ? *list : std::vector<std::shared_ptr<RecipeData>>{};
}

std::vector<std::string> FieldDataAddresses(const engine::Assets& assets) {
  return assets.Locations(kFieldDataLabel);
}

}  // namespace Field
