/*
 * Turns JSON icons and a palette of named colours into vector sprites and hands them out by atlas
 * and name. SpriteSheet::Parse reads the palette first, then has a ShapeReader check and build
 * each shape; the first fault throws a ContentError. UseContentAtlas fills the configured list and
 * settles the default sprite, logging a failed load instead of passing it on. Register then builds
 * the dictionary that the static lookups search, so configuration has to come before registration.
 */
#include "presentation/sprite_manager.h"

#include <cctype>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/json.h"
#include <set>
#include <sstream>

#include "engine/content.h"
#include "engine/content_error.h"
#include "engine/content_report.h"
#include "engine/log.h"

namespace Tillwright::Manager {

using engine::Json;

const char* ToString(SpriteAtlasName name) {
  switch (name) {
    case SpriteAtlasName::UI: return "UI";
  }
  return "";
}

// ---- SpriteSheet ----------------------------------------------------------------------------

namespace {

// Accepts "#" plus six or eight hex digits: "#9AA1A9" has 7 characters and passes, "#9AA" has 4
// and fails.
bool IsHexColour(const std::string& s) {
  if (s.size() != 7 && s.size() != 9) return false;
  if (s[0] != '#') return false;
  // The cast is needed because isxdigit is undefined for negative values, which a plain char can
  // hold for non-ASCII bytes.
  for (size_t i = 1; i < s.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

// Turns parser failures into ContentError, so callers meet one error type for bad content. The
// parse_error handler has to come first, since that type derives from Json::exception.
Json ParseJson(const std::string& text, const std::string& source) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    std::string reason = std::string("not valid JSON: ") + e.what();
    // The parser counts bytes from 1, so byte 1 becomes offset 0. The test keeps a byte of 0 from
    // wrapping round to a huge offset.
    throw engine::ContentError(source, engine::LineAt(text, e.byte > 0 ? e.byte - 1 : 0), "", reason,
                               source + ": " + reason);
  } catch (const Json::exception& e) {
    // A number too large for a double, for one.
    throw engine::ContentError(source, 0, "", std::string("not valid JSON: ") + e.what());
  }
}

// Binary mode keeps the bytes as they are on disk. An empty file gives an empty text, which
// ParseJson then rejects.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw engine::ContentError(path, 0, "", "cannot be read");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Reads one shape; `fail` throws with the icon and shape named.
class ShapeReader {
 public:
  // The JSON node and the palette are held by reference and must outlive the reader; Parse uses
  // each reader as a temporary within one statement.
  ShapeReader(const Json& j, const std::map<std::string, engine::Color>& palette, std::string source,
              std::string where, std::string pointer)
      : j_(j), palette_(palette), source_(std::move(source)), where_(std::move(where)), pointer_(std::move(pointer)) {}

  // Works in order: the kind, its geometry, unknown members, then the paint. Every failed check
  // throws, so a returned shape has valid geometry and at least one of fill and stroke.
  SpriteShape Read() {
    if (!j_.is_object()) Fail("a shape must be an object");
    std::string kind = String("shape");
    SpriteShape s;
    // Members common to every kind; each branch adds its own, so "size" on a circle is refused
    // rather than ignored.
    std::set<std::string> allowed = {"shape", "fill", "stroke", "width"};
    if (kind == "circle") {
      s.kind = SpriteShapeKind::Circle;
      s.center = Point("center");
      float r = Positive("radius");
      // A circle is stored as an ellipse with equal radii: a radius of 20 becomes {20, 20}.
      s.radii = {r, r};
      allowed.insert({"center", "radius"});
    } else if (kind == "ellipse") {
      s.kind = SpriteShapeKind::Ellipse;
      s.center = Point("center");
      s.radii = Point("radii");
      if (s.radii.x <= 0 || s.radii.y <= 0) Fail("\"radii\" must be positive");
      allowed.insert({"center", "radii"});
    } else if (kind == "rect") {
      s.kind = SpriteShapeKind::Rect;
      s.at = Point("at");
      s.size = Point("size");
      if (s.size.x <= 0 || s.size.y <= 0) Fail("\"size\" must be positive");
      // Optional, and zero is allowed here, unlike a circle's radius, which has to be above zero.
      if (j_.contains("radius")) {
        s.cornerRadius = Number("radius");
        if (s.cornerRadius < 0) Fail("\"radius\" must not be negative");
      }
      allowed.insert({"at", "size", "radius"});
    } else if (kind == "polygon" || kind == "line") {
      s.kind = kind == "polygon" ? SpriteShapeKind::Polygon : SpriteShapeKind::Line;
      if (!j_.contains("points") || !j_["points"].is_array()) Fail("\"points\" is missing");
      for (const auto& p : j_["points"]) s.points.push_back(ToPoint(p, "points"));
      // A polygon with 2 points is refused, while a line with 2 points is accepted.
      size_t least = s.kind == SpriteShapeKind::Polygon ? 3 : 2;
      if (s.points.size() < least)
        Fail("a " + kind + " needs at least " + std::to_string(least) + " points");
      allowed.insert("points");
    } else {
      Fail("unknown shape \"" + kind + "\" (circle, ellipse, rect, polygon, line)");
    }
    // Catches misspelt optional members: "raduis" on a rect would otherwise pass unnoticed and
    // leave the corners at their default.
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (!allowed.count(it.key())) Fail("unknown member \"" + it.key() + "\"");

    if (j_.contains("fill")) {
      if (s.kind == SpriteShapeKind::Line) Fail("a line has no fill");
      s.fill = String("fill");
      // Colours are looked up by palette name, so a hex value written directly in a shape fails
      // unless the palette has an entry of that name.
      s.fillColor = Colour(s.fill);
    }
    if (j_.contains("stroke")) {
      s.stroke = String("stroke");
      s.strokeColor = Colour(s.stroke);
      // A stroke needs its own width above zero; there is no default, so leaving it out fails in
      // Number.
      s.strokeWidth = Positive("width");
    } else if (j_.contains("width")) {
      Fail("\"width\" without \"stroke\"");
    }
    if (s.fill.empty() && s.stroke.empty()) Fail("neither \"fill\" nor \"stroke\"");
    return s;
  }

