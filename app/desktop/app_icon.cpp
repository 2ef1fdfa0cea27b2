/*
 * Draws one sprite of the content atlas as the window's icon, as PNGs at a list of sizes and as
 * SVG text. SetWindowIcon and WriteIconSet each load the atlas and look up kAppIconName.
 * RasterizeIcon makes the pixels for both, while SpriteSvg walks the shapes itself and needs no
 * rasterizer. A missing sprite is only a logged warning for the window, but an error and exit code
 * 1 for the icon set.
 */
#include "app/desktop/app_icon.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>

#include "app/desktop/icon_rasterizer.h"
#include "app/desktop/png_writer.h"
#include "engine/log.h"
#include "presentation/sprite_manager.h"

namespace Tillwright::Desktop {

namespace fs = std::filesystem;
using Manager::SpriteShapeKind;

namespace {

constexpr int kWindowIconSize = 64;

// Two decimals at most, with trailing zeros and a bare point dropped: 12.5 gives "12.5" and 100
// gives "100", since the point stops the loop before the whole digits.
std::string Number(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", v);
  std::string s = buf;
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  // A tiny negative such as -0.001 prints as "-0.00" and would otherwise end up as "-0".
  return s == "-0" ? "0" : s;
}

// Clamped first, so the result always fits two hex digits; 0.5 becomes 127.5, rounded to 128.
int Channel(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }

// ` NAME="#rrggbb"` plus its opacity when the colour is not opaque.
std::string Paint(const char* name, engine::Color c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", Channel(c.r), Channel(c.g), Channel(c.b));
  std::string out = std::string(" ") + name + "=\"" + buf + "\"";
  if (c.a < 1) out += std::string(" ") + name + "-opacity=\"" + Number(c.a) + "\"";
  return out;
}

// Pairs in SVG's points syntax: (1, 2.5) and (3, 4) give "1,2.5 3,4".
std::string Points(const std::vector<engine::Vec2>& points) {
  std::string out;
  for (const auto& p : points) out += (out.empty() ? "" : " ") + Number(p.x) + "," + Number(p.y);
  return out;
}

// Turns a load exception into null plus its message. On success `error` stays untouched, which is
// how the callers tell a failed load from an atlas without the icon.
std::shared_ptr<const Manager::SpriteSheet> LoadAtlas(std::string* error) {
  try {
    return Manager::SpriteSheet::LoadContent();
  } catch (const std::exception& e) {
    *error = e.what();
    return nullptr;
  }
}

}  // namespace

const std::vector<int>& AppIconSizes() {
  static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256, 512};
  return sizes;
}

// Width, height and viewBox share one size, so shape coordinates go out unscaled. Shapes keep
// their order, and later ones cover earlier ones.
std::string SpriteSvg(const Manager::VectorSprite& sprite, float designSize) {
  std::ostringstream svg;
  std::string size = Number(designSize);
  svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" << size << "\" height=\"" << size
      << "\" viewBox=\"0 0 " << size << " " << size << "\">\n";
  for (const auto& s : sprite.shapes) {
    // A line is never filled, even if it carries a fill colour.
    bool filled = !s.fill.empty() && s.fillColor.a > 0 && s.kind != SpriteShapeKind::Line;
    bool stroked = !s.stroke.empty() && s.strokeWidth > 0 && s.strokeColor.a > 0;
    if (!filled && !stroked) continue;
    // SVG fills with black when no fill is given, so "none" has to be spelled out.
    std::string paint = filled ? Paint("fill", s.fillColor) : std::string(" fill=\"none\"");
    if (stroked)
      paint += Paint("stroke", s.strokeColor) + " stroke-width=\"" + Number(s.strokeWidth) +
               "\" stroke-linecap=\"round\" stroke-linejoin=\"round\"";
    switch (s.kind) {
      case SpriteShapeKind::Circle:
      case SpriteShapeKind::Ellipse:
        svg << "  <ellipse cx=\"" << Number(s.center.x) << "\" cy=\"" << Number(s.center.y) << "\" rx=\""
            << Number(s.radii.x) << "\" ry=\"" << Number(s.radii.y) << "\"" << paint << "/>\n";
        break;
      case SpriteShapeKind::Rect:
        svg << "  <rect x=\"" << Number(s.at.x) << "\" y=\"" << Number(s.at.y) << "\" width=\"" << Number(s.size.x)
            << "\" height=\"" << Number(s.size.y) << "\"";
        // SVG takes a missing ry from rx, so one radius rounds both directions.
        if (s.cornerRadius > 0) svg << " rx=\"" << Number(s.cornerRadius) << "\"";
        svg << paint << "/>\n";
        break;
      case SpriteShapeKind::Polygon:
        // With evenodd, an area the outline encloses twice becomes a hole.
        svg << "  <polygon points=\"" << Points(s.points) << "\" fill-rule=\"evenodd\"" << paint << "/>\n";
        break;
      case SpriteShapeKind::Line:
        svg << "  <polyline points=\"" << Points(s.points) << "\"" << paint << "/>\n";
        break;
    }
  }
  svg << "</svg>\n";
  return svg.str();
}

void SetWindowIcon(SDL_Window* window) {
  std::string error;
  auto atlas = LoadAtlas(&error);
  auto sprite = atlas ? atlas->GetSprite(kAppIconName) : nullptr;
  if (!sprite) {
    engine::Log::Warning("the window keeps its default icon: " +
                         (error.empty() ? std::string("the icons have no '") + kAppIconName + "'" : error));
    return;
  }
  RgbaImage image = RasterizeIcon(*sprite, atlas->Size(), kWindowIconSize, kWindowIconSize);
  // The surface borrows the pixels of `image` without copying them, so `image` must live until the
  // surface is freed.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                                            image.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);  // SDL copies the pixels
  SDL_FreeSurface(surface);
}

// Stops at the first file that fails; those already written stay.
int WriteIconSet(const std::string& dir, std::ostream& err) {
  std::string error;
  auto atlas = LoadAtlas(&error);
  auto sprite = atlas ? atlas->GetSprite(kAppIconName) : nullptr;
  if (!sprite) {
    err << "tillwright-farm: --write-icons: "
        << (error.empty() ? std::string("the content pack's icons have no '") + kAppIconName + "'" : error) << "\n";
    return 1;
  }
  std::error_code ec;
  for (int size : AppIconSizes()) {
    fs::path folder = fs::path(dir) / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
    // Reports through `ec` instead of throwing; a folder that could not be made shows up as the
    // failed write below.
    fs::create_directories(folder, ec);
    RgbaImage image = RasterizeIcon(*sprite, atlas->Size(), size, size);
    if (!WritePng((folder / "tillwright-farm.png").string(), image.width, image.height, 4, image.pixels.data(),
                  image.width * 4, &error)) {
      err << "tillwright-farm: --write-icons: " << error << "\n";
      return 1;
    }
  }
  fs::path scalable = fs::path(dir) / "scalable" / "apps";
  fs::create_directories(scalable, ec);
  std::ofstream svg(scalable / "tillwright-farm.svg", std::ios::binary | std::ios::trunc);
  svg << SpriteSvg(*sprite, atlas->Size());
  // Flushed before the test, because buffered text can still fail to reach the disk. A file that
  // never opened ends up here too.
  if (!svg.flush()) {
    err << "tillwright-farm: --write-icons: cannot write " << (scalable / "tillwright-farm.svg").string() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace Tillwright::Desktop
