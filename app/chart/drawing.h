#pragma once
// A page of flat shapes in pixels, origin top left: what a chart is, before it becomes SVG text
// or a PNG through the game's renderer. Each shape may carry a `title` (a tooltip in SVG, with
// the exact value) and a `key` that names what it shows ("time:3"), for the tests.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace Tillwright::Chart {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

struct Point {
  double x = 0, y = 0;
};

struct Rect {
  double x = 0, y = 0, w = 0, h = 0;
  Rgb fill;
  double strokeWidth = 0;  // 0: no outline
  Rgb stroke;
  std::string title, key;
};

struct Polyline {
  std::vector<Point> points;
  Rgb color;
  double width = 2;
  bool dashed = false;
  std::string title, key;
};

// A filled convex shape: markers such as the triangle over a jump.
struct Polygon {
  std::vector<Point> points;
  Rgb fill;
  std::string title, key;
};

struct Circle {
  double cx = 0, cy = 0, r = 0;
  Rgb fill;
  std::string title, key;
};

enum class Anchor { Start, Middle, End };

// `y` is the baseline. A vertical label reads upwards, turned about (x, y).
struct Label {
  double x = 0, y = 0;
  std::string text;  // UTF-8
  double size = 16;
  Rgb color;
  Anchor anchor = Anchor::Start;
  bool bold = false;
  bool vertical = false;
  std::string key;
};

using Shape = std::variant<Rect, Polyline, Polygon, Circle, Label>;

struct Drawing {
  int width = 0, height = 0;
  Rgb background{255, 255, 255};
  std::vector<Shape> shapes;  // painted in order
};

}  // namespace Tillwright::Chart
