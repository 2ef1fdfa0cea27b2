/*
 * Turns a level template into scene objects: cells and their grid, field objects, spawn positions,
 * scenery and a camera framed on the grid. BuildLevel drives it, passing each object to the
 * builder registered for its kind, and links objects to one another once all of them exist. Bad
 * data in an object throws a ContentError and takes the half-built level down with it, while an
 * unknown kind is merely left out and reported. InitLevelObjects is a separate step for after
 * BuildLevel, so that cells and boost links are in place before the first Init runs.
 */
#include "field/level_loader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "engine/camera.h"
#include "engine/content.h"
#include "engine/content_error.h"
#include "engine/content_report.h"
#include "engine/error.h"
#include "engine/log.h"
#include "engine/model.h"
#include "engine/scene.h"
#include "field/cell_controller.h"
#include "field/chest_controller.h"
#include "field/field_data_assets.h"
#include "field/field_looks.h"
#include "field/field_manager.h"
#include "field/field_markers.h"
#include "field/grid_controller.h"
#include "field/resource_controller.h"
#include "ui/input_manager.h"

namespace Field {

using engine::Json;

namespace {
std::map<std::string, LevelObjectBuilder>& Builders();
}  // namespace

LevelTemplate LoadLevelTemplate(int levelID) {
  std::string relative = LevelTemplatePath(levelID);
  std::ifstream in(engine::Content::Path(relative), std::ios::binary);
  if (!in) throw engine::ContentError(relative, 0, "", "the level template cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return ParseLevelTemplate(text.str(), relative);
}

namespace {

// An entry in the template wins even if it is an empty string, which is how a template can switch
// a model off: callers add no Model for an empty look. Without an entry the fallback is used, or
// DefaultLook if that is empty.
std::string LookOf(const LevelTemplate& t, const std::string& key, const std::string& fallback = "") {
  auto it = t.Looks.find(key);
  if (it != t.Looks.end()) return it->second;
  return fallback.empty() ? DefaultLook(key) : fallback;
}

// A field object's scene object at its cell: model folder, effect point and panel anchor.
engine::GameObject* ObjectSkeleton(engine::Scene& scene, engine::GameObject* folder, const LevelObject& o,
                                   engine::Vec3 position, const std::string& look) {
  // An unnamed object is named after kind and cell, such as chest_2_3 for a chest at (2, 3).
  std::string name = !o.Name.empty() ? o.Name : o.Kind + "_" + std::to_string(o.Cell.first) + "_" + std::to_string(o.Cell.second);
  engine::GameObject* go = scene.CreateObject(name, folder);
  go->transform().SetPosition(position);
  engine::GameObject* model = scene.CreateObject("Folder", go);
  if (!look.empty()) model->AddComponent<engine::Model>()->look = look;
  scene.CreateObject("EffectPosition", go)->transform().SetLocalPosition({0, 0.5f, 0});
  scene.CreateObject("PanelPosition", go)->transform().SetLocalPosition({0, 1.2f, 0});
  return go;
}

// Checks everything it needs before it creates a scene object. LevelObjectFault throws, so the
// lines after each check can rely on it, for instance on data not being null.
template <typename T>
FieldObjectController* BuildResource(engine::Scene& scene, engine::GameObject* folder, const LevelObject& o,
                                     const LevelTemplate& t, engine::Vec3 position) {
  std::string error;
  auto data = LoadFieldObject<ResourceData>(o.Data, &error);
  if (!data) LevelObjectFault(t, o, "data", error.empty() ? "'" + o.Data + "' is not a ResourceData" : error);
  // The type given by the object itself takes precedence over the one in its description.
  std::optional<FieldResourceType> kind = o.ResourceType ? o.ResourceType : data->FieldResourceType;
  if (!kind) LevelObjectFault(t, o, "", "resourceType missing (its description names none)");
  // Level is an index into BaseHealth: with three entries, levels 0 to 2 pass and 3 is refused.
  if (o.Level < 0 || o.Level >= static_cast<int>(data->BaseHealth.size()))
    LevelObjectFault(t, o, "level", o.Data + " has no health for level " + std::to_string(o.Level));
  // A resource may hide a skin token: its harvest leaves the token instead of a collectable.
  std::shared_ptr<FieldDroppableData> token;
  // A droppable of null counts the same as none at all; any other value that is not a string is a
  // fault.
  if (Json j = Json::parse(o.Json); j.contains("droppable") && !j["droppable"].is_null()) {
    if (!j["droppable"].is_string()) LevelObjectFault(t, o, "droppable", "the address of a FieldDroppableData expected");
    std::string address = j["droppable"].get<std::string>();
    token = LoadFieldObject<FieldDroppableData>(address, &error);
    if (!token)
      LevelObjectFault(t, o, "droppable", error.empty() ? "'" + address + "' is not a FieldDroppableData" : error);
  }
  std::string kindName = Tillwright::Core::EnumToString(*kind);
  engine::GameObject* go = ObjectSkeleton(scene, folder, o, position, !o.Look.empty() ? o.Look : LookOf(t, kindName));
  auto* r = go->AddComponent<T>();
  r->ResourceData = data;
  r->FieldResourceType = *kind;
  r->Level = o.Level;
  r->FieldDroppableData = token;
  return r;
}

// Works like BuildResource, but the default look depends on the chest type in the loaded data, so
// the data has to be loaded first.
FieldObjectController* BuildChest(engine::Scene& scene, engine::GameObject* folder, const LevelObject& o,
                                  const LevelTemplate& t, engine::Vec3 position) {
  std::string error;
  auto data = LoadFieldObject<ChestData>(o.Data, &error);
  if (!data) LevelObjectFault(t, o, "data", error.empty() ? "'" + o.Data + "' is not a ChestData" : error);
  std::string look = !o.Look.empty() ? o.Look : LookOf(t, "chest/" + Tillwright::Core::EnumToString(data->ChestType));
  engine::GameObject* go = ObjectSkeleton(scene, folder, o, position, look);
  auto* c = go->AddComponent<ChestController>();
  c->ChestData = data;
  return c;
}

// The map is a static inside the function, so it is made on the first call. A registration that
// runs during static initialization of another source file therefore still finds it with the
// built-in kinds present.
std::map<std::string, LevelObjectBuilder>& Builders() {
  static std::map<std::string, LevelObjectBuilder> builders{
      {"resource", BuildResource<ResourceController>},
      {"goldSpawn", BuildResource<Resource_GoldSpawn_Controller>},
      {"lineBoost", BuildResource<Resource_LineBoost_Controller>},
      {"chest", BuildChest},
  };
  return builders;
}

}  // namespace

// Always ends in a throw. For index 4 and member "level" the message starts with
// "objects[4].level: "; with an empty member it names just the object.
void LevelObjectFault(const LevelTemplate& t, const LevelObject& o, const std::string& member,
                      const std::string& reason) {
  std::string path = "objects[" + std::to_string(o.Index) + "]" + (member.empty() ? "" : "." + member);
  throw engine::ContentError(t.Source, 0, engine::MemberPathPointer(path), path + ": " + reason);
}

// Registering a kind that already exists replaces its builder, built-in ones included.
void RegisterLevelObjectKind(const std::string& kind, LevelObjectBuilder builder) { Builders()[kind] = std::move(builder); }

BuiltLevel BuildLevel(engine::Scene& scene, const LevelTemplate& t, engine::GameObject* parent,
                      std::vector<engine::ContentError>* leftOut) {
  BuiltLevel built;
  // Level data is optional, and a failure to load it throws before the root exists, so nothing
  // needs clearing up.
  if (!t.LevelData.empty()) {
    std::string error;
    built.LevelData = LoadLevelData(t.LevelData, &error);
    if (!built.LevelData) throw engine::ContentError(t.Source, 0, "/LevelData", "LevelData: " + error);
  }
  char name[32];
  // The ID in the level data goes before the one in the template; 7 gives Level_07.
  std::snprintf(name, sizeof name, "Level_%02d", built.LevelData ? built.LevelData->LevelID : t.LevelID);
  built.Root = scene.CreateObject(name, parent);
  try {
    // Cells first: the grid collects its children when it is made.
    engine::GameObject* gridObject = scene.CreateObject("Grid", built.Root);
    for (const auto& c : t.Cells) {
      engine::GameObject* go = scene.CreateObject("Cell_" + std::to_string(c.X) + "_" + std::to_string(c.Y), gridObject);
      go->transform().SetPosition(c.Position);
      // Cells alternate like a chessboard: (1, 1) has an even sum and gets "cell", (1, 2) gets
      // "cellAlt". A look on the cell itself overrides both.
      std::string look = !c.Look.empty() ? c.Look : LookOf(t, ((c.X + c.Y) % 2 == 0) ? "cell" : "cellAlt");
      if (!look.empty()) go->AddComponent<engine::Model>()->look = look;
      for (const char* marker : {"Default", "FreePosition", "Merge", "Workable"}) {
        engine::GameObject* m = scene.CreateObject(marker, go);
        m->transform().SetLocalPosition({0, 0.02f, 0});
        std::string markerLook = LookOf(t, std::string("marker/") + marker);
        if (!markerLook.empty()) m->AddComponent<engine::Model>()->look = markerLook;
      }
      auto* cell = go->AddComponent<CellController>();
      cell->X = c.X;
      cell->Y = c.Y;
    }
    // Added once every cell has its X and Y; the object and spawn loops below look their cells up
    // through it.
    built.Grid = gridObject->AddComponent<GridController>();

    built.FieldObjectFolder = scene.CreateObject("FieldObjectsFolder", built.Root);
    built.FieldObjectFolder->SetTag("FieldObjectsFolder");
    // Holds one object per cell for the boost links below; a later object on the same cell would
    // take the earlier one's place here, though both stay in FieldObjects.
    std::map<CellCoordinates, FieldObjectController*> byCell;
    for (const auto& o : t.Objects) {
      auto builder = Builders().find(o.Kind);
      if (builder == Builders().end()) {
        std::string index = std::to_string(o.Index);
        engine::ContentError fault(t.Source, 0, "/objects/" + index,
                                   "objects[" + index + "]: no builder for the kind '" + o.Kind + "' yet; left out");
        // Logged before the move into leftOut, since the fault's text must not be read afterwards.
        engine::Log::Warning(fault.what());
        if (leftOut) leftOut->push_back(std::move(fault));
        continue;
      }
      // An object's cell has to be among t.Cells, as its position is where the object is placed.
      CellController* cell = built.Grid->FindByPosition(o.Cell.first, o.Cell.second);
      FieldObjectController* obj = builder->second(scene, built.FieldObjectFolder, o, t, cell->transform().position());
      if (!obj) continue;
      obj->CurrentCell = cell;
      built.FieldObjects.push_back(obj);
      byCell[o.Cell] = obj;
    }
    // A second pass, because a boost may name cells whose objects come later in the list. Looking
    // up a cell without an object yields null, which the casts turn into a skip: with boosts (1,
    // 0) and (2, 0) and nothing on (2, 0), one resource is linked.
    for (const auto& o : t.Objects) {
      if (o.Boosts.empty()) continue;
      auto* boost = dynamic_cast<Resource_LineBoost_Controller*>(byCell[o.Cell]);
      if (!boost) continue;
      for (const auto& b : o.Boosts)
        if (auto* r = dynamic_cast<ResourceController*>(byCell[b])) boost->BoostResource.emplace_back(r);
    }

    engine::GameObject* spawns = scene.CreateObject("SpawnPositions", built.Root);
    for (const auto& s : t.SpawnCells) {
      CellController* cell = built.Grid->FindByPosition(s.first, s.second);
      engine::GameObject* go = scene.CreateObject("SpawnPosition_" + std::to_string(s.first) + "_" + std::to_string(s.second), spawns);
      go->transform().SetPosition(cell->transform().position());
      go->AddComponent<FieldSpawnPositionController>()->Cell = cell;
      built.SpawnCells.push_back(cell);
    }

    // The mean of all cell positions, or the origin without cells. It differs from the camera's
    // centre on uneven grids: cells at x 0, 0 and 1 give 0.33 here, but 0.5 as the middle of the
    // extent.
    engine::Vec3 centre{};
    for (const auto& c : t.Cells) centre += c.Position;
    if (!t.Cells.empty()) centre = centre / static_cast<float>(t.Cells.size());
    // The meadow the grid lies in and the hills behind it.
    for (const char* key : {"ground", "backdrop"}) {
      std::string look = LookOf(t, key);
      if (look.empty()) continue;
      engine::GameObject* decor = scene.CreateObject(key, built.Root);
      decor->transform().SetPosition({centre.x, 0, centre.z});
      decor->AddComponent<engine::Model>()->look = look;
    }
    engine::GameObject* fireworks = scene.CreateObject("FieldFireWorksPosition", built.Root);
    fireworks->SetTag("FieldFireWorksPosition");
    fireworks->transform().SetPosition(centre + engine::Vec3{0, 1.5f, 0});

    built.Camera = FrameFieldCamera(scene, *built.Grid);
  } catch (...) {
    // The objects made above hang under the root, so destroying it removes them all, and the
    // caller gets either a whole level or the exception.
    scene.Destroy(built.Root);
    throw;
  }
  return built;
}

void InitLevelObjects(const BuiltLevel& level) {
  for (FieldObjectController* o : level.FieldObjects) {
    // Checked right before its turn, since the Init of an earlier object may have removed this
    // one.
    engine::Ref<FieldObjectController> alive(o);
    if (!alive) continue;
    try {
      o->Init();
    } catch (const std::exception& e) {
      // One failing object is logged and the rest still get their Init.
      engine::LogError(e, "Field: ");
    }
  }
}

engine::Camera* FrameFieldCamera(engine::Scene& scene, const GridController& grid) {
  // The camera is not a child of the level root, so a later level finds it by its tag and reframes
  // it.
  engine::GameObject* go = scene.FindWithTag("FieldCamera");
  if (!go) {
    go = scene.CreateObject("FieldCamera");
    go->SetTag("FieldCamera");
  }
  engine::Camera* cam = go->GetComponent<engine::Camera>();
  if (!cam) cam = go->AddComponent<engine::Camera>();

  float minX = 0, maxX = 0, minZ = 0, maxZ = 0;
  bool any = false;
  for (const auto& ref : grid.GridCells) {
    CellController* c = ref.Get();
    if (!c) continue;
    engine::Vec3 p = c->transform().position();
    // The first cell sets the bounds; starting from the zeros would stretch a grid at x 4 to 6
    // back to 0.
    if (!any) {
      minX = maxX = p.x;
      minZ = maxZ = p.z;
      any = true;
    }
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minZ = std::min(minZ, p.z);
    maxZ = std::max(maxZ, p.z);
  }
  using Tillwright::Manager::InputManager;
  const engine::Vec3 euler = InputManager::kDefaultCameraEuler;
  engine::Vec3 centre{(minX + maxX) * 0.5f, 0, (minZ + maxZ) * 0.5f};
  engine::Vec3 offset = InputManager::FocusOffsetFor(euler, InputManager::kDefaultCameraHeight);
  engine::Vec3 position{centre.x + offset.x, offset.y, centre.z + offset.z};
  go->transform().SetPosition(position);
  go->transform().SetEulerAngles(euler);
  cam->orthographic = false;

  // Just wide enough for the grid and a little meadow on each side.
  const float margin = 0.85f;
  engine::Quat inverse = engine::Quat::FromEuler(euler).Inverse();
  float aspect = cam->aspect();
  // Turns the four widened corners into camera space and keeps the largest tangent of the half
  // angle. Horizontal ones are divided by the aspect because the field of view is vertical: a
  // corner at (3, 2, 10) with aspect 0.5 needs 0.6 across and 0.2 upwards, so 0.6 wins and gives
  // about 62 degrees.
  float tanHalf = 0.05f;
  for (float x : {minX - margin, maxX + margin})
    for (float z : {minZ - 0.5f, maxZ + 0.5f}) {
      engine::Vec3 v = inverse.Rotate(engine::Vec3{x, 0, z} - position);
      // A corner level with or behind the camera has no usable projection; dividing by its depth
      // would give a huge or negative value.
      if (v.z <= 0.01f) continue;
      tanHalf = std::max(tanHalf, std::fabs(v.x) / (v.z * aspect));
      tanHalf = std::max(tanHalf, std::fabs(v.y) / v.z);
    }
  // The upper limit wins over a full view: from a tangent of about 0.77 on, the angle stays at 75
  // degrees and the outer edges are cut off.
  cam->fieldOfView = std::clamp(2 * std::atan(tanHalf) / engine::kDeg2Rad, 15.0f, 75.0f);

  // Both managers receive the camera only if they have none yet, so one assigned earlier is kept.
  if (auto* fm = Tillwright::Manager::Games::FieldManager::Instance())
    if (!fm->fieldCamera) fm->fieldCamera = cam;
  if (auto* input = InputManager::Instance())
    if (!input->fieldCamera) input->fieldCamera = cam;
  return cam;
}

}  // namespace Field
