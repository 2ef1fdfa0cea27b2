/*
 * Resolves a key to a look name: the level's map first, then the caller's fallback, then a fixed
 * table. The level's map sits in FieldManager and is replaced on each level start, so the same key
 * can give another name later.
 */
#include "field/field_looks.h"

#include <map>

#include "field/field_manager.h"

namespace Field {

std::string DefaultLook(const std::string& key) {
  static const std::map<std::string, std::string> defaults = {
      {"Crop", "crop"},
      {"Tomato", "tomato"},
      {"SunFlower", "sunflower"},
      {"Coin", "coin_rock"},
      {"Stone", "stone"},
      {"Wood", "tree"},
      {"collectable/Crop", "collectable_crop"},
      {"collectable/Tomato", "collectable_tomato"},
      {"collectable/SunFlower", "collectable_sunflower"},
      {"collectable/Coin", "collectable_coin"},
      {"chest/Normal", "chest_normal"},
      {"chest/Rare", "chest_rare"},
      {"chest/Epic", "chest_epic"},
      {"cell", "field_cell"},
      {"cellAlt", "field_cell_dark"},
      {"ground", "ground"},
      {"backdrop", "backdrop"},
      {"marker/FreePosition", "marker_free"},
      {"marker/Merge", "marker_merge"},
      {"marker/Workable", "marker_workable"},
      {"marker/Default", "marker_default"},
  };
  auto it = defaults.find(key);
  return it == defaults.end() ? std::string() : it->second;
}

std::string LookFor(const std::string& key, const std::string& fallback) {
  if (auto* fm = Tillwright::Manager::Games::FieldManager::Instance()) {
    auto it = fm->Looks.find(key);
    // An entry with an empty name counts as found, which lets a level switch a look off instead of
    // getting the default.
    if (it != fm->Looks.end()) return it->second;
  }
  return fallback.empty() ? DefaultLook(key) : fallback;
}

}  // namespace Field
