/*
 * Looks colours up by name in a JSON palette, with a hex fallback given at each call. The named
 * colour functions go through PaletteColor, which asks Palette for a table cached in static
 * variables, so the first colour requested triggers the file read. A missing or malformed file
 * costs a warning, and the fallbacks fill the gaps.
 */
#include "ui/ui_style.h"

#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "engine/content.h"
#include "engine/log.h"

namespace Tillwright::UI::Style {

namespace {

// The palette file is read once per content root.
const std::map<std::string, std::string>& Palette() {
  static std::string loadedRoot;
  static std::map<std::string, std::string> palette;
  static bool loaded = false;
  const std::string& root = engine::Content::Root();
  // The flag is needed because an empty root would equal the initial loadedRoot and skip the first
  // read.
  if (loaded && loadedRoot == root) return palette;
  // Set before reading, so a failed load is warned about once and not retried until the root
  // changes.
  loaded = true;
  loadedRoot = root;
  palette.clear();
  std::string path = engine::Content::Path("ui/palette.json");
  std::ifstream in(path);
  if (!in) {
    engine::Log::Warning("No palette at " + path + ": using built-in colours");
    return palette;
  }
  try {
    auto j = engine::Json::parse(in);
    // A missing "colors" key or a non-string value throws; entries stored before the bad one stay
    // in use.
    for (auto& [name, value] : j.at("colors").items()) palette[name] = value.get<std::string>();
  } catch (const std::exception& e) {
    engine::Log::Warning(path + ": " + e.what() + "; using built-in colours");
  }
  return palette;
}

}  // namespace

engine::Color PaletteColor(const std::string& name, const char* fallback) {
  const auto& p = Palette();
  auto it = p.find(name);
  return engine::Color::FromHex(it != p.end() ? it->second.c_str() : fallback);
}

engine::Color WithAlpha(engine::Color c, float alpha) {
  c.a = alpha;
  return c;
}

engine::Color Ink() { return PaletteColor("ink", "#3B2A20"); }
engine::Color Cream() { return PaletteColor("cream", "#FFF2CC"); }
engine::Color Wood() { return PaletteColor("wood", "#C88A4A"); }
engine::Color WoodDark() { return PaletteColor("wood_dark", "#8B5A2B"); }
engine::Color Leaf() { return PaletteColor("leaf_green", "#5DB048"); }
engine::Color LeafDark() { return PaletteColor("leaf_dark", "#3C7D2E"); }
engine::Color Gold() { return PaletteColor("gold", "#F6C443"); }
engine::Color SunYellow() { return PaletteColor("sun_yellow", "#FFD23F"); }
engine::Color SunOrange() { return PaletteColor("sun_orange", "#FFA62B"); }
engine::Color Soil() { return PaletteColor("soil_dark", "#6F4A2C"); }
engine::Color White() { return PaletteColor("white", "#FFFFFF"); }
engine::Color Grey() { return PaletteColor("grey", "#9AA1A9"); }
engine::Color AlertRed() { return PaletteColor("alert_red", "#E5484D"); }
// Follows the palette's "ink" entry; 0.55 replaces that colour's own alpha.
engine::Color Dim() { return WithAlpha(Ink(), 0.55f); }

}  // namespace Tillwright::UI::Style
