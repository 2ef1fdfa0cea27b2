#pragma once
// Paints vector icons (and other small shapes) into RGBA pixels with smooth edges: a scanline
// coverage rasteriser with exact horizontal coverage and several sample rows per pixel.
#include <cstdint>
#include <vector>

#include "engine/math.h"

namespace Tillwright::Manager {
struct VectorSprite;
}

namespace Tillwright::Desktop {

// Straight (not premultiplied) RGBA, 8 bits a channel, rows top to bottom.
struct RgbaImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4
};

enum class FillRule { EvenOdd, NonZero };

// Accumulates paths in pixel coordinates and composites them onto a canvas in order.
class VectorCanvas {
 public:
  VectorCanvas(int width, int height);

  using Contour = std::vector<engine::Vec2>;
  // Fills the closed contours together (holes by the rule) in the colour.
  void Fill(const std::vector<Contour>& contours, FillRule rule, engine::Color color);
  // Round-capped, round-joined stroke along the points; closed joins the last to the first.
  void Stroke(const Contour& points, float width, bool closed, engine::Color color);

  RgbaImage Finish() const;

  static Contour Ellipse(engine::Vec2 center, engine::Vec2 radii, int segments = 0);
  static Contour RoundedRect(engine::Vec2 topLeft, engine::Vec2 size, float radius);

 private:
  void Composite(const std::vector<float>& coverage, engine::Color color);
  std::vector<float> Coverage(const std::vector<Contour>& contours, FillRule rule) const;

  int width_, height_;
  std::vector<float> premultiplied_;  // r, g, b, a per pixel
};

// The icon's shapes scaled from its square design canvas (`designSize` units) to the pixels.
RgbaImage RasterizeIcon(const Manager::VectorSprite& sprite, float designSize, int width, int height);

}  // namespace Tillwright::Desktop
