/*
 * Rasterises vector icons in software into RGBA pixels. RasterizeIcon scales each shape of a
 * sprite to the output size and hands its contours to a VectorCanvas, fill first and stroke over
 * it. Coverage turns contours into a share per pixel, Composite lays a colour over the canvas by
 * that share, and Finish converts the result to bytes. The canvas keeps premultiplied floats until
 * then, so shapes build up in drawing order without rounding to bytes in between.
 */
#include "app/desktop/icon_rasterizer.h"

#include <algorithm>
#include <cmath>

#include "app/desktop/outline_points.h"
#include "presentation/sprite_manager.h"

namespace Tillwright::Desktop {

using engine::Vec2;

namespace {

constexpr int kSampleRows = 5;  // vertical samples per pixel; horizontal coverage is exact

float SignedArea(const VectorCanvas::Contour& c) {
  float a = 0;
  for (size_t i = 0, n = c.size(); i < n; ++i) {
    const Vec2& p = c[i];
    const Vec2& q = c[(i + 1) % n];
    a += p.x * q.y - q.x * p.y;
  }
  return a * 0.5f;
}

// Every piece of a stroke turns the same way, so the non-zero rule unites them.
void Orient(VectorCanvas::Contour& c) {
  if (SignedArea(c) < 0) std::reverse(c.begin(), c.end());
}

}  // namespace

// Sizes below 1 become 1, so there is at least one pixel; the canvas starts fully transparent.
VectorCanvas::VectorCanvas(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)),
      premultiplied_(static_cast<size_t>(width_) * height_ * 4, 0.0f) {}

VectorCanvas::Contour VectorCanvas::Ellipse(Vec2 c, Vec2 r, int segments) {
  int n = segments > 0 ? segments : std::clamp(static_cast<int>(std::max(r.x, r.y) * 1.2f), 24, 160);
  return EllipsePoints<Vec2>(c.x, c.y, r.x, r.y, n);
}

VectorCanvas::Contour VectorCanvas::RoundedRect(Vec2 at, Vec2 size, float radius) {
  radius = std::clamp(radius, 0.0f, std::min(size.x, size.y) * 0.5f);
  if (radius <= 0.01f) return {at, {at.x + size.x, at.y}, {at.x + size.x, at.y + size.y}, {at.x, at.y + size.y}};
  return RoundedRectPoints<Vec2>(at.x, at.y, size.x, size.y, radius, std::clamp(static_cast<int>(radius * 0.6f), 4, 40));
}

