#include "field/level_loader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/camera.h"
#include "engine/content.h"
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

using Json = nlohmann::ordered_json;

namespace {

[[noreturn]] void Fail(const std::string& source, const std::string& where, const std::string& reason) {
  throw engine::Error(source + ": " + where + ": " + reason);
}

int WholeNumber(const Json& v, const std::string& source, const std::string& where) {
  if (!v.is_number_integer()) Fail(source, where, "a whole number expected");
  return v.get<int>();
}

CellCoordinates Coordinates(const Json& v, const std::string& source, const std::string& where) {
  if (!v.is_array() || v.size() != 2) Fail(source, where, "[x, y] expected");
  return {WholeNumber(v[0], source, where), WholeNumber(v[1], source, where)};
}

engine::Vec3 Vector(const Json& v, const std::string& source, const std::string& where) {
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
    Fail(source, where, "[x, y, z] expected");
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

std::string Text(const Json& o, const char* member, const std::string& source, const std::string& where) {
  auto it = o.find(member);
  if (it == o.end() || it->is_null()) return "";
  if (!it->is_string()) Fail(source, where + "." + member, "a text expected");
  return it->get<std::string>();
}

std::string Where(const CellCoordinates& c) {
  return "(" + std::to_string(c.first) + ", " + std::to_string(c.second) + ")";
}

const std::set<std::string>& ResourceKinds() {
  static const std::set<std::string> kinds{"resource", "goldSpawn", "lineBoost"};
  return kinds;
}

std::map<std::string, LevelObjectBuilder>& Builders();

}  // namespace

std::string LevelTemplatePath(int levelID) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", levelID);
  return std::string("scenes/field/level_") + digits + ".json";
}

