#pragma once
// Level templates: content/scenes/field/level_NN.json describes a level's grid, the objects
// authored on it, the spawn cells of the box generator and the looks of its objects (format in
// content/README.md, "Field"). Reading one needs nothing of the scene; field/level_loader.h
// builds it.
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "field/field_enums.h"

namespace Field {

using CellCoordinates = std::pair<int, int>;

struct LevelCell {
  int X = 0;
  int Y = 0;
  engine::Vec3 Position;  // world position of the cell's centre on the ground
  std::string Look;       // empty: the level's "cell"/"cellAlt" look
};

struct LevelObject {
  int Index = 0;            // place in the template's list, for messages
  std::string Kind;         // "resource", "goldSpawn", "lineBoost", "chest", "addon", ...
  std::string Data;         // address of the description
  int Level = 0;
  CellCoordinates Cell{0, 0};
  std::string Name;         // empty: kind and cell
  std::string Look;         // empty: the level's look for the kind
  std::optional<FieldResourceType> ResourceType;  // resources: empty takes the description's
  std::vector<CellCoordinates> Boosts;            // line boost: the resources that die with it
  std::optional<CellCoordinates> UnlockResource;  // addon: the resource whose harvest unlocks it
  std::string Json;         // the object's own JSON text, for kinds with more members
};

// A level is a small grid; a template that asks for more than these is refused. The frame's
// cost grows with the cells, and 100 x 100 (the large benchmark level) still plays smoothly.
inline constexpr size_t kMaxLevelCells = 10000;
inline constexpr int kMaxCellCoordinate = 255;

struct LevelTemplate {
  std::string Source;     // file name or test label, for messages
  int LevelID = 0;
  std::string LevelData;  // address of the LevelData; may be empty
  std::vector<LevelCell> Cells;
  std::vector<LevelObject> Objects;
  std::vector<CellCoordinates> SpawnCells;
  std::map<std::string, std::string> Looks;  // keys as in field/field_looks.h
};

// "scenes/field/level_07.json" (below the content folder).
std::string LevelTemplatePath(int levelID);
// Throws engine::ContentError naming `source` and the member (its JSON pointer) that is wrong,
// or the line of a JSON syntax error.
LevelTemplate ParseLevelTemplate(std::string_view jsonText, const std::string& source);

}  // namespace Field
