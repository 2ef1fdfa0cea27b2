/*
 * Turns one balance report, or a pair of them, into a Drawing made of plain shapes with tooltips
 * and keys. PanelsOf converts a report into five panels of series, Page lays out the columns and
 * fixes one scale per panel, and DrawPanel draws axes, data, marks and legend through Painter.
 * Series run parallel to the report's levels, so one index means the same level in values, slots,
 * tooltips and keys. Text width is estimated, not measured, and the spacing of labels and legends
 * rests on that estimate.
 */
#include "app/chart/balance_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "app/chart/balance_report.h"

namespace Tillwright::Chart {
namespace {

// A warm paper page; every series differs in shape or dash as well as colour.
constexpr Rgb kPaper{251, 248, 241};
constexpr Rgb kInk{43, 43, 43};
constexpr Rgb kMuted{96, 92, 84};
constexpr Rgb kGrid{226, 221, 210};
constexpr Rgb kAxis{138, 130, 112};
constexpr Rgb kTime{79, 138, 60};
constexpr Rgb kLost{192, 57, 43};
constexpr Rgb kJump{211, 84, 0};
constexpr Rgb kSunsSpent{214, 110, 20};
constexpr Rgb kSunsEarned{240, 196, 48};
constexpr Rgb kCoins{176, 134, 0};
constexpr Rgb kFarmSpent{123, 79, 44};
constexpr Rgb kGoods{107, 142, 35};
constexpr Rgb kBuildings{46, 125, 107};
constexpr Rgb kMissions{58, 111, 176};
constexpr Rgb kFaster{39, 121, 68};
constexpr Rgb kSlower{178, 34, 34};

constexpr double kPageMargin = 32;
constexpr double kHeaderHeight = 132;
constexpr double kPlotLeft = 96;   // room for tick labels and the axis title
constexpr double kPlotRight = 24;
constexpr double kPanelTop = 48;   // title and legend above the plot
constexpr double kPlotHeight = 230;
constexpr double kPanelBottom = 58;  // level numbers and the axis title below
constexpr double kPanelGap = 22;
// Comes to 48 + 230 + 58 + 22 = 358 per panel. Things below the plot sit at fixed offsets (level
// numbers at 22, the change strip at 29, the axis title at 50), which have to stay within
// kPanelBottom.
constexpr double kPanelHeight = kPanelTop + kPlotHeight + kPanelBottom + kPanelGap;
// DrawKey spells out 1.5 and 25% as text, so a change to either of these ratios has to be made
// there too.
constexpr double kJumpRatio = 1.5;
constexpr double kChangeRatio = 0.25;  // a level whose play time moved this much is marked

enum class Kind { Bars, Lines };

struct Series {
  std::string name;
  Rgb color;
  // One value per level of the report, in the same order; DrawPanel indexes it by level without
  // checking its length.
  std::vector<double> values;
  bool dashed = false;
};

struct Panel {
  std::string key;        // "time", "suns", ...
  std::string title;
  std::string unit;       // the axis title and the tooltips' unit
  Kind kind = Kind::Bars;
  bool whole = true;      // values are counts: whole ticks
  std::vector<Series> series;
  bool markJumps = false; // on the first series
  bool showMedian = false;
};

struct Column {
  // Borrowed from the caller, so the report has to live until Page returns.
  const BalanceReport* report = nullptr;
  std::vector<Panel> panels;
  double x = 0, width = 0;
};

double TextWidth(const std::string& text, double size, bool bold = false) {
  size_t chars = 0;
  // UTF-8 continuation bytes, those of the form 10xxxxxx, are not counted, so a multi-byte
  // character counts once. The width is an average per character: "abc" at size 14 gives 3 * 14 *
  // 0.56, about 23.5.
  for (unsigned char c : text) chars += (c & 0xC0) != 0x80;
  return static_cast<double>(chars) * size * (bold ? 0.62 : 0.56);
}

std::string Grouped(long long v) {
  std::string digits = std::to_string(v < 0 ? -v : v);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits left form whole groups of three: 1234567 gets one with 6
    // left and one with 3 left, giving 1,234,567.
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return v < 0 ? "-" + out : out;
}

// 6,000; 2.5; 12.3 (one decimal below 100 when it is not whole).
std::string Amount(double v, int decimals = -1) {
  // A negative number of decimals means choose by value: 12.3 keeps one, 12.03 is near enough to
  // whole to show as 12, and 150.4 shows as 150.
  if (decimals < 0) decimals = (std::fabs(v) < 100 && std::fabs(v - std::round(v)) > 0.05) ? 1 : 0;
  if (decimals == 0) return Grouped(std::llround(v));
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  std::string s = buf;
  size_t dot = s.find('.');
  return Grouped(std::llround(std::trunc(v))) + s.substr(dot);
}

std::string Percent(double ratio) {
  // Takes a ratio, not a difference: 1.5 gives +50%, 0.8 gives a minus sign and 20%, and 1.004
  // rounds to 0 and gets the plus-minus sign.
  long long p = std::llround((ratio - 1) * 100);
  return (p > 0 ? "+" : p < 0 ? "\u2212" : "\u00b1") + Grouped(p < 0 ? -p : p) + "%";
}

struct Scale {
  double top = 1, step = 1;
  int decimals = 0;
};

// Ticks of 1, 2 or 5 times a power of ten, with headroom over the largest value for the marks.
Scale NiceScale(double maxValue, bool whole) {
  // The lower bound keeps the logarithm below defined when the largest value is 0. With a largest
  // value of 100, want is 115 and raw is 23, the power is 10, and 50 is the first candidate of at
  // least 23; the top becomes 3 * 50 = 150.
  double want = std::max(maxValue * 1.15, whole ? 4.0 : 1.0);
  double raw = want / 5;
  double power = std::pow(10, std::floor(std::log10(raw)));
  double step = power;
  for (double m : {1.0, 2.0, 5.0, 10.0})
    if (m * power >= raw) {
      step = m * power;
      break;
    }
  if (whole) step = std::max(1.0, std::round(step));
  Scale s;
  s.step = step;
  s.top = std::ceil(want / step) * step;
  // A step of 0.5 needs one decimal, as -log10(0.5) is about 0.3 and rounds up to 1. The small
  // subtraction stops rounding noise from lifting an exact result, such as 1 for a step of 0.1, to
  // 2.
  s.decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  return s;
}

// Works on its own copy, so sorting does not disturb the level order. An even count averages the
// middle two: 1, 2, 3, 4 gives 2.5, and no values give 0.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::vector<double> Running(std::vector<double> v) {
  for (size_t i = 1; i < v.size(); ++i) v[i] += v[i - 1];
  return v;
}

std::vector<Panel> PanelsOf(const BalanceReport& r) {
  std::vector<double> minutes, spent, earned, coins, farm, goods, buildings, missions;
  for (const ReportLevel& l : r.levels) {
    minutes.push_back(l.seconds / 60);
    spent.push_back(l.sunsSpent);
    earned.push_back(l.sunsEarned);
    coins.push_back(l.coinsEarned);
    farm.push_back(l.farmCoinsSpent);
    goods.push_back(l.goodsProduced);
    buildings.push_back(l.buildingsBought);
    missions.push_back(l.missionsShipped);
  }
  // Page pairs the panels of two reports by position, so their order and number must not depend on
  // the report. The key "time" matters beyond naming: DrawPanel uses it to mark lost levels and to
  // draw the comparison with the report before.
  std::vector<Panel> p(5);
  p[0] = {"time", "Play time per level", "minutes", Kind::Bars, false, {{"play time", kTime, minutes}}, true, true};
  p[1] = {"suns", "Suns spent and earned per level", "suns", Kind::Bars, true,
          {{"spent", kSunsSpent, spent}, {"earned", kSunsEarned, earned}}, true, false};
  p[2] = {"coins", "Coins over the game (running totals)", "coins", Kind::Lines, true,
          {{"earned (rewards and missions included)", kCoins, Running(coins)},
           {"spent on the farm", kFarmSpent, Running(farm), true}},
          false, false};
  p[3] = {"goods", "Goods produced on the farm over the game (running total)", "goods", Kind::Lines, true,
          {{"goods produced", kGoods, Running(goods)}}, false, false};
  p[4] = {"farm", "Farm buildings bought and missions shipped per level", "count", Kind::Bars, true,
          {{"buildings bought", kBuildings, buildings}, {"missions shipped", kMissions, missions}}, false, false};
  return p;
}

// Levels are numbered as the HUD shows them, one above the report's ID.
std::string LevelNumber(const BalanceReport& r, size_t i) { return std::to_string(r.levels[i].level + 1); }
std::string LevelName(const BalanceReport& r, size_t i) { return "Level " + LevelNumber(r, i); }

// Holds the drawing by reference, so it must not outlive it. Shapes are appended in call order,
// which is why patches of paper are added before the text they carry.
class Painter {
 public:
  explicit Painter(Drawing& d) : d_(d) {}
  // Keys of a comparison's columns begin "before/" or "after/".
  void SetKeyPrefix(std::string prefix) { prefix_ = std::move(prefix); }

