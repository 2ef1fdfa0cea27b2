#pragma once
// Ellipse and rounded-rectangle outlines as point lists, for any point type built from {x, y}:
// the renderer's SDL points and the icon rasteriser's vectors share them.
#include <cmath>
#include <vector>

namespace Tillwright::Desktop {

inline constexpr float kOutlinePi = 3.14159265358979f;

// `n` points round the ellipse, from its right-most point, turning towards +y.
template <typename Point>
std::vector<Point> EllipsePoints(float cx, float cy, float rx, float ry, int n) {
  std::vector<Point> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    float t = 2 * kOutlinePi * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({cx + rx * std::cos(t), cy + ry * std::sin(t)});
  }
  return out;
}

// The rectangle (x, y, w, h) with corners of `radius`, `steps` segments per corner, from the
// top of the top-right corner. The caller keeps the radius within half the shorter side.
template <typename Point>
std::vector<Point> RoundedRectPoints(float x, float y, float w, float h, float radius, int steps) {
  std::vector<Point> out;
  out.reserve(static_cast<size_t>(steps + 1) * 4);
  const float centers[4][2] = {
      {x + w - radius, y + radius}, {x + w - radius, y + h - radius}, {x + radius, y + h - radius}, {x + radius, y + radius}};
  for (int corner = 0; corner < 4; ++corner) {
    float start = -kOutlinePi / 2 + static_cast<float>(corner) * kOutlinePi / 2;
    for (int i = 0; i <= steps; ++i) {
      float t = start + (kOutlinePi / 2) * static_cast<float>(i) / static_cast<float>(steps);
      out.push_back({centers[corner][0] + radius * std::cos(t), centers[corner][1] + radius * std::sin(t)});
    }
  }
  return out;
}

}  // namespace Tillwright::Desktop
