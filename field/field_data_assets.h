#pragma once
// Field descriptions by address. Every JSON file below content/data is a description whose
// address is its path there without ".json" ("field/workers/farmer_1"), and whose member
// "Type" says what it is: WorkerData, ResourceData, ChestData, GoldData, FieldDroppableData,
// LevelData, RecipeData, AddonData, BuildingSkinData, CSVContentDatas or RecipeList. Members
// are the fields of the description by name (content/README.md, "Field").
//
// The descriptions are engine assets: one shared instance per address. Descriptions of things
// on a cell are stored as FieldObjectData (load them as that and cast); the others as their
// own type.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "field/field_data.h"

namespace engine {
class Assets;
}

namespace Field {

inline constexpr const char* kCSVContentDatasAddress = "field/csv_content_datas";
inline constexpr const char* kRecipeListAddress = "field/recipe_list";

// Registers every description of content/data (skips addresses already registered). A file
// that can't be read fails when it is loaded, with its path and the reason.
void RegisterFieldData(engine::Assets& assets, const std::string& contentRoot);
// Registers one description given as JSON text (tests and tools).
void RegisterFieldDataJson(engine::Assets& assets, const std::string& address, std::string jsonText);

// The current runtime's assets, with the shipped descriptions registered on first use.
engine::Assets& FieldAssets();

// Load at once. Null, with the reason in `error` (and the log), when the address is unknown,
// the file is bad or the description is of another kind.
std::shared_ptr<FieldObjectData> LoadFieldObjectData(const std::string& address, std::string* error = nullptr);
template <typename T>
std::shared_ptr<T> LoadFieldObject(const std::string& address, std::string* error = nullptr) {
  return std::dynamic_pointer_cast<T>(LoadFieldObjectData(address, error));
}
std::shared_ptr<LevelData> LoadLevelData(const std::string& address, std::string* error = nullptr);
std::shared_ptr<RecipeData> LoadRecipeData(const std::string& address, std::string* error = nullptr);
std::shared_ptr<AddonData> LoadAddonData(const std::string& address, std::string* error = nullptr);
std::shared_ptr<Farm::BuildingSkinData> LoadBuildingSkinData(const std::string& address,
                                                             std::string* error = nullptr);

// The shipped content key list of the box tables.
std::vector<General::FieldObjectContentData> LoadCSVContentDatas();
// The shipped merge recipes, in order.
std::vector<std::shared_ptr<RecipeData>> LoadRecipeList();

// Every address registered for the field, for content checks.
std::vector<std::string> FieldDataAddresses(const engine::Assets& assets);

}  // namespace Field