  void Text(double x, double y, std::string text, double size, Rgb color, Anchor anchor = Anchor::Start,
            bool bold = false, bool vertical = false, std::string key = {}) {
    d_.shapes.push_back(Label{x, y, std::move(text), size, color, anchor, bold, vertical, Key(key)});
  }
  void Box(double x, double y, double w, double h, Rgb fill, std::string title = {}, std::string key = {},
           double strokeWidth = 0, Rgb stroke = {}) {
    d_.shapes.push_back(Rect{x, y, w, h, fill, strokeWidth, stroke, std::move(title), Key(key)});
  }
  void Line(std::vector<Point> points, Rgb color, double width, bool dashed = false, std::string title = {},
            std::string key = {}) {
    d_.shapes.push_back(Polyline{std::move(points), color, width, dashed, std::move(title), Key(key)});
  }
  void Dot(double x, double y, double r, Rgb fill, std::string title = {}, std::string key = {}) {
    d_.shapes.push_back(Circle{x, y, r, fill, std::move(title), Key(key)});
  }
  // A triangle pointing up with its tip at (x, y).
  void Triangle(double x, double y, double size, Rgb fill, std::string title = {}, std::string key = {}) {
    d_.shapes.push_back(Polygon{{{x, y}, {x + size * 0.6, y + size}, {x - size * 0.6, y + size}}, fill,
                                std::move(title), Key(key)});
  }