// Scanline fill: on each sample row the edge crossings are sorted by x, and the spans between them
// that the rule counts as inside add their exact width to the pixels. All contours are counted
// together, which is what lets one cut a hole in another.
std::vector<float> VectorCanvas::Coverage(const std::vector<Contour>& contours, FillRule rule) const {
  struct Edge {
    float x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  float minY = 1e9f, maxY = -1e9f;
  for (auto& c : contours) {
    if (c.size() < 3) continue;
    for (size_t i = 0; i < c.size(); ++i) {
      Vec2 a = c[i], b = c[(i + 1) % c.size()];
      // A horizontal edge crosses no sample row, and it would divide by zero in the crossing
      // formula below. The other edges are stored top to bottom, with `dir` keeping their original
      // direction for the winding count.
      if (a.y == b.y) continue;
      int dir = 1;
      if (a.y > b.y) {
        std::swap(a, b);
        dir = -1;
      }
      edges.push_back({a.x, a.y, b.x, b.y, dir});
      minY = std::min(minY, a.y);
      maxY = std::max(maxY, b.y);
    }
  }
  std::vector<float> cov(static_cast<size_t>(width_) * height_, 0.0f);
  if (edges.empty()) return cov;
  // Limits the work to rows the shape touches within the canvas; a shape wholly above or below
  // leaves the range empty.
  int rowStart = std::max(0, static_cast<int>(std::floor(minY)));
  int rowEnd = std::min(height_ - 1, static_cast<int>(std::ceil(maxY)));
  struct Crossing {
    float x;
    int dir;
  };
  std::vector<Crossing> xs;
  const float w = 1.0f / kSampleRows;
  for (int row = rowStart; row <= rowEnd; ++row) {
    float* line = &cov[static_cast<size_t>(row) * width_];
    for (int s = 0; s < kSampleRows; ++s) {
      // Samples lie in the middle of their fifths: row 3 is sampled at 3.1, 3.3, 3.5, 3.7 and 3.9.
      float y = row + (s + 0.5f) * w;
      xs.clear();
      // The range is half open, so a sample exactly at a vertex where one edge ends and the next
      // begins counts one crossing, not two.
      for (auto& e : edges)
        if (y >= e.y0 && y < e.y1) xs.push_back({e.x0 + (y - e.y0) * (e.x1 - e.x0) / (e.y1 - e.y0), e.dir});
      if (xs.size() < 2) continue;
      std::sort(xs.begin(), xs.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
      int winding = 0;
      for (size_t i = 0; i + 1 < xs.size(); ++i) {
        winding += xs[i].dir;
        // With two nested contours turning the same way, winding is 2 in the inner one: non-zero
        // fills it, even-odd leaves a hole.
        bool inside = rule == FillRule::NonZero ? winding != 0 : (winding & 1) != 0;
        if (!inside) continue;
        float xa = std::max(0.0f, xs[i].x), xb = std::min(static_cast<float>(width_), xs[i + 1].x);
        if (xb <= xa) continue;
        // Partial pixels at both ends, full ones between. A span from 2.25 to 5.5 with w = 0.2
        // adds 0.15 to pixel 2, 0.2 to pixels 3 and 4, and 0.1 to pixel 5.
        int ia = static_cast<int>(xa), ib = static_cast<int>(xb);
        if (ia == ib) {
          line[ia] += (xb - xa) * w;
          continue;
        }
        line[ia] += (ia + 1 - xa) * w;
        for (int k = ia + 1; k < ib; ++k) line[k] += w;
        // A span clipped at the right edge has ib equal to width_, which is already the next row's
        // first pixel, or past the end of the buffer.
        if (ib < width_) line[ib] += (xb - ib) * w;
      }
    }
  }
  return cov;
}

void VectorCanvas::Composite(const std::vector<float>& coverage, engine::Color c) {
  for (size_t i = 0; i < coverage.size(); ++i) {
    // The sums of sample shares can land slightly above 1, hence the cap. Then the usual "over" in
    // premultiplied form: alpha 0.5 over 0.5 gives 0.75.
    float a = std::min(1.0f, coverage[i]) * c.a;
    if (a <= 0) continue;
    float* p = &premultiplied_[i * 4];
    p[0] = c.r * a + p[0] * (1 - a);
    p[1] = c.g * a + p[1] * (1 - a);
    p[2] = c.b * a + p[2] * (1 - a);
    p[3] = a + p[3] * (1 - a);
  }
}

void VectorCanvas::Fill(const std::vector<Contour>& contours, FillRule rule, engine::Color color) {
  Composite(Coverage(contours, rule), color);
}

// Builds the line from a rectangle per segment and a disc per point, which makes the joins and
// ends round. They are united in a single coverage, so a translucent colour is not laid twice
// where pieces overlap.
void VectorCanvas::Stroke(const Contour& points, float width, bool closed, engine::Color color) {
  if (points.empty() || width <= 0) return;
  float h = width * 0.5f;
  std::vector<Contour> pieces;
  size_t n = points.size();
  // An open line has one segment fewer than points. The check for no points above keeps n - 1 from
  // wrapping round.
  size_t segments = closed ? n : n - 1;
  for (size_t i = 0; i < segments; ++i) {
    Vec2 a = points[i], b = points[(i + 1) % n];
    Vec2 d = b - a;
    float len = d.Length();
    // Too short to have a direction; the discs at its ends cover it anyway.
    if (len < 1e-4f) continue;
    Vec2 nrm{-d.y / len * h, d.x / len * h};
    Contour q{a + nrm, b + nrm, b - nrm, a - nrm};
    Orient(q);
    pieces.push_back(std::move(q));
  }
  for (auto& p : points) {
    Contour dot = Ellipse(p, {h, h}, std::clamp(static_cast<int>(h * 2), 12, 48));
    Orient(dot);
    pieces.push_back(std::move(dot));
  }
  Composite(Coverage(pieces, FillRule::NonZero), color);
}

RgbaImage VectorCanvas::Finish() const {
  RgbaImage img;
  img.width = width_;
  img.height = height_;
  img.pixels.resize(static_cast<size_t>(width_) * height_ * 4);
  for (size_t i = 0, n = static_cast<size_t>(width_) * height_; i < n; ++i) {
    const float* p = &premultiplied_[i * 4];
    // Divides the alpha back out, as the image holds straight colour: a red of 0.25 at alpha 0.5
    // becomes 0.5, stored as 128. Nearly transparent pixels become all zero, which also avoids
    // dividing by zero.
    float a = std::min(1.0f, p[3]);
    uint8_t* o = &img.pixels[i * 4];
    if (a <= 1e-4f) {
      o[0] = o[1] = o[2] = o[3] = 0;
      continue;
    }
    for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>(std::clamp(p[k] / a, 0.0f, 1.0f) * 255.0f + 0.5f);
    o[3] = static_cast<uint8_t>(a * 255.0f + 0.5f);
  }
  return img;
}

RgbaImage RasterizeIcon(const Manager::VectorSprite& sprite, float designSize, int width, int height) {
  VectorCanvas canvas(width, height);
  if (designSize <= 0) designSize = 100;
  float sx = width / designSize, sy = height / designSize;
  // A 64 by 64 icon of design size 100 scales by 0.64, so a stroke of 5 becomes 3.2 pixels wide.
  // With unequal sides the geometric mean keeps the stroke equally wide in all directions.
  float sw = std::sqrt(sx * sy);  // stroke widths scale with the mean
  auto map = [&](Vec2 p) { return Vec2{p.x * sx, p.y * sy}; };
  using Manager::SpriteShapeKind;
  for (auto& s : sprite.shapes) {
    VectorCanvas::Contour outline;
    bool closed = true;
    switch (s.kind) {
      case SpriteShapeKind::Circle:
      case SpriteShapeKind::Ellipse:
        outline = VectorCanvas::Ellipse(map(s.center), {s.radii.x * sx, s.radii.y * sy});
        break;
      case SpriteShapeKind::Rect:
        outline = VectorCanvas::RoundedRect(map(s.at), {s.size.x * sx, s.size.y * sy}, s.cornerRadius * sw);
        break;
      case SpriteShapeKind::Polygon:
        for (auto& p : s.points) outline.push_back(map(p));
        break;
      case SpriteShapeKind::Line:
        for (auto& p : s.points) outline.push_back(map(p));
        closed = false;
        break;
    }
    // Lines are not filled, even when a fill is set. The fill comes before the stroke, whose inner
    // half then covers its edge.
    if (closed && !s.fill.empty() && s.fillColor.a > 0)
      canvas.Fill({outline}, FillRule::EvenOdd, s.fillColor);
    if (s.stroke.empty() || s.strokeWidth <= 0 || s.strokeColor.a <= 0) continue;
    float h = s.strokeWidth * sw * 0.5f;
    // Round outlines stroke as a ring: cheaper than joining every facet and just as smooth.
    if (s.kind == SpriteShapeKind::Circle || s.kind == SpriteShapeKind::Ellipse) {
      Vec2 r{s.radii.x * sx, s.radii.y * sy};
      std::vector<VectorCanvas::Contour> ring{VectorCanvas::Ellipse(map(s.center), {r.x + h, r.y + h})};
      // The inner ellipse cuts the hole by the even-odd rule: radius 10 with h = 1.6 gives a ring
      // from 8.4 to 11.6. When the stroke reaches the centre there is no hole, and the outer
      // ellipse is filled whole.
      if (r.x > h && r.y > h) ring.push_back(VectorCanvas::Ellipse(map(s.center), {r.x - h, r.y - h}));
      canvas.Fill(ring, FillRule::EvenOdd, s.strokeColor);
    } else if (s.kind == SpriteShapeKind::Rect) {
      Vec2 at = map(s.at), size{s.size.x * sx, s.size.y * sy};
      float radius = s.cornerRadius * sw;
      // Corner radii grow and shrink with the offset, so the band is equally wide round the
      // corners; inside, the radius stops at 0 and the corner turns square.
      std::vector<VectorCanvas::Contour> ring{
          VectorCanvas::RoundedRect({at.x - h, at.y - h}, {size.x + 2 * h, size.y + 2 * h}, radius + h)};
      if (size.x > 2 * h && size.y > 2 * h)
        ring.push_back(VectorCanvas::RoundedRect({at.x + h, at.y + h}, {size.x - 2 * h, size.y - 2 * h},
                                                 std::max(0.0f, radius - h)));
      canvas.Fill(ring, FillRule::EvenOdd, s.strokeColor);
    } else {
      // Polygons and lines reuse the outline already scaled above; `closed` decides whether the
      // last point joins the first.
      canvas.Stroke(outline, 2 * h, closed, s.strokeColor);
    }
  }
  return canvas.Finish();
}

}  // namespace Tillwright::Desktop
