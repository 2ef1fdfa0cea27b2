/*
 * Turns the JSON text of a level into a LevelTemplate and throws at the first thing that doesn't
 * fit, so a caller gets a whole template or none. ParseLevelTemplate works in a fixed order: the
 * grid, then the objects, whose cells are looked up in the grid, then the references between
 * objects, and last the spawn cells and looks. The small readers above it check the type and range
 * of a value before converting it, and carry a path such as objects[2].cell along for the message.
 * No call depends on an earlier one.
 */
#include "field/level_template.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "core/enum_names.h"
#include "engine/content_error.h"

namespace Field {

using engine::Json;

namespace {

// `where` serves twice, as the source of the error's pointer and as the start of the message, so
// it has to be spelled as a member path, such as grid.cells[4].x. Because this never returns,
// callers can use a value right after the check that guards it.
[[noreturn]] void Fail(const std::string& source, const std::string& where, const std::string& reason) {
  throw engine::ContentError(source, 0, engine::MemberPathPointer(where), where + ": " + reason);
}

int WholeNumber(const Json& v, const std::string& source, const std::string& where, int lo = INT_MIN,
                int hi = INT_MAX) {
  // Goes by the stored type, not the value: 3 passes, while 3.0 is a float to the parser and is
  // refused.
  if (!v.is_number_integer()) Fail(source, where, "a whole number expected");
  // The parser stores numbers without a minus as unsigned and negative ones as signed, so each is
  // compared in its own type before the cast: 3000000000 is refused here instead of wrapping.
  // Unsigned values are held against hi alone, which is enough as long as lo isn't above zero and
  // hi isn't negative.
  if (v.is_number_unsigned() ? v.get<uint64_t>() > static_cast<uint64_t>(hi)
                             : (v.get<int64_t>() < lo || v.get<int64_t>() > hi))
    Fail(source, where, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + " expected");
  return static_cast<int>(v.get<int64_t>());
}

int CellNumber(const Json& v, const std::string& source, const std::string& where) {
  return WholeNumber(v, source, where, -kMaxCellCoordinate, kMaxCellCoordinate);
}

CellCoordinates Coordinates(const Json& v, const std::string& source, const std::string& where) {
  if (!v.is_array() || v.size() != 2) Fail(source, where, "[x, y] expected");
  return {CellNumber(v[0], source, where), CellNumber(v[1], source, where)};
}

// The size is tested before v[0] to v[2] are read, and the number type before get<double>(), which
// would otherwise throw the library's own error without the member's path.
engine::Vec3 Vector(const Json& v, const std::string& source, const std::string& where) {
  auto small = [](const Json& n) { return n.is_number() && std::fabs(n.get<double>()) <= 1e6; };
  if (!v.is_array() || v.size() != 3 || !small(v[0]) || !small(v[1]) || !small(v[2]))
    Fail(source, where, "[x, y, z] of numbers up to a million expected");
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

// An absent member, a null and an empty text all come back as "", so callers that need a value
// test for empty.
std::string Text(const Json& o, const char* member, const std::string& source, const std::string& where) {
  auto it = o.find(member);
  if (it == o.end() || it->is_null()) return "";
  if (!it->is_string()) Fail(source, where + "." + member, "a text expected");
  return it->get<std::string>();
}

std::string Where(const CellCoordinates& c) {
  return "(" + std::to_string(c.first) + ", " + std::to_string(c.second) + ")";
}

// The kinds that boosts and unlockResource may point at. A line boost may therefore name another
// line boost, but not a chest. Kinds outside this set are still accepted as objects.
const std::set<std::string>& ResourceKinds() {
  static const std::set<std::string> kinds{"resource", "goldSpawn", "lineBoost"};
  return kinds;
}


}  // namespace

std::string LevelTemplatePath(int levelID) {
  // Two digits are a minimum, not a limit: 123 gives level_123.json. The buffer has room for a
  // 32-bit int with its sign and the closing zero.
  char digits[16];
  std::snprintf(digits, sizeof digits, "%02d", levelID);
  return std::string("scenes/field/level_") + digits + ".json";
}

LevelTemplate ParseLevelTemplate(std::string_view jsonText, const std::string& source) {
  Json j;
  try {
    j = Json::parse(jsonText);
  } catch (const engine::Json::parse_error& e) {
    // parse_error derives from Json::exception, so it has to be caught first; it brings the byte
    // offset that locates the mistake in the text.
    throw engine::JsonSyntaxError(source, jsonText, e.byte, e.what());
  } catch (const engine::Json::exception& e) {
    // A number too large for a double, for one.
    throw engine::ContentError(source, 0, "", std::string("not valid JSON: ") + e.what());
  }
  if (!j.is_object()) throw engine::ContentError(source, 1, "", "an object expected");
  LevelTemplate t;
  t.Source = source;
  if (auto it = j.find("LevelID"); it != j.end()) t.LevelID = WholeNumber(*it, source, "LevelID");
  t.LevelData = Text(j, "LevelData", source, "");

  // The grid: a list of cells, or a rectangle of them.
  auto grid = j.find("grid");
  if (grid == j.end() || !grid->is_object()) Fail(source, "grid", "an object with \"cells\" or \"size\" expected");
  // When both members are given, "cells" wins and "size" isn't read.
  if (auto cells = grid->find("cells"); cells != grid->end()) {
    if (!cells->is_array()) Fail(source, "grid.cells", "a list expected");
    if (cells->size() > kMaxLevelCells)
      Fail(source, "grid.cells", std::to_string(cells->size()) + " cells, more than a level may have (" +
                                     std::to_string(kMaxLevelCells) + ")");
    for (size_t i = 0; i < cells->size(); ++i) {
      const Json& c = (*cells)[i];
      std::string where = "grid.cells[" + std::to_string(i) + "]";
      if (!c.is_object() || !c.contains("x") || !c.contains("y")) Fail(source, where, "{\"x\": .., \"y\": ..} expected");
      LevelCell cell;
      cell.X = CellNumber(c["x"], source, where + ".x");
      cell.Y = CellNumber(c["y"], source, where + ".y");
      // Without a position, the grid's y runs along the world's z: cell (3, 5) stands at (3, 0,
      // 5).
      cell.Position = c.contains("position") ? Vector(c["position"], source, where + ".position")
                                             : engine::Vec3{static_cast<float>(cell.X), 0, static_cast<float>(cell.Y)};
      cell.Look = Text(c, "look", source, where);
      t.Cells.push_back(cell);
    }
  } else if (auto size = grid->find("size"); size != grid->end()) {
    if (!size->is_array() || size->size() != 2) Fail(source, "grid.size", "[width, height] expected");
    CellCoordinates wh{WholeNumber((*size)[0], source, "grid.size", 0, static_cast<int>(kMaxLevelCells)),
                       WholeNumber((*size)[1], source, "grid.size", 0, static_cast<int>(kMaxLevelCells))};
    // Each side is already capped at kMaxLevelCells, so the product can't overflow size_t. 100 x
    // 100 passes, 101 x 100 doesn't. A side of 0 is accepted and gives a grid without cells, on
    // which no object can stand.
    if (wh.first < 0 || wh.second < 0 || static_cast<size_t>(wh.first) * static_cast<size_t>(wh.second) > kMaxLevelCells)
      Fail(source, "grid.size", "[width, height] of at most " + std::to_string(kMaxLevelCells) + " cells expected");
    float cellSize = 1;
    if (auto cs = grid->find("cellSize"); cs != grid->end()) {
      if (!cs->is_number() || !(cs->get<double>() > 0) || cs->get<double>() > 1e3)
        Fail(source, "grid.cellSize", "a positive number up to 1000 expected");
      cellSize = cs->get<float>();
    }
    engine::Vec3 origin = grid->contains("origin") ? Vector((*grid)["origin"], source, "grid.origin") : engine::Vec3{};
    // Row by row, with x running fastest. With cellSize 2 and origin (10, 0, 0), cell (3, 1)
    // stands at (16, 0, 2).
    for (int y = 0; y < wh.second; ++y)
      for (int x = 0; x < wh.first; ++x)
        t.Cells.push_back({x, y, origin + engine::Vec3{x * cellSize, 0, y * cellSize}, ""});
  } else {
    Fail(source, "grid", "\"cells\" or \"size\" expected");
  }
  // Finds doubles in a list of cells, and then tells for objects and spawn cells whether their
  // cell exists, so it must be complete before either is read.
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
      // Written out from the parsed object, so the layout may differ from the file, but members
      // that aren't read here survive.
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
        // Presence alone counts: even an empty list is refused on another kind.
        if (obj.Kind != "lineBoost") Fail(source, where + ".boosts", "only a lineBoost boosts resources");
        if (!boosts->is_array()) Fail(source, where + ".boosts", "a list of [x, y] expected");
        for (const auto& b : *boosts) obj.Boosts.push_back(Coordinates(b, source, where + ".boosts"));
      }
      // A null means absent here, unlike for level and boosts, where it fails the type check.
      if (auto unlock = o.find("unlockResource"); unlock != o.end() && !unlock->is_null())
        obj.UnlockResource = Coordinates(*unlock, source, where + ".unlockResource");
      t.Objects.push_back(obj);
    }
  }
  // Done in a loop of its own because `taken` points into t.Objects, whose elements may move while
  // push_back makes the list grow.
  for (const auto& obj : t.Objects) {
    if (!taken.emplace(obj.Cell, &obj).second)
      Fail(source, "objects[" + std::to_string(obj.Index) + "].cell", "the cell " + Where(obj.Cell) + " is taken already");
  }
  // References between objects, now that all are known.
  for (const auto& obj : t.Objects) {
    std::string where = "objects[" + std::to_string(obj.Index) + "]";
    for (const auto& b : obj.Boosts) {
      // An object may refer to one further down the list, since all of them are in `taken` by now.
      auto it = taken.find(b);
      if (it == taken.end() || !ResourceKinds().count(it->second->Kind))
        Fail(source, where + ".boosts", "no resource stands on " + Where(b));
      // The test above lets a line boost's own cell through, as lineBoost is itself a resource
      // kind.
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
      // Order and repeats are kept as written; the cell only has to exist.
      CellCoordinates c = Coordinates(s, source, "spawnCells");
      if (!cellSet.count(c)) Fail(source, "spawnCells", Where(c) + " is not a cell of the grid");
      t.SpawnCells.push_back(c);
    }
  }
  if (auto looks = j.find("looks"); looks != j.end()) {
    if (!looks->is_object()) Fail(source, "looks", "an object of key: look name expected");
    for (auto it = looks->begin(); it != looks->end(); ++it) {
      // Only the type is checked: an unknown key or an empty name is stored as it stands.
      if (!it->is_string()) Fail(source, "looks." + it.key(), "a look name expected");
      t.Looks[it.key()] = it->get<std::string>();
    }
  }
  return t;
}

}  // namespace Field