 private:
  // An empty key stays empty even with a prefix set, so unkeyed shapes do not end up sharing the
  // bare prefix.
  std::string Key(const std::string& key) const { return key.empty() ? key : prefix_ + key; }

  Drawing& d_;
  std::string prefix_;
};

// One legend item: a swatch in the series' own style, then its name. Answers its width.
double LegendItem(Painter& p, double x, double baseline, const Series& s, Kind kind, bool measureOnly) {
  const double size = 15;
  double swatch = kind == Kind::Bars ? 16 : 30;
  if (!measureOnly) {
    if (kind == Kind::Bars) {
      p.Box(x, baseline - 13, 16, 16, s.color, {}, {}, 1, kAxis);
    } else {
      p.Line({{x, baseline - 5}, {x + 30, baseline - 5}}, s.color, 3, s.dashed);
      p.Dot(x + 15, baseline - 5, 4, s.color);
    }
    p.Text(x + swatch + 6, baseline, s.name, size, kInk);
  }
  // The last 22 is the gap to the next item. "spent" as a bar item is 16 + 6 + 5 * 15 * 0.56 + 22
  // = 86 wide, and the answer is the same whether or not anything was drawn, so callers can
  // measure first.
  return swatch + 6 + TextWidth(s.name, size) + 22;
}

// Maps levels to x and values to y inside one plot. Slots come from the longest report on the
// page, so levels are equally wide in both columns. y grows downwards, and a value beyond the
// scale is held at the edge. With plotH 230 and a top of 150, the value 75 lands 115 below plotY.
struct PanelFrame {
  double plotX, plotY, plotW, plotH;
  size_t slots;
  double SlotWidth() const { return plotW / static_cast<double>(std::max<size_t>(slots, 1)); }
  double Center(size_t i) const { return plotX + SlotWidth() * (static_cast<double>(i) + 0.5); }
  double Y(double v, const Scale& s) const { return plotY + plotH - std::clamp(v / s.top, 0.0, 1.0) * plotH; }
};

// The tick loop runs a hundredth of a step past the top, because repeated addition of a step such
// as 0.2 drifts and could drop the last tick.
void DrawAxes(Painter& p, const PanelFrame& f, const Scale& scale, const Panel& panel, const BalanceReport& r) {
  // Grid and value ticks.
  for (double v = 0; v <= scale.top + scale.step * 0.01; v += scale.step) {
    double y = f.Y(v, scale);
    p.Line({{f.plotX, y}, {f.plotX + f.plotW, y}}, v == 0 ? kAxis : kGrid, v == 0 ? 1.5 : 1);
    p.Line({{f.plotX - 6, y}, {f.plotX, y}}, kAxis, 1.5);
    p.Text(f.plotX - 10, y + 5, Amount(v, scale.decimals), 14, kMuted, Anchor::End);
  }
  p.Line({{f.plotX, f.plotY}, {f.plotX, f.plotY + f.plotH}}, kAxis, 1.5);
  p.Text(f.plotX - 70, f.plotY + f.plotH / 2, panel.unit, 15, kMuted, Anchor::Middle, false, true);
  // Level numbers: as many as fit without touching.
  double slot = f.SlotWidth();
  double widest = 0;
  for (size_t i = 0; i < r.levels.size(); ++i) widest = std::max(widest, TextWidth(LevelNumber(r, i), 14));
  // For two-digit numbers the widest is 2 * 14 * 0.56, about 15.7; with 10 of space that is 25.7,
  // so in slots of 10 every third level is labelled. The others keep a shorter tick.
  size_t every = std::max<size_t>(1, static_cast<size_t>(std::ceil((widest + 10) / slot)));
  for (size_t i = 0; i < r.levels.size(); ++i) {
    double x = f.Center(i);
    bool labelled = i % every == 0;
    p.Line({{x, f.plotY + f.plotH}, {x, f.plotY + f.plotH + (labelled ? 6 : 3)}}, kAxis, 1);
    if (labelled)
      p.Text(x, f.plotY + f.plotH + 22, LevelNumber(r, i), 14, kMuted, Anchor::Middle, false, false,
             panel.key + ":tick:" + std::to_string(i));
  }
  p.Text(f.plotX + f.plotW / 2, f.plotY + f.plotH + 50, "level", 15, kMuted, Anchor::Middle);
}

std::string ValueText(double v, const Panel& panel) {
  return Amount(v, panel.whole ? 0 : 1) + " " + (panel.unit == "count" ? "" : panel.unit);
}

// Shapes are added from the back forwards: axes, then bars or lines, the median, jumps, the
// comparison and last the legend. slots can exceed the report's own level count, which leaves
// empty room at the right. before is the same panel of the first column, or null when there is
// nothing to compare with.
void DrawPanel(Painter& p, double x, double y, double width, size_t slots, const Panel& panel, const Scale& scale,
               const BalanceReport& r, const Panel* before) {
  PanelFrame f{x + kPlotLeft, y + kPanelTop, width - kPlotLeft - kPlotRight, kPlotHeight, slots};
  p.Text(x, y + 24, panel.title, 20, kInk, Anchor::Start, true);
  // The legend sits on the title's line, to the right, when there is room; else under it.
  double legendWidth = 0;
  for (const Series& s : panel.series) legendWidth += LegendItem(p, 0, 0, s, panel.kind, true);
  // The 22 is added back since the last item needs no gap after it, which brings the legend's end
  // to the plot's right edge.
  double legendX = f.plotX + f.plotW - legendWidth + 22;
  double legendY = y + 24;
  if (legendX < x + TextWidth(panel.title, 20, true) + 30) {
    legendX = f.plotX + 10;
    legendY = y + kPanelTop + 20;
  }
  DrawAxes(p, f, scale, panel, r);
  const double slot = f.SlotWidth();
  const size_t n = r.levels.size();

  if (panel.kind == Kind::Bars) {
    // Bars share 78% of a slot around its centre. With slots of 50 and two series, the group is 39
    // wide and a bar 19.5: the first begins 19.5 left of the centre, the second at the centre, and
    // each gives up 1 for a gap.
    double group = slot * 0.78;
    double bar = group / static_cast<double>(panel.series.size());
    for (size_t s = 0; s < panel.series.size(); ++s) {
      const Series& series = panel.series[s];
      for (size_t i = 0; i < n; ++i) {
        double v = series.values[i];
        double top = f.Y(v, scale);
        bool lostLevel = panel.key == "time" && !r.levels[i].won;
        // Zero bars are left out, and with them their tooltips and keys, except for a lost level
        // in the time panel, whose mark must show even when the bar has no height.
        if (v <= 0 && !lostLevel) continue;
        double bx = f.Center(i) - group / 2 + bar * static_cast<double>(s);
        bool lost = lostLevel;
        std::string title = LevelName(r, i) + ", " + series.name + ": " + ValueText(v, panel) + (lost ? " (not won)" : "");
        p.Box(bx, top, std::max(bar - (panel.series.size() > 1 ? 1.0 : 0.0), 1.0), f.plotY + f.plotH - top,
              lost ? kLost : series.color, title, panel.key + ":" + std::to_string(s) + ":" + std::to_string(i),
              slot >= 12 ? 1 : 0, kAxis);
        if (lost) {
          p.Triangle(f.Center(i), top - 30, 10, kLost, LevelName(r, i) + " was not won", "lost:" + std::to_string(i));
          p.Text(f.Center(i), top - 36, "not won", 13, kLost, Anchor::Middle, true);
        }
      }
    }
  } else {
    // Each line's end value: above its point for the line that ends highest, below for the others.
    double highestEnd = 0;
    for (const Series& series : panel.series)
      if (n > 0) highestEnd = std::max(highestEnd, series.values[n - 1]);
    for (size_t s = 0; s < panel.series.size(); ++s) {
      const Series& series = panel.series[s];
      std::vector<Point> points;
      for (size_t i = 0; i < n; ++i) points.push_back({f.Center(i), f.Y(series.values[i], scale)});
      p.Line(points, series.color, 3, series.dashed, series.name, panel.key + ":" + std::to_string(s));
      for (size_t i = 0; i < n; ++i)
        p.Dot(points[i].x, points[i].y, slot >= 10 ? 4 : 2.5, series.color,
              "after " + LevelName(r, i) + ", " + series.name + ": " + ValueText(series.values[i], panel),
              panel.key + ":" + std::to_string(s) + ":" + std::to_string(i));
      if (n > 0) {
        double baseline = series.values[n - 1] >= highestEnd ? points[n - 1].y - 12 : points[n - 1].y + 26;
        std::string text = Amount(series.values[n - 1]);
        double w = TextWidth(text, 14, true) + 8;
        // Left of the point, or right of it when the point is near the value axis.
        bool right = points[n - 1].x - f.plotX < w + 16;
        double x = right ? points[n - 1].x + 8 : points[n - 1].x - 8;
        p.Box(right ? x - 4 : x - w + 4, baseline - 15, w, 19, kPaper);
        p.Text(x, baseline, text, 14, series.color, right ? Anchor::Start : Anchor::End, true);
      }
    }
  }

  // The median over the bars, its value on a patch of paper at the left, where levels are short.
  if (panel.showMedian && !panel.series.empty()) {
    double m = Median(panel.series[0].values);
    double my = f.Y(m, scale);
    p.Line({{f.plotX, my}, {f.plotX + f.plotW, my}}, kMuted, 1.5, true, "median: " + ValueText(m, panel),
           panel.key + ":median");
    std::string text = "median " + Amount(m, 1);
    double w = TextWidth(text, 13, true) + 10;
    p.Box(f.plotX + 4, my - 20, w, 16, kPaper);
    p.Text(f.plotX + 9, my - 7, text, 13, kInk, Anchor::Start, true);
  }

  // Jumps in the first series: a triangle over the bar and by how much, when there is room.
  if (panel.markJumps && !panel.series.empty()) {
    const Series& series = panel.series[0];
    double group = slot * 0.78;
    double bar = group / static_cast<double>(panel.series.size());
    // Jumps does not answer index 0 or a level whose predecessor is 0, so the look back and the
    // division below are defined.
    for (size_t i : Jumps(series.values)) {
      double bx = f.Center(i) - group / 2 + bar / 2;
      double top = f.Y(series.values[i], scale);
      double ratio = series.values[i] / series.values[i - 1];
      bool lost = panel.key == "time" && !r.levels[i].won;
      double tip = top - (lost ? 48 : 16);
      p.Triangle(bx, tip, 11, kJump,
                 LevelName(r, i) + ": " + series.name + " " + Percent(ratio) + " over " + LevelName(r, i - 1),
                 "jump:" + panel.key + ":" + std::to_string(i));
      if (slot >= 34) p.Text(bx, tip - 5, Percent(ratio), 13, kJump, Anchor::Middle, true);
    }
  }

  // Beside the report before: its play time as a line over these bars, and the levels whose
  // play time moved by a quarter or more.
  if (before && panel.key == "time") {
    const auto& now = panel.series[0].values;
    // The earlier report may have more levels than this one. Its line still fits, because slots
    // counts the longer of the two, while the change marks stop at the shorter.
    const auto& was = before->series[0].values;
    std::vector<Point> line;
    for (size_t i = 0; i < was.size(); ++i) line.push_back({f.Center(i), f.Y(was[i], scale)});
    p.Line(line, kInk, 2, false, "before: " + panel.series[0].name, "before:time");
    for (size_t i = 0; i < line.size(); ++i) p.Dot(line[i].x, line[i].y, 3, kInk);
    for (size_t i = 0; i < std::min(now.size(), was.size()); ++i) {
      // A play time of 0 before gives no ratio. The bound itself counts: going from 4 to 5 minutes
      // is a change of exactly 0.25 and is marked.
      if (was[i] <= 0 || std::fabs(now[i] / was[i] - 1) < kChangeRatio) continue;
      bool slower = now[i] > was[i];
      double bx = f.Center(i);
      p.Box(bx - slot * 0.4, f.plotY + f.plotH + 29, slot * 0.8, 5, slower ? kSlower : kFaster,
            LevelName(r, i) + ": play time " + Percent(now[i] / was[i]) + " against before",
            "change:" + std::to_string(i));
      if (slot >= 40)
        p.Text(bx, f.plotY + 16, Percent(now[i] / was[i]), 13, slower ? kSlower : kFaster, Anchor::Middle, true);
    }
  }

  double lx = legendX;
  if (before && panel.key == "time") {
    Series was{"before", kInk, {}, false};
    // The extra item goes in front: lx steps left by its width, and drawing it brings lx back to
    // legendX for the panel's own series.
    lx -= LegendItem(p, 0, 0, was, Kind::Lines, true);
    lx += LegendItem(p, lx, legendY, was, Kind::Lines, false);
  }
  for (const Series& s : panel.series) lx += LegendItem(p, lx, legendY, s, panel.kind, false);
}

struct Totals {
  double seconds = 0, coins = 0, farm = 0, spent = 0, earned = 0, goods = 0, buildings = 0, missions = 0;
  int won = 0;
};

// Over the first `count` levels played (all by default).
Totals TotalsOf(const BalanceReport& r, size_t count = SIZE_MAX) {
  Totals t;
  for (size_t i = 0; i < std::min(count, r.levels.size()); ++i) {
    const ReportLevel& l = r.levels[i];
    t.seconds += l.seconds;
    t.coins += l.coinsEarned;
    t.farm += l.farmCoinsSpent;
    t.spent += l.sunsSpent;
    t.earned += l.sunsEarned;
    t.goods += l.goodsProduced;
    t.buildings += l.buildingsBought;
    t.missions += l.missionsShipped;
    t.won += l.won;
  }
  return t;
}

std::pair<std::string, std::string> SummaryLines(const BalanceReport& r) {
  // Needs at least one level, since the range names the first and the last.
  Totals t = TotalsOf(r);
  const size_t n = r.levels.size();
  std::string first = Grouped(static_cast<long long>(n)) + (n == 1 ? " level" : " levels") + " played, " +
                      Grouped(t.won) + " won, in " + Amount(t.seconds / 60, 1) + " minutes of play (" +
                      (n == 1 ? "level " + LevelNumber(r, 0)
                              : "levels " + LevelNumber(r, 0) + " to " + LevelNumber(r, n - 1)) +
                      ")";
  std::string second = "suns spent " + Amount(t.spent) + ", earned " + Amount(t.earned) + "  \u00b7  coins earned " +
                       Amount(t.coins) + ", spent on the farm " + Amount(t.farm) + "  \u00b7  " + Amount(t.buildings) +
                       " buildings, " + Amount(t.goods) + " goods, " + Amount(t.missions) + " missions shipped";
  return {first, second};
}

std::string ChangeLine(const BalanceReport& before, const BalanceReport& after) {
  // Runs of different lengths compare over the levels both played.
  size_t common = std::min(before.levels.size(), after.levels.size());
  bool same = before.levels.size() == after.levels.size();
  Totals b = TotalsOf(before, common), a = TotalsOf(after, common);
  auto part = [](const char* what, double was, double now) {
    // From nothing there is no percentage, so the new amount is written out. Otherwise 200 before
    // and 150 now give a minus sign and 25%.
    if (was <= 0) return std::string(what) + " from 0 to " + Amount(now);
    return std::string(what) + " " + Percent(now / was);
  };
  std::string over = same ? "against before: "
                          : "against before, over the first " + Grouped(static_cast<long long>(common)) +
                                (common == 1 ? " level" : " levels") + " of both: ";
  return over + part("play time", b.seconds, a.seconds) + ", " + part("suns spent", b.spent, a.spent) +
         ", " + part("coins earned", b.coins, a.coins) + ", " + part("goods", b.goods, a.goods) + ", " +
         part("missions", b.missions, a.missions);
}

// What the marks mean, right-aligned at `right`; a comparison adds the change strips.
void DrawKey(Painter& p, double right, double y, bool comparison) {
  struct Item {
    std::string text;
    Rgb color;
    bool strip;
  };
  std::vector<Item> items{{"+N%: a jump, at least 1.5 times the level before", kJump, false},
                          {"not won within the bot's time limit", kLost, false}};
  if (comparison) {
    items.push_back({"play time 25% or more above before", kSlower, true});
    items.push_back({"25% or more below", kFaster, true});
  }
  double width = 0;
  for (const Item& i : items) width += 20 + TextWidth(i.text, 14) + 28;
  // The summed width includes a trailing 28 that the last item does not need, so it is given back
  // to end the row at right.
  double x = right - width + 28;
  for (const Item& i : items) {
    if (i.strip) p.Box(x, y - 6, 14, 5, i.color);
    else p.Triangle(x + 7, y - 13, 12, i.color);
    p.Text(x + 20, y, i.text, 14, kMuted);
    x += 20 + TextWidth(i.text, 14) + 28;
  }
}

// Needs at least one column, and the same panels in every column. For one column of width 1400 the
// page is 2 * 32 + 1400 = 1464 wide and 32 + 132 + 5 * 358 = 1954 high; a second column adds its
// width, and 24 of height for the line with the report's name.
Drawing Page(std::vector<Column>& columns, double columnWidth, const std::string& title) {
  Drawing d;
  d.background = kPaper;
  d.width = static_cast<int>(std::ceil(kPageMargin * 2 + columnWidth * static_cast<double>(columns.size())));
  size_t panels = columns.front().panels.size();
  double headerHeight = kHeaderHeight + (columns.size() > 1 ? 24 : 0);
  d.height = static_cast<int>(std::ceil(kPageMargin + headerHeight + kPanelHeight * static_cast<double>(panels)));
  Painter p(d);
  size_t slots = 0;
  for (const Column& c : columns) slots = std::max(slots, c.report->levels.size());
  // One scale per panel across the columns, so equal values stand equally high.
  std::vector<Scale> scales;
  for (size_t k = 0; k < panels; ++k) {
    double top = 0;
    for (const Column& c : columns)
      for (const Series& s : c.panels[k].series)
        for (double v : s.values) top = std::max(top, v);
    scales.push_back(NiceScale(top, columns.front().panels[k].whole));
  }
  p.Text(kPageMargin, kPageMargin + 30, title, 28, kInk, Anchor::Start, true);
  for (size_t c = 0; c < columns.size(); ++c) {
    Column& col = columns[c];
    col.x = kPageMargin + columnWidth * static_cast<double>(c);
    col.width = columnWidth;
    // Set before anything of the column is drawn, because both columns produce the same keys and
    // the prefix alone tells them apart.
    if (columns.size() > 1) p.SetKeyPrefix(c == 0 ? "before/" : "after/");
    double y = kPageMargin + 44;
    if (columns.size() > 1) {
      p.Text(col.x, y + 22, (c == 0 ? "Before: " : "After: ") + col.report->name, 22, kInk, Anchor::Start, true);
      y += 30;
    }
    auto [first, second] = SummaryLines(*col.report);
    p.Text(col.x, y + 16, first, 16, kInk);
    p.Text(col.x, y + 38, second, 15, kMuted);
    if (c == 1) p.Text(col.x, y + 60, ChangeLine(*columns[0].report, *col.report), 15, kInk, Anchor::Start, true);
    for (size_t k = 0; k < panels; ++k) {
      double py = kPageMargin + headerHeight + kPanelHeight * static_cast<double>(k);
      const Panel* before = c == 1 ? &columns[0].panels[k] : nullptr;
      // The 24 held back is the gutter between columns; the dividing line drawn below stands in
      // it, 14 left of the second column.
      DrawPanel(p, col.x, py, col.width - (columns.size() > 1 ? 24 : 0), slots, col.panels[k], scales[k],
                *col.report, before);
    }
    if (columns.size() > 1 && c == 1) {
      p.Box(col.x - 14, kPageMargin + 44, 2, d.height - kPageMargin - 44 - 16, kGrid);
    }
  }
  DrawKey(p, d.width - kPageMargin - kPlotRight, kPageMargin + 30, columns.size() > 1);
  return d;
}

}  // namespace

