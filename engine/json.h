#pragma once
// The one JSON type of the game. Objects keep their members in the order they were read or
// written: the save file and the driver's answers rely on it.
#include <nlohmann/json_fwd.hpp>

namespace engine {
using Json = nlohmann::ordered_json;
}  // namespace engine