LevelTemplate ParseLevelTemplate(std::string_view jsonText, const std::string& source) {
  Json j;
  try {
    j = Json::parse(jsonText);
  } catch (const std::exception& e) {
    throw engine::Error(source + ": not valid JSON: " + e.what());
  }
  if (!j.is_object()) throw engine::Error(source + ": an object expected");
  LevelTemplate t;
  t.Source = source;
  if (auto it = j.find("LevelID"); it != j.end()) t.LevelID = WholeNumber(*it, source, "LevelID");
  t.LevelData = Text(j, "LevelData", source, "");

  // The grid: a list of cells, or a rectangle of them.
  auto grid = j.find("grid");
  if (grid == j.end() || !grid->is_object()) Fail(source, "grid", "an object with \"cells\" or \"size\" expected");
  if (auto cells = grid->find("cells"); cells != grid->end()) {
    if (!cells->is_array()) Fail(source, "grid.cells", "a list expected");
    for (size_t i = 0; i < cells->size(); ++i) {
      const Json& c = (*cells)[i];
      std::string where = "grid.cells[" + std::to_string(i) + "]";
      if (!c.is_object() || !c.contains("x") || !c.contains("y")) Fail(source, where, "{\"x\": .., \"y\": ..} expected");
      LevelCell cell;
      cell.X = WholeNumber(c["x"], source, where + ".x");
      cell.Y = WholeNumber(c["y"], source, where + ".y");
      cell.Position = c.contains("position") ? Vector(c["position"], source, where + ".position")
                                             : engine::Vec3{static_cast<float>(cell.X), 0, static_cast<float>(cell.Y)};
      cell.Look = Text(c, "look", source, where);
      t.Cells.push_back(cell);
    }
  } else if (auto size = grid->find("size"); size != grid->end()) {
    CellCoordinates wh = Coordinates(*size, source, "grid.size");
    float cellSize = 1;
    if (auto cs = grid->find("cellSize"); cs != grid->end()) {
      if (!cs->is_number() || cs->get<float>() <= 0) Fail(source, "grid.cellSize", "a positive number expected");
      cellSize = cs->get<float>();
    }
    engine::Vec3 origin = grid->contains("origin") ? Vector((*grid)["origin"], source, "grid.origin") : engine::Vec3{};
    for (int y = 0; y < wh.second; ++y)
      for (int x = 0; x < wh.first; ++x)
        t.Cells.push_back({x, y, origin + engine::Vec3{x * cellSize, 0, y * cellSize}, ""});
  } else {
    Fail(source, "grid", "\"cells\" or \"size\" expected");
  }
  std::set<CellCoordinates> cellSet;
  for (const auto& c : t.Cells)
    if (!cellSet.insert({c.X, c.Y}).second) Fail(source, "grid", "the cell " + Where({c.X, c.Y}) + " appears twice");

  std::map<CellCoordinates, const LevelObject*> taken;
  if (auto objects = j.find("objects"); objects != j.end()) {
    if (!objects->is_array()) Fail(source, "objects", "a list expected");
    for (size_t i = 0; i < objects->size(); ++i) {
      const Json& o = (*objects)[i];
      std::string where = "objects[" + std::to_string(i) + "]";
      if (!o.is_object()) Fail(source, where, "an object expected");
      LevelObject obj;
      obj.Index = static_cast<int>(i);
      obj.Json = o.dump();
      obj.Kind = Text(o, "kind", source, where);
      if (obj.Kind.empty()) Fail(source, where + ".kind", "missing");
      obj.Data = Text(o, "data", source, where);
      if (obj.Data.empty()) Fail(source, where + ".data", "the address of a description expected");
      if (o.contains("level")) obj.Level = WholeNumber(o["level"], source, where + ".level");
      if (!o.contains("cell")) Fail(source, where + ".cell", "missing");
      obj.Cell = Coordinates(o["cell"], source, where + ".cell");
      if (!cellSet.count(obj.Cell)) Fail(source, where + ".cell", Where(obj.Cell) + " is not a cell of the grid");
      obj.Name = Text(o, "name", source, where);
      obj.Look = Text(o, "look", source, where);
      if (std::string kind = Text(o, "resourceType", source, where); !kind.empty()) {
        auto v = Tillwright::Core::EnumFromString<FieldResourceType>(kind);
        if (!v) Fail(source, where + ".resourceType", "'" + kind + "' is not a FieldResourceType");
        obj.ResourceType = *v;
      }
      if (auto boosts = o.find("boosts"); boosts != o.end()) {
        if (obj.Kind != "lineBoost") Fail(source, where + ".boosts", "only a lineBoost boosts resources");
        if (!boosts->is_array()) Fail(source, where + ".boosts", "a list of [x, y] expected");
        for (const auto& b : *boosts) obj.Boosts.push_back(Coordinates(b, source, where + ".boosts"));
      }
      if (auto unlock = o.find("unlockResource"); unlock != o.end() && !unlock->is_null())
        obj.UnlockResource = Coordinates(*unlock, source, where + ".unlockResource");
      t.Objects.push_back(obj);
    }
  }
  for (const auto& obj : t.Objects) {
    if (!taken.emplace(obj.Cell, &obj).second)
      Fail(source, "objects[" + std::to_string(obj.Index) + "].cell", "the cell " + Where(obj.Cell) + " is taken already");
  }
  // References between objects, now that all are known.
  for (const auto& obj : t.Objects) {
    std::string where = "objects[" + std::to_string(obj.Index) + "]";
    for (const auto& b : obj.Boosts) {
      auto it = taken.find(b);
      if (it == taken.end() || !ResourceKinds().count(it->second->Kind))
        Fail(source, where + ".boosts", "no resource stands on " + Where(b));
      if (b == obj.Cell) Fail(source, where + ".boosts", "a line boost can't boost itself");
    }
    if (obj.UnlockResource) {
      auto it = taken.find(*obj.UnlockResource);
      if (it == taken.end() || !ResourceKinds().count(it->second->Kind))
        Fail(source, where + ".unlockResource", "no resource stands on " + Where(*obj.UnlockResource));
    }
  }

  if (auto spawn = j.find("spawnCells"); spawn != j.end()) {
    if (!spawn->is_array()) Fail(source, "spawnCells", "a list of [x, y] expected");
    for (const auto& s : *spawn) {
      CellCoordinates c = Coordinates(s, source, "spawnCells");
      if (!cellSet.count(c)) Fail(source, "spawnCells", Where(c) + " is not a cell of the grid");
      t.SpawnCells.push_back(c);
    }
  }
  if (auto looks = j.find("looks"); looks != j.end()) {
    if (!looks->is_object()) Fail(source, "looks", "an object of key: look name expected");
    for (auto it = looks->begin(); it != looks->end(); ++it) {
      if (!it->is_string()) Fail(source, "looks." + it.key(), "a look name expected");
      t.Looks[it.key()] = it->get<std::string>();
    }
  }
  return t;
}