// The last condition filters out steps that are large as a ratio but small on the chart. For 2, 4,
// 40, 50 the rise must be at least 5: the step to 4 doubles but adds only 2, the step to 40
// passes, and 40 to 50 is only 1.25 times, so the answer is index 2.
std::vector<size_t> Jumps(const std::vector<double>& values) {
  std::vector<size_t> out;
  double largest = 0;
  for (double v : values) largest = std::max(largest, v);
  for (size_t i = 1; i < values.size(); ++i)
    if (values[i - 1] > 0 && values[i] >= kJumpRatio * values[i - 1] && values[i] - values[i - 1] >= largest / 10)
      out.push_back(i);
  return out;
}

Drawing DrawBalanceChart(const BalanceReport& report) {
  std::vector<Column> columns{{&report, PanelsOf(report)}};
  // Grows by 46 per level between the bounds: 10 levels would come to 820 and get 1400, while 30
  // levels get 1740.
  double width = std::clamp(360.0 + 46.0 * static_cast<double>(report.levels.size()), 1400.0, 4000.0);
  return Page(columns, width, "Balance report: " + report.name);
}

Drawing DrawComparisonChart(const BalanceReport& before, const BalanceReport& after) {
  std::vector<Column> columns{{&before, PanelsOf(before)}, {&after, PanelsOf(after)}};
  size_t n = std::max(before.levels.size(), after.levels.size());
  // The longer report sets the width of both columns, with less room per level than a single
  // chart: 30 levels make a column 300 + 1200 = 1500 wide.
  double width = std::clamp(300.0 + 40.0 * static_cast<double>(n), 1200.0, 3000.0);
  return Page(columns, width, "Balance report, before and after");
}

}  // namespace Tillwright::Chart
