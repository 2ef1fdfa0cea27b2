#pragma once
// Building levels from their templates (field/level_template.h): BuildLevel makes the scene
// objects of a template; the level start then initialises them.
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
#include "field/level_template.h"

namespace engine {
class Camera;
class ContentError;
class GameObject;
class Scene;
}  // namespace engine

namespace Field {

class CellController;
class FieldObjectController;
class GridController;
class LevelData;

// Reads scenes/field/level_NN.json of the content folder.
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
// Objects it leaves out are logged, and added to `leftOut` when given.
BuiltLevel BuildLevel(engine::Scene& scene, const LevelTemplate& level, engine::GameObject* parent = nullptr,
                      std::vector<engine::ContentError>* leftOut = nullptr);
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
// Throws the content error of object `o` of the template, at its `member` (empty: the object).
[[noreturn]] void LevelObjectFault(const LevelTemplate& t, const LevelObject& o, const std::string& member,
                                   const std::string& reason);

}  // namespace Field
