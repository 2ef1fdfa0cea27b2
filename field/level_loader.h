#pragma once
// Level templates: content/scenes/field/level_NN.json describes a level's grid, the objects
// authored on it, the spawn cells of the box generator and the looks of its objects (format in
// content/README.md, "Field"). BuildLevel makes the scene objects of a template; the level
// start then initialises them.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/math.h"
#include "field/field_enums.h"

namespace engine {
class Camera;
class GameObject;
class Scene;
}  // namespace engine

namespace Field {

class CellController;
class FieldObjectController;
class GridController;
class LevelData;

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
// Throws engine::Error naming `source` and the member (and object) that is wrong.
LevelTemplate ParseLevelTemplate(std::string_view jsonText, const std::string& source);
LevelTemplate LoadLevelTemplate(int levelID);

struct BuiltLevel {
  engine::GameObject* Root = nullptr;
  GridController* Grid = nullptr;
  engine::GameObject* FieldObjectFolder = nullptr;  // tagged "FieldObjectsFolder"
  std::vector<FieldObjectController*> FieldObjects;  // the authored objects, in order
  std::vector<CellController*> SpawnCells;
  std::shared_ptr<Field::LevelData> LevelData;
  engine::Camera* Camera = nullptr;  // the field camera, framed on the grid
};

// Builds the level under `parent` (the scene root when null) and frames the field camera.
// Throws engine::Error for descriptions that can't be loaded or don't fit their objects.
BuiltLevel BuildLevel(engine::Scene& scene, const LevelTemplate& level, engine::GameObject* parent = nullptr);
// Init() on every authored object in order (a fresh level start); an object whose Init fails
// is logged and the rest go on.
void InitLevelObjects(const BuiltLevel& level);

// The field camera: the object tagged "FieldCamera" (made when there is none), looking down at
// the grid from above and behind, its view just wide enough for the grid. Also handed to the
// field and input managers when they have none.
engine::Camera* FrameFieldCamera(engine::Scene& scene, const GridController& grid);

// Builders of authored object kinds beyond the built-in ones; the folder is the parent.
using LevelObjectBuilder =
    std::function<FieldObjectController*(engine::Scene&, engine::GameObject* folder, const LevelObject&,
                                         const LevelTemplate&, engine::Vec3 position)>;
void RegisterLevelObjectKind(const std::string& kind, LevelObjectBuilder builder);

}  // namespace Field
