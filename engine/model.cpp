/*
 * Reads palettes, looks and effects from JSON text into lookup tables, evaluates animations at a
 * given time and builds unit meshes for the shapes. Each Add call stores the entries that parse,
 * records faults for the others and ends in Link. Link rebuilds every look that has a base from
 * its stored recipe, refreshes part colours from the palette and publishes the joined fault lists.
 * So looks_ holds both plain looks and the latest builds of the recipes in derived_, and a derived
 * look appears there only while its base chain resolves.
 */
#include "engine/model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/json.h"


namespace engine {


namespace {

constexpr float kTwoPi = 6.28318530718f;

// Thrown while reading one entry; caught per look so the rest of the file still loads.
struct LookError {
  std::string message;
};

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// Discarded when it isn't JSON; `line` then names where the parser stopped.
Json ParseLooksJson(const std::string& text, int& line) {
  try {
    return Json::parse(text);
  } catch (const Json::parse_error& e) {
    // The parser counts bytes from 1 and LineAt gets an offset from 0. The test keeps a position
    // of 0 from wrapping round, as the type is unsigned.
    line = LineAt(text, e.byte > 0 ? e.byte - 1 : 0);
    return Json(Json::value_t::discarded);
  } catch (const Json::exception&) {
    // A number too large for a double, for one: no place to name.
    return Json(Json::value_t::discarded);
  }
}

// The lengths 7 and 9 include the '#'. FromHex answers malformed text with magenta, which can't be
// told from a real magenta, so callers that must report a mistake check here first.
bool IsHex(std::string_view v) {
  if (v.size() != 7 && v.size() != 9) return false;
  if (v[0] != '#') return false;
  // The cast matters for bytes above 127: as a negative char they would be undefined input to
  // isxdigit.
  for (size_t i = 1; i < v.size(); ++i)
    if (!std::isxdigit(static_cast<unsigned char>(v[i]))) return false;
  return true;
}

float Number(const Json& j, const char* what) {
  if (!j.is_number()) throw LookError{std::string(what) + " must be a number"};
  float v = j.get<float>();
  // Tested after narrowing to float, since a number such as 1e39 is finite as a double but too
  // large for a float.
  if (!std::isfinite(v)) throw LookError{std::string(what) + " must be finite"};
  return v;
}

// [x, y, z], or one number for all three when `uniform` allows it.
Vec3 Vector(const Json& j, const char* what, bool uniform) {
  // With uniform, 2 becomes {2, 2, 2}; without it a lone number falls through to the error below.
  if (uniform && j.is_number()) {
    float v = Number(j, what);
    return {v, v, v};
  }
  if (!j.is_array() || j.size() != 3)
    throw LookError{std::string(what) + (uniform ? " must be a number or [x, y, z]"
                                                 : " must be [x, y, z]")};
  return {Number(j[0], what), Number(j[1], what), Number(j[2], what)};
}

// [min, max], or one number for both.
std::pair<float, float> Range(const Json& j, const char* what) {
  if (j.is_number()) {
    float v = Number(j, what);
    return {v, v};
  }
  if (!j.is_array() || j.size() != 2) throw LookError{std::string(what) + " must be a number or [min, max]"};
  float a = Number(j[0], what), b = Number(j[1], what);
  // Sorted, so the order in the file doesn't matter: [3, 1] and [1, 3] both give {1, 3}.
  return {std::min(a, b), std::max(a, b)};
}

// Rejecting unknown members turns a misspelt optional member into an error instead of a silently
// used default. An empty `where` is for top-level entries, whose name the catching code adds to
// the message.
void CheckMembers(const Json& j, std::initializer_list<const char*> allowed, const std::string& where) {
  if (!j.is_object()) throw LookError{where + " must be an object"};
  for (auto it = j.begin(); it != j.end(); ++it) {
    bool ok = false;
    for (const char* a : allowed) ok = ok || it.key() == a;
    if (!ok) throw LookError{"unknown member " + Quoted(it.key()) + (where.empty() ? "" : " in " + where)};
  }
}

ModelAnimation ParseAnimation(const Json& j) {
  CheckMembers(j, {"bob", "bobSpeed", "wiggle", "wiggleSpeed", "pulse", "pulseSpeed", "spin",
                   "spinAxis", "phase"},
               "animation");
  // Members absent from the JSON keep the defaults of ModelAnimation. A look's animation is
  // replaced as a whole, so a derived look that gives only "spin" doesn't inherit its base's bob.
  ModelAnimation a;
  if (j.contains("bob")) a.bob = Number(j["bob"], "bob");
  if (j.contains("bobSpeed")) a.bobSpeed = Number(j["bobSpeed"], "bobSpeed");
  if (j.contains("wiggle")) a.wiggle = Number(j["wiggle"], "wiggle");
  if (j.contains("wiggleSpeed")) a.wiggleSpeed = Number(j["wiggleSpeed"], "wiggleSpeed");
  if (j.contains("pulse")) a.pulse = Number(j["pulse"], "pulse");
  if (j.contains("pulseSpeed")) a.pulseSpeed = Number(j["pulseSpeed"], "pulseSpeed");
  if (j.contains("spin")) a.spin = Number(j["spin"], "spin");
  if (j.contains("phase")) a.phase = Number(j["phase"], "phase");
  if (j.contains("spinAxis")) {
    const Json& ax = j["spinAxis"];
    // A value that isn't a string becomes "" and so fails the same test as a wrong letter.
    std::string s = ax.is_string() ? ax.get<std::string>() : "";
    if (s != "x" && s != "y" && s != "z") throw LookError{"spinAxis must be \"x\", \"y\" or \"z\""};
    a.spinAxis = s[0];
  }
  return a;
}

// Any axis other than 'x' or 'z' turns about y.
Quat AxisAngle(char axis, float degrees) {
  Vec3 e{};
  if (axis == 'x') e.x = degrees;
  else if (axis == 'z') e.z = degrees;
  else e.y = degrees;
  return Quat::FromEuler(e);
}

}  // namespace

// The match is exact and case-sensitive: "Box" gives nullopt. A new shape needs a name here and in
// ToString, and a case in BuildShapeMesh.
std::optional<ModelShape> ParseModelShape(std::string_view name) {
  if (name == "box") return ModelShape::Box;
  if (name == "cylinder") return ModelShape::Cylinder;
  if (name == "cone") return ModelShape::Cone;
  if (name == "sphere") return ModelShape::Sphere;
  if (name == "quad") return ModelShape::Quad;
  if (name == "billboard") return ModelShape::Billboard;
  return std::nullopt;
}

const char* ToString(ModelShape shape) {
  switch (shape) {
    case ModelShape::Box: return "box";
    case ModelShape::Cylinder: return "cylinder";
    case ModelShape::Cone: return "cone";
    case ModelShape::Sphere: return "sphere";
    case ModelShape::Quad: return "quad";
    case ModelShape::Billboard: return "billboard";
  }
  return "box";
}

// The pose depends on the arguments alone and no state is kept between frames, so time may jump or
// run at any frame rate. Movements with a zero amount are skipped and leave their part of the pose
// at its default.
ModelPose EvaluateAnimation(const ModelAnimation& a, double time, bool still) {
  ModelPose pose;
  // Speeds are cycles per second and phase is a fraction of a cycle. The whole cycles are removed
  // in double, before narrowing, so movement stays smooth when time is large. With time 10, speed
  // 0.25 and phase 0, 2.5 cycles leave 0.5, an angle of pi; a bob of 0.2 then gives 0.1 * (1 + 1)
  // = 0.2, its highest point. Bob thus runs from 0 up to its full amount and never below the rest
  // position.
  auto cycle = [&](float speed) {
    return static_cast<float>(std::fmod(time * speed + a.phase, 1.0)) * kTwoPi;
  };
  // Reduced motion: no bob, pulse or wiggle; a slow spin stays.
  if (a.bob != 0 && !still) pose.offset.y = a.bob * 0.5f * (1 - std::cos(cycle(a.bobSpeed)));
  // Swings both ways about 1: a pulse of 0.1 runs from 0.9 to 1.1.
  if (a.pulse != 0 && !still) pose.scale = 1 + a.pulse * std::sin(cycle(a.pulseSpeed));
  Quat rot;
  if (a.wiggle != 0 && !still) rot = AxisAngle('z', a.wiggle * std::sin(cycle(a.wiggleSpeed)));
  if (a.spin != 0) {
    // Spin is in degrees per second, so the phase is scaled from turns to degrees. Spin 90 at time
    // 5 with phase 0.25 is 450 + 90 = 540, which leaves 180.
    float deg = static_cast<float>(std::fmod(time * a.spin + a.phase * 360.0, 360.0));
    // The right-hand factor applies first: the part spins about its own axis and the wiggle then
    // tilts the result. Swapped, the spin would carry the tilt round with it.
    rot = rot * AxisAngle(a.spinAxis, deg);
  }
  pose.rotation = rot;
  return pose;
}

// ---- the library ----

LookLibrary LookLibrary::LoadContent(const std::string& contentRoot) {
  namespace fs = std::filesystem;
  LookLibrary lib;
  auto read = [&](const fs::path& p, std::string& out) {
    std::ifstream in(p, std::ios::binary);
    if (!in) {
      // A file that can't be read is recorded and loading goes on with the next one.
      lib.errors_.emplace_back(p.string(), 0, "", "cannot be read");
      return false;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
  };
  std::string text;
  fs::path root(contentRoot);
  // The palette must come before the looks: AddLooks rejects an entry whose colour name it can't
  // resolve at that moment.
  if (read(root / "ui" / "palette.json", text)) lib.AddPalette(text, (root / "ui" / "palette.json").string());
  std::vector<fs::path> files;
  std::error_code ec;
  // With ec passed in, a missing folder yields no entries rather than an exception; it is reported
  // after the loop.
  for (auto& entry : fs::directory_iterator(root / "looks", ec))
    if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
  if (ec) lib.errors_.emplace_back((root / "looks").string(), 0, "", "cannot be listed: " + ec.message());
  // Directory order is unspecified. Sorting fixes the order of the errors and, as the first
  // definition of a look wins, which of two duplicates is kept.
  std::sort(files.begin(), files.end());
  for (auto& f : files)
    if (read(f, text)) lib.AddLooks(text, f.string());
  // Needed even though each Add call links: read errors added since then are only in errors_, and
  // the published lists are rebuilt here.
  lib.Link();
  return lib;
}

void LookLibrary::AddPalette(const std::string& text, const std::string& source) {
  int line = 0;
  Json j = ParseLooksJson(text, line);
  if (j.is_discarded() || !j.is_object() || !j.contains("colors") || !j["colors"].is_object()) {
    errors_.emplace_back(source, line, "", "not a palette (expected {\"colors\": {\"name\": \"#rrggbb\"}})",
                         source + ": not a palette (expected {\"colors\": {\"name\": \"#rrggbb\"}})");
    // Nothing in the palette changed, but Link also copies the new error into the published lists.
    Link();
    return;
  }
  for (auto it = j["colors"].begin(); it != j["colors"].end(); ++it) {
    if (!it.value().is_string() || !IsHex(it.value().get<std::string>())) {
      errors_.emplace_back(source, 0, JsonPointer({"colors", it.key()}),
                           "colour " + Quoted(it.key()) + " must be \"#rrggbb\" or \"#rrggbbaa\"");
      // Only this colour is skipped. If an earlier palette defined the name, that value stays.
      continue;
    }
    // A later palette overrides a colour of the same name, and the Link below passes the change on
    // to the parts that use it.
    palette_[it.key()] = Color::FromHex(it.value().get<std::string>().c_str());
  }
  Link();
}

std::optional<Color> LookLibrary::ResolveColor(std::string_view name) const {
  // A leading '#' marks a literal colour, so a palette name starting with '#' could never be
  // reached.
  if (!name.empty() && name[0] == '#') {
    if (!IsHex(name)) return std::nullopt;
    return Color::FromHex(std::string(name).c_str());
  }
  auto it = palette_.find(std::string(name));
  if (it == palette_.end()) return std::nullopt;
  return it->second;
}

Color LookLibrary::PartColor(const ModelPart& part) const {
  // An empty name means the part's colour was set directly. A named colour is looked up afresh,
  // and one that no longer resolves shows as magenta.
  if (part.colorName.empty()) return part.color;
  if (auto c = ResolveColor(part.colorName)) return *c;
  return Color{1, 0, 1, 1};
}

void LookLibrary::AddLooks(const std::string& text, const std::string& source) {
  int line = 0;
  Json j = ParseLooksJson(text, line);
  if (j.is_discarded() || !j.is_object()) {
    const std::string reason = "not valid JSON (expected {\"looks\": {...}, \"effects\": {...}})";
    errors_.emplace_back(source, line, "", reason, source + ": " + reason);
    Link();
    return;
  }
  // An unknown top-level member is reported but doesn't stop the looks and effects beside it from
  // loading.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "looks" && it.key() != "effects" && it.key() != "comment")
      errors_.emplace_back(source, 0, JsonPointer({it.key()}), "unknown member " + Quoted(it.key()));

  // Returns the name along with the colour: parts keep it so that Link can resolve them again when
  // the palette changes.
  auto color = [&](const Json& c) {
    if (!c.is_string()) throw LookError{"color must be a palette name or \"#rrggbb\""};
    std::string name = c.get<std::string>();
    auto resolved = ResolveColor(name);
    if (!resolved) throw LookError{"unknown colour " + Quoted(name)};
    return std::make_pair(name, *resolved);
  };

  // Shape and color are required, the other members optional. Any fault throws and so rejects the
  // whole look, not just this part.
  auto parsePart = [&](const Json& p) {
    CheckMembers(p, {"name", "shape", "color", "size", "offset", "rotation", "segments", "sprite",
                     "animation"},
                 "");
    ModelPart part;
    if (!p.contains("shape") || !p["shape"].is_string()) throw LookError{"shape is missing"};
    auto shape = ParseModelShape(p["shape"].get<std::string>());
    if (!shape) throw LookError{"unknown shape " + Quoted(p["shape"].get<std::string>())};
    part.shape = *shape;
    if (p.contains("name")) {
      if (!p["name"].is_string()) throw LookError{"name must be a string"};
      part.name = p["name"].get<std::string>();
    }
    if (!p.contains("color")) throw LookError{"color is missing"};
    std::tie(part.colorName, part.color) = color(p["color"]);
    if (p.contains("size")) part.size = Vector(p["size"], "size", true);
    if (p.contains("offset")) part.offset = Vector(p["offset"], "offset", false);
    if (p.contains("rotation")) part.rotation = Vector(p["rotation"], "rotation", false);
    if (p.contains("segments")) {
      float s = Number(p["segments"], "segments");
      // The range is checked before the cast to int, and the floor comparison refuses fractions
      // such as 4.5.
      if (s < 3 || s > 64 || s != std::floor(s)) throw LookError{"segments must be a whole number from 3 to 64"};
      part.segments = static_cast<int>(s);
    }
    if (p.contains("sprite")) {
      if (!p["sprite"].is_string()) throw LookError{"sprite must be an icon name"};
      part.sprite = p["sprite"].get<std::string>();
    }
    if (p.contains("animation")) part.animation = ParseAnimation(p["animation"]);
    return part;
  };

  if (j.contains("looks")) {
    const Json& looks = j["looks"];
    if (!looks.is_object()) errors_.emplace_back(source, 0, "/looks", "looks must be an object of looks by name");
    else
      for (auto it = looks.begin(); it != looks.end(); ++it) {
        const std::string& name = it.key();
        const Json& l = it.value();
        // Tells the handler below which part was being read; -1 means the fault belongs to the
        // look itself.
        int partIndex = -1;
        try {
          // Both tables are searched because a derived look whose base hasn't resolved is only in
          // derived_. The earlier definition stays, whichever file it came from.
          if (looks_.count(name) || derived_.count(name)) throw LookError{"is defined twice"};
          CheckMembers(l, {"comment", "base", "recolor", "parts", "scale", "shadow", "ground", "animation"}, "");
          std::vector<ModelPart> parts;
          if (l.contains("parts")) {
            if (!l["parts"].is_array()) throw LookError{"parts must be a list"};
            for (size_t i = 0; i < l["parts"].size(); ++i) {
              partIndex = static_cast<int>(i);
              parts.push_back(parsePart(l["parts"][i]));
            }
            // Reset so that a later fault, in "scale" for example, isn't blamed on the last part.
            partIndex = -1;
          }
          // Optional, to tell a member that was left out from one set to the default value: a
          // derived look takes only the missing ones from its base.
          std::optional<Vec3> scale;
          std::optional<float> shadow;
          std::optional<bool> ground;
          std::optional<ModelAnimation> animation;
          if (l.contains("scale")) scale = Vector(l["scale"], "scale", true);
          if (l.contains("shadow")) {
            shadow = Number(l["shadow"], "shadow");
            if (*shadow < 0) throw LookError{"shadow must not be negative"};
          }
          if (l.contains("ground")) {
            if (!l["ground"].is_boolean()) throw LookError{"ground must be true or false"};
            ground = l["ground"].get<bool>();
          }
          if (l.contains("animation")) animation = ParseAnimation(l["animation"]);
          // The base isn't looked up here, so it may stand later in this file or in a file read
          // afterwards; Link reports it if it is still missing.
          if (l.contains("base")) {
            if (!l["base"].is_string()) throw LookError{"base must be a look name"};
            Derived d;
            d.base = l["base"].get<std::string>();
            d.source = source;
            d.parts = std::move(parts);
            d.scale = scale;
            d.shadow = shadow;
            d.ground = ground;
            d.animation = animation;
            if (l.contains("recolor")) {
              if (!l["recolor"].is_object()) throw LookError{"recolor must map part names to colours"};
              for (auto rc = l["recolor"].begin(); rc != l["recolor"].end(); ++rc) {
                color(rc.value());  // checks it now, so the error names this file
                d.recolor[rc.key()] = rc.value().get<std::string>();
              }
            }
            looks_.erase(name);
            derived_[name] = std::move(d);
          } else {
            if (l.contains("recolor")) throw LookError{"recolor needs a base"};
            // Only a look without a base needs parts of its own; a derived one may consist of a
            // recolor alone.
            if (parts.empty()) throw LookError{"has no parts"};
            Look look;
            look.name = name;
            look.parts = std::move(parts);
            if (scale) look.scale = *scale;
            if (shadow) look.shadow = *shadow;
            if (ground) look.ground = *ground;
            if (animation) look.animation = *animation;
            derived_.erase(name);
            looks_[name] = std::move(look);
          }
        } catch (const LookError& e) {
          std::string pointer = JsonPointer({"looks", name});
          std::string what = "look " + Quoted(name);
          // The pointer counts from 0 and the message from 1: a fault in the second part ends in
          // "/parts/1" but reads "part 2".
          if (partIndex >= 0) {
            pointer += "/parts/" + std::to_string(partIndex);
            what += ", part " + std::to_string(partIndex + 1);
          }
          errors_.emplace_back(source, 0, pointer, what + ": " + e.message);
        }
      }
  }

  if (j.contains("effects")) {
    const Json& effects = j["effects"];
    if (!effects.is_object())
      errors_.emplace_back(source, 0, "/effects", "effects must be an object of effect looks by kind");
    else
      for (auto it = effects.begin(); it != effects.end(); ++it) {
        const Json& e = it.value();
        try {
          CheckMembers(e, {"comment", "count", "particle", "spread", "colors", "speed", "size", "grow",
                           "gravity", "drag", "duration", "rise", "loop"},
                       "");
          // A fresh EffectLook supplies the value for each member the entry leaves out.
          EffectLook fx;
          fx.kind = it.key();
          if (e.contains("count")) {
            float c = Number(e["count"], "count");
            if (c < 1 || c > 200 || c != std::floor(c)) throw LookError{"count must be a whole number from 1 to 200"};
            fx.count = static_cast<int>(c);
          }
          if (e.contains("particle")) {
            // A value that isn't a string becomes "" and ends in the error of the last branch;
            // spread below does the same.
            std::string p = e["particle"].is_string() ? e["particle"].get<std::string>() : "";
            if (p == "disc") fx.particle = EffectLook::Particle::Disc;
            else if (p == "star") fx.particle = EffectLook::Particle::Star;
            else if (p == "spark") fx.particle = EffectLook::Particle::Spark;
            else if (p == "cloud") fx.particle = EffectLook::Particle::Cloud;
            else throw LookError{"particle must be disc, star, spark or cloud"};
          }
          if (e.contains("spread")) {
            std::string s = e["spread"].is_string() ? e["spread"].get<std::string>() : "";
            if (s == "sphere") fx.spread = EffectLook::Spread::Sphere;
            else if (s == "ring") fx.spread = EffectLook::Spread::Ring;
            else if (s == "up") fx.spread = EffectLook::Spread::Up;
            else if (s == "fountain") fx.spread = EffectLook::Spread::Fountain;
            else throw LookError{"spread must be sphere, ring, up or fountain"};
          }
          if (e.contains("colors")) {
            if (!e["colors"].is_array() || e["colors"].empty()) throw LookError{"colors must be a list of colours"};
            // The listed colours replace the ones EffectLook starts with rather than adding to
            // them.
            fx.colors.clear();
            for (auto& c : e["colors"]) {
              auto [name, col] = color(c);
              fx.colorNames.push_back(name);
              fx.colors.push_back(col);
            }
          }
          // A single number sets both ends, so "speed": 2 gives a minimum and a maximum of 2.
          if (e.contains("speed")) std::tie(fx.speedMin, fx.speedMax) = Range(e["speed"], "speed");
          if (e.contains("size")) std::tie(fx.sizeMin, fx.sizeMax) = Range(e["size"], "size");
          if (e.contains("grow")) fx.grow = Number(e["grow"], "grow");
          if (e.contains("gravity")) fx.gravity = Number(e["gravity"], "gravity");
          // A negative drag is raised to 0, whereas a duration of 0 or less rejects the entry.
          if (e.contains("drag")) fx.drag = std::max(0.0f, Number(e["drag"], "drag"));
          if (e.contains("duration")) {
            fx.duration = Number(e["duration"], "duration");
            if (fx.duration <= 0) throw LookError{"duration must be positive"};
          }
          if (e.contains("rise")) fx.rise = Number(e["rise"], "rise");
          if (e.contains("loop")) {
            if (!e["loop"].is_boolean()) throw LookError{"loop must be true or false"};
            fx.loop = e["loop"].get<bool>();
          }
          // Reached only when the whole entry is good. Unlike a look, an effect defined again
          // replaces the earlier one of its kind.
          effects_[fx.kind] = std::move(fx);
        } catch (const LookError& err) {
          errors_.emplace_back(source, 0, JsonPointer({"effects", it.key()}),
                               "effect " + Quoted(it.key()) + ": " + err.message);
        }
      }
  }
  Link();
}

void LookLibrary::Link() {
  // Link faults are found anew each time, while errors_ keeps growing: an unknown base stops being
  // reported once a later file supplies it.
  linkErrors_.clear();
  // Drop what the last link made, so a base that changed since is followed again.
  for (auto& [name, d] : derived_) looks_.erase(name);
  // The names on the base chain being followed at the moment, used to notice a circle.
  std::set<std::string> visiting;
  std::function<const Look*(const std::string&)> resolve = [&](const std::string& name) -> const Look* {
    // Ends the recursion at a plain look or at one already built in this pass, so a base shared by
    // several looks is built once.
    if (auto it = looks_.find(name); it != looks_.end()) return &it->second;
    auto d = derived_.find(name);
    if (d == derived_.end()) return nullptr;
    auto fault = [&](const std::string& what) {
      linkErrors_.emplace_back(d->second.source, 0, JsonPointer({"looks", name}), "look " + Quoted(name) + ": " + what);
    };
    // If a is based on b and b on a, resolving a reaches b and then a again, where the insert
    // fails. The null travels back up, and since both names are in derived_, the callers add no
    // "unknown base" fault.
    if (!visiting.insert(name).second) {
      fault("its bases go round in a circle");
      return nullptr;
    }
    const Look* base = resolve(d->second.base);
    // Taken off again once its base is done; otherwise a second visit to a look that failed would
    // be mistaken for a circle.
    visiting.erase(name);
    if (!base) {
      // A base that exists but failed to resolve has a fault of its own, so only a wholly unknown
      // name is reported here.
      if (!derived_.count(d->second.base))
        fault("unknown base " + Quoted(d->second.base));
      return nullptr;
    }
    // A copy, so the changes below leave the base as it was for the other looks built on it.
    Look look = *base;
    look.name = name;
    // Runs before the look's own parts are appended, so it recolours inherited parts only. If
    // several share the name, all of them change.
    for (auto& [partName, colorName] : d->second.recolor) {
      bool found = false;
      for (auto& p : look.parts)
        if (p.name == partName) {
          found = true;
          p.colorName = colorName;
          p.color = ResolveColor(colorName).value_or(Color{1, 0, 1, 1});
        }
      // Only reported: the look is still built with the recolours that did match.
      if (!found) fault("recolor names no part of " + Quoted(d->second.base) + ": " + Quoted(partName));
    }
    // Own parts follow the inherited ones and never replace them, even under the same name.
    look.parts.insert(look.parts.end(), d->second.parts.begin(), d->second.parts.end());
    if (d->second.scale) look.scale = *d->second.scale;
    if (d->second.shadow) look.shadow = *d->second.shadow;
    if (d->second.ground) look.ground = *d->second.ground;
    if (d->second.animation) look.animation = *d->second.animation;
    return &(looks_[name] = std::move(look));
  };
  for (auto& [name, d] : derived_) resolve(name);
  // Parts keep their colour names: a palette read later re-resolves them.
  for (auto& [name, look] : looks_)
    for (auto& p : look.parts)
      if (!p.colorName.empty())
        if (auto c = ResolveColor(p.colorName)) p.color = *c;
  // Joined again on each Link, with the parse errors first, so the faults and their texts in
  // allErrors_ stay in the same order.
  allFaults_ = errors_;
  allFaults_.insert(allFaults_.end(), linkErrors_.begin(), linkErrors_.end());
  allErrors_.clear();
  for (const auto& f : allFaults_) allErrors_.push_back(f.what());
}

// Gives null for an unknown name or a derived look that failed to link. Don't keep the pointer
// across an Add call: Link erases the derived looks and builds them again.
const Look* LookLibrary::Find(const std::string& name) const {
  auto it = looks_.find(name);
  return it == looks_.end() ? nullptr : &it->second;
}

const EffectLook& LookLibrary::FindEffect(const std::string& kind) const {
  // Falls back from the kind asked for to the entry named "default", then to a built-in
  // EffectLook, so callers get something to draw for any kind. That last one is static, so the
  // reference stays valid.
  if (auto it = effects_.find(kind); it != effects_.end()) return it->second;
  if (auto it = effects_.find("default"); it != effects_.end()) return it->second;
  static const EffectLook plain;
  return plain;
}

std::vector<std::string> LookLibrary::LookNames() const {
  std::vector<std::string> out;
  // A derived look that failed to link isn't listed, in line with Find.
  for (auto& [name, look] : looks_) out.push_back(name);
  return out;
}

std::vector<std::string> LookLibrary::EffectNames() const {
  std::vector<std::string> out;
  for (auto& [name, fx] : effects_) out.push_back(name);
  return out;
}

// ---- unit meshes ----

std::vector<MeshTriangle> BuildShapeMesh(ModelShape shape, int segments) {
  // Zero or less asks for the default count; other values are brought into 3..64, so 2 gives 3 and
  // 100 gives 64.
  int n = segments > 0 ? std::clamp(segments, 3, 64) : ModelPart::kDefaultSegments;
  std::vector<MeshTriangle> tris;
  // Puts each triangle's corners in the order whose normal points along `outward`, so the shapes
  // below needn't mind their winding. For the first slice of a cylinder's top with n = 4, the
  // edges (.5, 0, 0) and (0, 0, .5) cross to a normal of y = -0.25; against (0, 1, 0) that is
  // negative, so b and c are swapped.
  auto add = [&](Vec3 a, Vec3 b, Vec3 c, Vec3 outward) {
    Vec3 normal = Vec3::Cross(b - a, c - a);
    if (normal.SqrLength() < 1e-14f) return;  // degenerate (a pole of the sphere)
    if (Vec3::Dot(normal, outward) < 0) std::swap(b, c);
    tris.push_back({a, b, c});
  };
  auto centroid = [](Vec3 a, Vec3 b, Vec3 c) { return (a + b + c) / 3.0f; };
  auto ring = [&](float y, float r, int i) {
    // The shapes also ask for i = n, a full turn, which meets the first point again and closes the
    // ring.
    float t = kTwoPi * static_cast<float>(i) / static_cast<float>(n);
    return Vec3{r * std::cos(t), y, r * std::sin(t)};
  };
  switch (shape) {
    case ModelShape::Box: {
      const Vec3 c[8] = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f},
                         {-.5f, -.5f, .5f},  {.5f, -.5f, .5f},  {.5f, .5f, .5f},  {-.5f, .5f, .5f}};
      // Each row walks round its face, so entries 0 and 2 are diagonally opposite. Their midpoint
      // is the face's centre and, with the box centred on the origin, also its outward direction.
      const int faces[6][4] = {{0, 1, 2, 3}, {5, 4, 7, 6}, {4, 0, 3, 7}, {1, 5, 6, 2}, {3, 2, 6, 7}, {4, 5, 1, 0}};
      for (auto& f : faces) {
        Vec3 mid = (c[f[0]] + c[f[2]]) * 0.5f;
        add(c[f[0]], c[f[1]], c[f[2]], mid);
        add(c[f[0]], c[f[2]], c[f[3]], mid);
      }
      break;
    }
    case ModelShape::Cylinder:
      for (int i = 0; i < n; ++i) {
        Vec3 b0 = ring(-.5f, .5f, i), b1 = ring(-.5f, .5f, i + 1);
        Vec3 t0 = ring(.5f, .5f, i), t1 = ring(.5f, .5f, i + 1);
        // The middle of the wall panel's diagonal, which points straight away from the axis.
        Vec3 side = (b0 + t1) * 0.5f;
        side.y = 0;
        add(b0, b1, t1, side);
        add(b0, t1, t0, side);
        add({0, .5f, 0}, t0, t1, {0, 1, 0});
        add({0, -.5f, 0}, b0, b1, {0, -1, 0});
      }
      break;
    case ModelShape::Cone:
      for (int i = 0; i < n; ++i) {
        Vec3 b0 = ring(-.5f, .5f, i), b1 = ring(-.5f, .5f, i + 1);
        Vec3 tip{0, .5f, 0};
        // The centroid serves as the outward direction because the origin lies inside the cone;
        // the sphere uses the same trick.
        add(b0, b1, tip, centroid(b0, b1, tip));
        add({0, -.5f, 0}, b0, b1, {0, -1, 0});
      }
      break;
    case ModelShape::Sphere: {
      // At least two bands are needed: with one, both rows of points would be poles and no surface
      // would remain. n = 3 gives 1, raised to 2.
      int rings = std::max(2, n / 2);
      auto point = [&](int r, int i) {
        float phi = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
        float y = 0.5f * std::cos(phi), rad = 0.5f * std::sin(phi);
        return ring(y, rad, i);
      };
      for (int r = 0; r < rings; ++r)
        for (int i = 0; i < n; ++i) {
          // Two triangles per cell, except at the poles, where two corners meet and add drops one.
          // With n = 12 there are 6 bands, 144 triangles less 24 dropped, so 120.
          Vec3 a = point(r, i), b = point(r, i + 1), c = point(r + 1, i + 1), d = point(r + 1, i);
          add(a, b, c, centroid(a, b, c));
          add(a, c, d, centroid(a, c, d));
        }
      break;
    }
    case ModelShape::Quad:
      // Lies flat in the xz plane and faces up only; there is no underside.
      add({-.5f, 0, -.5f}, {.5f, 0, -.5f}, {.5f, 0, .5f}, {0, 1, 0});
      add({-.5f, 0, -.5f}, {.5f, 0, .5f}, {-.5f, 0, .5f}, {0, 1, 0});
      break;
    case ModelShape::Billboard:
      // Adds no triangles, so the caller gets an empty list for this shape.
      break;
  }
  return tris;
}

}  // namespace engine