 private:
  // The line is given as 0 because the parsed JSON no longer holds text positions; the pointer
  // locates the shape instead.
  [[noreturn]] void Fail(const std::string& what) const {
    throw engine::ContentError(source_, 0, pointer_, where_ + ": " + what);
  }
  std::string String(const char* key) const {
    // The presence test has to come first: on a const JSON object, operator[] with a missing key
    // is undefined behaviour.
    if (!j_.contains(key) || !j_[key].is_string())
      Fail(std::string("\"") + key + "\" must be a text");
    return j_[key].get<std::string>();
  }
  float Number(const char* key) const {
    if (!j_.contains(key) || !j_[key].is_number())
      Fail(std::string("\"") + key + "\" must be a number");
    return j_[key].get<float>();
  }
  float Positive(const char* key) const {
    float v = Number(key);
    if (v <= 0) Fail(std::string("\"") + key + "\" must be positive");
    return v;
  }
  engine::Vec2 ToPoint(const Json& p, const char* key) const {
    // The size is checked before the elements are read, so a short array never gets indexed past
    // its end.
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
      Fail(std::string("\"") + key + "\" must hold [x, y] pairs");
    return {p[0].get<float>(), p[1].get<float>()};
  }
  engine::Vec2 Point(const char* key) const {
    if (!j_.contains(key)) Fail(std::string("\"") + key + "\" is missing");
    return ToPoint(j_[key], key);
  }
  engine::Color Colour(const std::string& name) const {
    auto it = palette_.find(name);
    if (it == palette_.end()) Fail("unknown colour \"" + name + "\"");
    return it->second;
  }