LevelTemplate LoadLevelTemplate(int levelID) {
  std::string relative = LevelTemplatePath(levelID);
  std::ifstream in(engine::Content::Path(relative), std::ios::binary);
  if (!in) throw engine::Error(relative + ": the level template cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return ParseLevelTemplate(text.str(), relative);
}

namespace {

std::string LookOf(const LevelTemplate& t, const std::string& key, const std::string& fallback = "") {
  auto it = t.Looks.find(key);
  if (it != t.Looks.end()) return it->second;
  return fallback.empty() ? DefaultLook(key) : fallback;
}

// A field object's scene object at its cell: model folder, effect point and panel anchor.
engine::GameObject* ObjectSkeleton(engine::Scene& scene, engine::GameObject* folder, const LevelObject& o,
                                   engine::Vec3 position, const std::string& look) {
  std::string name = !o.Name.empty() ? o.Name : o.Kind + "_" + std::to_string(o.Cell.first) + "_" + std::to_string(o.Cell.second);
  engine::GameObject* go = scene.CreateObject(name, folder);
  go->transform().SetPosition(position);
  engine::GameObject* model = scene.CreateObject("Folder", go);
  if (!look.empty()) model->AddComponent<engine::Model>()->look = look;
  scene.CreateObject("EffectPosition", go)->transform().SetLocalPosition({0, 0.5f, 0});
  scene.CreateObject("PanelPosition", go)->transform().SetLocalPosition({0, 1.2f, 0});
  return go;
}

template <typename T>
FieldObjectController* BuildResource(engine::Scene& scene, engine::GameObject* folder, const LevelObject& o,
                                     const LevelTemplate& t, engine::Vec3 position) {
  std::string where = t.Source + ": objects[" + std::to_string(o.Index) + "]";
  std::string error;
  auto data = LoadFieldObject<ResourceData>(o.Data, &error);
  if (!data) throw engine::Error(where + ".data: " + (error.empty() ? "'" + o.Data + "' is not a ResourceData" : error));
  std::optional<FieldResourceType> kind = o.ResourceType ? o.ResourceType : data->FieldResourceType;
  if (!kind) throw engine::Error(where + ": resourceType missing (its description names none)");
  if (o.Level < 0 || o.Level >= static_cast<int>(data->BaseHealth.size()))
    throw engine::Error(where + ".level: " + o.Data + " has no health for level " + std::to_string(o.Level));
  // A resource may hide a skin token: its harvest leaves the token instead of a collectable.
  std::shared_ptr<FieldDroppableData> token;
  if (Json j = Json::parse(o.Json); j.contains("droppable") && !j["droppable"].is_null()) {
    if (!j["droppable"].is_string()) throw engine::Error(where + ".droppable: the address of a FieldDroppableData expected");
    std::string address = j["droppable"].get<std::string>();
    token = LoadFieldObject<FieldDroppableData>(address, &error);
    if (!token)
      throw engine::Error(where + ".droppable: " + (error.empty() ? "'" + address + "' is not a FieldDroppableData" : error));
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

FieldObjectController* BuildChest(engine::Scene& scene, engine::GameObject* folder, const LevelObject& o,
                                  const LevelTemplate& t, engine::Vec3 position) {
  std::string where = t.Source + ": objects[" + std::to_string(o.Index) + "]";
  std::string error;
  auto data = LoadFieldObject<ChestData>(o.Data, &error);
  if (!data) throw engine::Error(where + ".data: " + (error.empty() ? "'" + o.Data + "' is not a ChestData" : error));
  std::string look = !o.Look.empty() ? o.Look : LookOf(t, "chest/" + Tillwright::Core::EnumToString(data->ChestType));
  engine::GameObject* go = ObjectSkeleton(scene, folder, o, position, look);
  auto* c = go->AddComponent<ChestController>();
  c->ChestData = data;
  return c;
}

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

void RegisterLevelObjectKind(const std::string& kind, LevelObjectBuilder builder) { Builders()[kind] = std::move(builder); }

BuiltLevel BuildLevel(engine::Scene& scene, const LevelTemplate& t, engine::GameObject* parent) {
  BuiltLevel built;
  if (!t.LevelData.empty()) {
    std::string error;
    built.LevelData = LoadLevelData(t.LevelData, &error);
    if (!built.LevelData) throw engine::Error(t.Source + ": LevelData: " + error);
  }
  char name[32];
  std::snprintf(name, sizeof name, "Level_%02d", built.LevelData ? built.LevelData->LevelID : t.LevelID);
  built.Root = scene.CreateObject(name, parent);
  try {
    // Cells first: the grid collects its children when it is made.
    engine::GameObject* gridObject = scene.CreateObject("Grid", built.Root);
    for (const auto& c : t.Cells) {
      engine::GameObject* go = scene.CreateObject("Cell_" + std::to_string(c.X) + "_" + std::to_string(c.Y), gridObject);
      go->transform().SetPosition(c.Position);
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
    built.Grid = gridObject->AddComponent<GridController>();

    built.FieldObjectFolder = scene.CreateObject("FieldObjectsFolder", built.Root);
    built.FieldObjectFolder->SetTag("FieldObjectsFolder");
    std::map<CellCoordinates, FieldObjectController*> byCell;
    for (const auto& o : t.Objects) {
      auto builder = Builders().find(o.Kind);
      if (builder == Builders().end()) {
        engine::Log::Warning(t.Source + ": objects[" + std::to_string(o.Index) + "]: no builder for the kind '" + o.Kind +
                             "' yet; left out");
        continue;
      }
      CellController* cell = built.Grid->FindByPosition(o.Cell.first, o.Cell.second);
      FieldObjectController* obj = builder->second(scene, built.FieldObjectFolder, o, t, cell->transform().position());
      if (!obj) continue;
      obj->CurrentCell = cell;
      built.FieldObjects.push_back(obj);
      byCell[o.Cell] = obj;
    }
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
    scene.Destroy(built.Root);
    throw;
  }
  return built;
}

void InitLevelObjects(const BuiltLevel& level) {
  for (FieldObjectController* o : level.FieldObjects) {
    engine::Ref<FieldObjectController> alive(o);
    if (!alive) continue;
    try {
      o->Init();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("Field: ") + e.what());
    }
  }
}

engine::Camera* FrameFieldCamera(engine::Scene& scene, const GridController& grid) {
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
  float tanHalf = 0.05f;
  for (float x : {minX - margin, maxX + margin})
    for (float z : {minZ - 0.5f, maxZ + 0.5f}) {
      engine::Vec3 v = inverse.Rotate(engine::Vec3{x, 0, z} - position);
      if (v.z <= 0.01f) continue;
      tanHalf = std::max(tanHalf, std::fabs(v.x) / (v.z * aspect));
      tanHalf = std::max(tanHalf, std::fabs(v.y) / v.z);
    }
  cam->fieldOfView = std::clamp(2 * std::atan(tanHalf) / engine::kDeg2Rad, 15.0f, 75.0f);

  if (auto* fm = Tillwright::Manager::Games::FieldManager::Instance())
    if (!fm->fieldCamera) fm->fieldCamera = cam;
  if (auto* input = InputManager::Instance())
    if (!input->fieldCamera) input->fieldCamera = cam;
  return cam;
}

}  // namespace Field
