#pragma once
// Which look (content/looks) each field object shows. A level's template names looks by key;
// what it doesn't name falls back to the defaults here. Keys: a description's address (a
// worker kind), a resource kind ("Crop", "Stone", ...), "collectable/<kind>", "chest/<type>",
// "cell", "cellAlt", "ground", "backdrop" (an empty name: none) and
// "marker/<FreePosition|Merge|Workable|Default>".
#include <string>

namespace Field {

inline constexpr const char* kDefaultWorkerLook = "worker_1";

// The level's look for the key, else `fallback` when given, else the built-in default
// (empty when there is none).
std::string LookFor(const std::string& key, const std::string& fallback = "");
// The built-in default of a key; empty when there is none.
std::string DefaultLook(const std::string& key);

}  // namespace Field
