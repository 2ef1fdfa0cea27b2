// The balance report read back and drawn: values land where they should, bad reports are named
// with file and line, and every text is escaped in the SVG.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/chart/balance_chart.h"
#include "app/chart/balance_report.h"
#include "app/chart/drawing.h"
#include "app/chart/svg.h"

namespace {

using namespace Tillwright::Chart;

std::string Line(int level, double seconds, int spent, int earned, int coins, bool won = true, int farm = 0,
                 int goods = 0, int buildings = 0, int missions = 0) {
  std::ostringstream s;
  s << "{\"level\":" << level << ",\"seconds\":" << seconds << ",\"boxes\":2,\"merges\":1,\"sunsSpent\":" << spent
    << ",\"sunsEarned\":" << earned << ",\"coinsEarned\":" << coins << ",\"missionsShipped\":" << missions
    << ",\"missionCoins\":0,\"won\":" << (won ? "true" : "false") << ",\"farmCoinsSpent\":" << farm
    << ",\"buildingsBought\":" << buildings << ",\"goodsProduced\":" << goods << "}\n";
  return s.str();
}

BalanceReport Parse(const std::string& text, const std::string& name = "run.jsonl") {
  std::istringstream in(text);
  return ParseBalanceReport(in, name);
}

// Four levels: the third takes 2.5 times the second (a jump), the last is lost.
BalanceReport Fixture() {
  return Parse(Line(0, 100, 20, 10, 15, true, 0, 4) + Line(1, 120, 40, 30, 25, true, 100, 6, 1, 2) +
               Line(2, 300, 40, 60, 40, true, 0, 10) + Line(3, 240, 80, 20, 20, false));
}

template <class T>
const T& Find(const Drawing& d, const std::string& key) {
  for (const Shape& s : d.shapes)
    if (const T* t = std::get_if<T>(&s); t && t->key == key) return *t;
  ADD_FAILURE() << "no shape " << key;
  static const T none{};
  return none;
}

bool Has(const Drawing& d, const std::string& key) {
  for (const Shape& s : d.shapes) {
    bool hit = std::visit([&](const auto& shape) { return shape.key == key; }, s);
    if (hit) return true;
  }
  return false;
}

TEST(BalanceReport, ReadsTheLevelLinesAndSkipsTheSummary) {
  BalanceReport r = Parse("\n" + Line(7, 61.5, 20, 10, 15, true, 30, 4, 1, 2) + "   \n" + Line(8, 90, 1, 2, 3, false) +
                          "{\"ok\":true,\"levels\":2,\"won\":1}\n");
  ASSERT_EQ(r.levels.size(), 2u);
  const ReportLevel& a = r.levels[0];
  EXPECT_EQ(a.level, 7);
  EXPECT_DOUBLE_EQ(a.seconds, 61.5);
  EXPECT_EQ(a.sunsSpent, 20);
  EXPECT_EQ(a.sunsEarned, 10);
  EXPECT_EQ(a.coinsEarned, 15);
  EXPECT_EQ(a.farmCoinsSpent, 30);
  EXPECT_EQ(a.goodsProduced, 4);
  EXPECT_EQ(a.buildingsBought, 1);
  EXPECT_EQ(a.missionsShipped, 2);
  EXPECT_TRUE(a.won);
  EXPECT_EQ(r.levels[1].level, 8);
  EXPECT_FALSE(r.levels[1].won);
}

TEST(BalanceReport, NamesTheFileLineAndFaultOfABadReport) {
  std::string good = Line(0, 60, 20, 10, 15);
  std::string noSuns = good;
  noSuns.erase(noSuns.find(",\"sunsSpent\":20"), std::string(",\"sunsSpent\":20").size());
  struct Case {
    std::string text, message;
  } cases[] = {
      {good + "not json\n", "run.jsonl:2: not a JSON object"},
      {good + "[1,2]\n", "run.jsonl:2: not a JSON object"},
      {noSuns, "run.jsonl:1: the level line has no \"sunsSpent\""},
      {"{\"level\":0,\"seconds\":\"long\"}\n", "run.jsonl:1: \"seconds\" must be a number of 0 or more, not \"long\""},
      {"{\"level\":-1}\n", "run.jsonl:1: \"level\" must be a whole number of 0 or more, not -1"},
      {"{\"level\":1.5}\n", "\"level\" must be a whole number"},
      {good.substr(0, good.find("true")) + "1" + good.substr(good.find("true") + 4), "\"won\" must be true or false"},
      {std::string(40, '[') + std::string(40, ']') + "\n", "run.jsonl:1: not a level line (too long or too deeply nested)"},
      {"", "run.jsonl: no level lines"},
      {"{\"ok\":false,\"error\":\"the game did not become playable\"}\n", "run.jsonl: no level lines"},
  };
  for (const Case& c : cases) {
    try {
      Parse(c.text);
      ADD_FAILURE() << "read: " << c.text;
    } catch (const ReportError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what() << "\nwanted: " << c.message;
    }
  }
}

TEST(BalanceReport, AFileThatIsMissingOrAFolderIsNamed) {
  auto dir = std::filesystem::path(::testing::TempDir()) / "tw-report";
  std::filesystem::create_directories(dir);
  for (const std::string& path : {(dir / "missing.jsonl").string(), dir.string()}) {
    try {
      ReadBalanceReport(path);
      ADD_FAILURE() << path;
    } catch (const ReportError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(path + ": cannot be read", 0), 0u) << e.what();
    }
  }
  std::ofstream(dir / "run.jsonl") << Line(3, 60, 1, 1, 1);
  EXPECT_EQ(ReadBalanceReport((dir / "run.jsonl").string()).name, "run.jsonl");
}