  const Json& j_;
  const std::map<std::string, engine::Color>& palette_;
  std::string source_;
  std::string where_;  // the icon and shape, as the message names them
  std::string pointer_;
};

}  // namespace

// Throws at the first fault, so a caller gets either a complete sheet or none. The source names
// are used only in error reports.
std::shared_ptr<SpriteSheet> SpriteSheet::Parse(const std::string& iconsJson,
                                                const std::string& paletteJson,
                                                const std::string& iconsSource,
                                                const std::string& paletteSource) {
  auto sheet = std::make_shared<SpriteSheet>();

  // The palette comes first because every shape resolves its colour names against it while being
  // read.
  Json pal = ParseJson(paletteJson, paletteSource);
  if (!pal.is_object() || !pal.contains("colors") || !pal["colors"].is_object())
    throw engine::ContentError(paletteSource, 0, "", "needs an object \"colors\" of name -> \"#rrggbb\"");
  for (auto it = pal["colors"].begin(); it != pal["colors"].end(); ++it) {
    if (!it->is_string() || !IsHexColour(it->get<std::string>()))
      throw engine::ContentError(paletteSource, 0, engine::JsonPointer({"colors", it.key()}),
                                 "colour \"" + it.key() + "\" must be \"#rrggbb\" or \"#rrggbbaa\"");
    sheet->palette_[it.key()] = engine::Color::FromHex(it->get<std::string>().c_str());
  }

  Json root = ParseJson(iconsJson, iconsSource);
  if (!root.is_object() || !root.contains("icons") || !root["icons"].is_object())
    throw engine::ContentError(iconsSource, 0, "", "needs an object \"icons\" of name -> shapes");
  // Optional; without it the sheet keeps its built-in size.
  if (root.contains("size")) {
    if (!root["size"].is_number() || root["size"].get<float>() <= 0)
      throw engine::ContentError(iconsSource, 0, "/size", "\"size\" must be a positive number");
    sheet->size_ = root["size"].get<float>();
  }
  for (auto it = root["icons"].begin(); it != root["icons"].end(); ++it) {
    const std::string& name = it.key();
    std::string where = "icon \"" + name + "\"";
    std::string pointer = engine::JsonPointer({"icons", name});
    // An empty list is refused too, so every sprite in the sheet has at least one shape.
    if (!it->is_array() || it->empty())
      throw engine::ContentError(iconsSource, 0, pointer, where + ": must be a list of shapes");
    auto sprite = std::make_shared<VectorSprite>();
    sprite->name = name;
    // Messages count shapes from 1 and JSON pointers from 0: the first shape is reported as "shape
    // 1" with a pointer ending in "/0".
    for (size_t i = 0; i < it->size(); ++i)
      sprite->shapes.push_back(ShapeReader((*it)[i], sheet->palette_, iconsSource,
                                           where + ", shape " + std::to_string(i + 1),
                                           pointer + "/" + std::to_string(i))
                                   .Read());
    sheet->sprites_[name] = std::move(sprite);
    sheet->names_.push_back(name);
  }
  return sheet;
}

// The resolved paths also serve as source names, so errors point to the file concerned.
std::shared_ptr<SpriteSheet> SpriteSheet::LoadContent() {
  std::string icons = engine::Content::Path("ui/icons.json");
  std::string palette = engine::Content::Path("ui/palette.json");
  return Parse(ReadFile(icons), ReadFile(palette), icons, palette);
}

// Returns null for an unknown name; the shared pointer keeps a found sprite alive even after the
// sheet is gone.
std::shared_ptr<const VectorSprite> SpriteSheet::GetSprite(const std::string& name) const {
  auto it = sprites_.find(name);
  return it == sprites_.end() ? nullptr : it->second;
}

// ---- SpriteManager --------------------------------------------------------------------------

SpriteManager::~SpriteManager() {
  ReleaseInstance();
}

void SpriteManager::UseContentAtlas() {
  // Emptied before loading, so after a failed load no atlas is configured and, once registered,
  // lookups return defaultSprite for any name.
  spriteAtlasList.clear();
  try {
    auto sheet = SpriteSheet::LoadContent();
    spriteAtlasList.push_back({sheet, SpriteAtlasName::UI});
    defaultSprite = sheet->GetSprite("default");
  } catch (const std::exception& e) {
    engine::LogError(e, "Icons not loaded: ");
  }
  // Also reached when the sheet loads but has no icon called "default".
  if (!defaultSprite) {
    // Something visible rather than nothing: a grey rounded square.
    auto fallback = std::make_shared<VectorSprite>();
    fallback->name = "default";
    SpriteShape s;
    s.kind = SpriteShapeKind::Rect;
    // With a size of 84 the square runs from 8 to 92 on both axes.
    s.at = {8, 8};
    s.size = {84, 84};
    s.cornerRadius = 18;
    s.fill = "grey";
    s.fillColor = engine::Color::FromHex("#9AA1A9");
    fallback->shapes.push_back(s);
    defaultSprite = fallback;
  }
}

void SpriteManager::Register() {
  if (!ClaimInstance()) return;
  // Rebuilt from the list each time, so entries from an earlier registration do not count as
  // duplicates.
  _spriteAtlasDic.clear();
  for (const auto& entry : spriteAtlasList) {
    if (_spriteAtlasDic.count(entry.AtlasName)) {
      // A configuration mistake; keep the first so icons still show.
      engine::Log::Error(std::string("VectorSprite atlas ") + ToString(entry.AtlasName) +
                         " is configured twice; the first one is used");
      continue;
    }
    _spriteAtlasDic[entry.AtlasName] = entry.Atlas;
  }
  engine::Log::Debug("Initialized sprite manager");
  SetInitialized(true);
}

// Only the dictionary is emptied; the configured list and defaultSprite stay, so Register can fill
// it again.
void SpriteManager::Deregister() { _spriteAtlasDic.clear(); }

void SpriteManager::OnDestroy() {
  ReleaseInstance();
}

// There are three outcomes: null without an instance, defaultSprite when the atlas is missing or
// empty, and otherwise the sheet's own answer. That answer is null for an unknown name, so callers
// have to check the result.
std::shared_ptr<const VectorSprite> SpriteManager::GetSprite(SpriteAtlasName atlasName,
                                                       const std::string& spriteName) {
  auto* m = Instance();
  if (!m) return nullptr;
  auto it = m->_spriteAtlasDic.find(atlasName);
  if (it == m->_spriteAtlasDic.end() || !it->second) return m->defaultSprite;
  return it->second->GetSprite(spriteName);
}

// Passes a null from GetSprite on as nullopt; a missing atlas still gives a sprite, converted from
// defaultSprite.
std::optional<engine::Sprite> SpriteManager::GetUiSprite(SpriteAtlasName atlasName,
                                                         const std::string& spriteName) {
  auto sprite = GetSprite(atlasName, spriteName);
  if (!sprite) return std::nullopt;
  return sprite->ToUiSprite();
}

}  // namespace Tillwright::Manager
