#pragma once
// A picture by name (an icon of the UI atlas, drawn by the front end), with its size in canvas
// units when it is known.
#include <optional>
#include <string>

#include "engine/math.h"

namespace engine {

struct Sprite {
  std::string name;
  std::optional<Vec2> size;
  bool operator==(const Sprite&) const = default;
};

}  // namespace engine