TEST(BalanceChart, JumpsAreMarkedWhereTheValueGrowsByHalfOrMore) {
  struct Case {
    std::vector<double> values;
    std::vector<size_t> jumps;
  } cases[] = {
      {{1, 2, 1, 3, 4}, {1, 3}},
      {{10, 14, 20}, {}},        // steady growth under 1.5 times
      {{100, 1, 2, 3}, {}},      // doubling, but by less than a tenth of the largest
      {{0, 5, 5}, {}},           // from nothing: no ratio to tell
      {{}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Jumps(c.values), c.jumps);
}

TEST(BalanceChart, BarsAndLinesStandWhereTheirValuesAre) {
  Drawing d = DrawBalanceChart(Fixture());
  // Play time: heights in proportion to the seconds, bars left to right in the order played.
  const double seconds[] = {100, 120, 300, 240};
  const Rect& first = Find<Rect>(d, "time:0:0");
  ASSERT_GT(first.h, 0);
  double lastX = -1;
  for (int i = 0; i < 4; ++i) {
    const Rect& bar = Find<Rect>(d, "time:0:" + std::to_string(i));
    EXPECT_NEAR(bar.h / first.h, seconds[i] / seconds[0], 1e-6) << i;
    EXPECT_NEAR(bar.y + bar.h, first.y + first.h, 1e-6) << "bars stand on one axis";
    EXPECT_GT(bar.x, lastX);
    lastX = bar.x;
  }
  // Levels are numbered as the HUD shows them.
  EXPECT_EQ(Find<Label>(d, "time:tick:0").text, "1");
  EXPECT_EQ(Find<Label>(d, "time:tick:3").text, "4");
  // The jump and the lost level are marked, and nothing else.
  EXPECT_TRUE(Has(d, "jump:time:2"));
  EXPECT_FALSE(Has(d, "jump:time:1"));
  EXPECT_FALSE(Has(d, "jump:time:3"));
  EXPECT_TRUE(Has(d, "lost:3"));
  EXPECT_FALSE(Has(d, "lost:2"));
  EXPECT_NE(Find<Rect>(d, "time:0:3").fill, Find<Rect>(d, "time:0:2").fill) << "a lost level looks different";
  // Suns: spent and earned side by side in each level's slot, on one scale.
  const Rect& spent = Find<Rect>(d, "suns:0:2");
  const Rect& earned = Find<Rect>(d, "suns:1:2");
  EXPECT_LT(spent.x, earned.x);
  EXPECT_LT(earned.x, Find<Rect>(d, "suns:0:3").x);
  EXPECT_NEAR(earned.h / spent.h, 60.0 / 40.0, 1e-6);
  // A level that bought nothing has no bar: buildings only in level 2 (index 1).
  EXPECT_TRUE(Has(d, "farm:0:1"));
  EXPECT_FALSE(Has(d, "farm:0:0"));
  // Coins over the game are running totals: 15, 40, 80, 100 above the axis.
  const double totals[] = {15, 40, 80, 100};
  const Circle& c0 = Find<Circle>(d, "coins:0:0");
  const Circle& c3 = Find<Circle>(d, "coins:0:3");
  const Circle& c1 = Find<Circle>(d, "coins:0:1");
  // y falls linearly with the value: equal steps of value are equal steps of height.
  double perCoin = (c0.cy - c3.cy) / (totals[3] - totals[0]);
  EXPECT_GT(perCoin, 0);
  EXPECT_NEAR(c0.cy - c1.cy, perCoin * (totals[1] - totals[0]), 1e-6);
  EXPECT_EQ(Find<Polyline>(d, "coins:0").points.size(), 4u);
  EXPECT_NE(Find<Circle>(d, "coins:0:2").title.find("80 coins"), std::string::npos) << Find<Circle>(d, "coins:0:2").title;
}

TEST(BalanceChart, AComparisonDrawsBothOnOneScaleAndMarksWhatChanged) {
  BalanceReport before = Parse(Line(0, 60, 20, 10, 15) + Line(1, 120, 40, 30, 25), "before.jsonl");
  BalanceReport after = Parse(Line(0, 120, 20, 10, 15) + Line(1, 110, 40, 30, 25) + Line(2, 30, 1, 1, 1), "after.jsonl");
  Drawing d = DrawComparisonChart(before, after);
  const Rect& was = Find<Rect>(d, "before/time:0:1");
  const Rect& now = Find<Rect>(d, "after/time:0:0");
  EXPECT_NEAR(was.h, now.h, 1e-6) << "120 s stands equally high in both columns";
  EXPECT_GT(now.x, was.x) << "after is drawn right of before";
  // Level 1 doubled (marked), level 2 moved by under a quarter (not marked), level 3 is new.
  EXPECT_TRUE(Has(d, "after/change:0"));
  EXPECT_FALSE(Has(d, "after/change:1"));
  EXPECT_FALSE(Has(d, "after/change:2"));
  EXPECT_EQ(Find<Polyline>(d, "after/before:time").points.size(), 2u);
  std::string svg = ToSvg(d);
  EXPECT_NE(svg.find("Before: before.jsonl"), std::string::npos);
  EXPECT_NE(svg.find("After: after.jsonl"), std::string::npos);
  // Runs of different lengths sum up over the levels both played: 230 s against 180 s.
  EXPECT_NE(svg.find("against before, over the first 2 levels of both: play time +28%"), std::string::npos);
}

TEST(Svg, EscapesEveryTextAndReplacesBytesXmlCannotHold) {
  struct Case {
    std::string text, escaped;
  } cases[] = {
      {"a<b & \"c\" 'd'>", "a&lt;b &amp; &quot;c&quot; &apos;d&apos;&gt;"},
      {"bell\x07" "end", "bell\xEF\xBF\xBD" "end"},
      {"bad \xFF\xC0\xAF byte", "bad \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD byte"},
      {"M\xC3\xBChle \xE2\x86\x92 ok", "M\xC3\xBChle \xE2\x86\x92 ok"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapeXml(c.text), c.escaped);

  BalanceReport r = Parse(Line(0, 60, 1, 1, 1), "<script>&.jsonl");
  std::string svg = ToSvg(DrawBalanceChart(r));
  EXPECT_NE(svg.find("Balance report: &lt;script&gt;&amp;.jsonl"), std::string::npos);
  EXPECT_EQ(svg.find("<script>"), std::string::npos);
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("<title>Level 1, play time: 1.0 minutes</title>"), std::string::npos) << "tooltips carry the value";
}

}  // namespace
