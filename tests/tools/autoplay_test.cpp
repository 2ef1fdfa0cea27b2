// The autoplay bot plays a new game through every shipped level: each level is won, the
// tutorials end on the way, and the levels take gently longer as the game goes on.
#include "app/driver/autoplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "tests/support/scenario.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

int ShippedLevels() {
  // level_00.json upwards without gaps, as the level chain reads them.
  int count = 0;
  auto file = [](int n) {
    char name[32];
    std::snprintf(name, sizeof name, "level_%02d.json", n);
    return fs::path(TW_SOURCE_CONTENT_DIR) / "scenes" / "field" / name;
  };
  while (fs::exists(file(count))) ++count;
  return count;
}

double Mean(const std::vector<double>& v, size_t from, size_t to) {
  return std::accumulate(v.begin() + static_cast<long>(from), v.begin() + static_cast<long>(to), 0.0) /
         static_cast<double>(to - from);
}

TEST(Autoplay, WinsEveryShippedLevelWithAGentlyRisingPlayTime) {
  engine::Log::SetLevel(engine::LogLevel::Off);
  const int levels = ShippedLevels();
  ASSERT_GE(levels, 6);
  Tillwright::Driver::AutoplayOptions o;
  o.game.dataDir = tw_test::FreshDataDir("autoplay");
  o.game.startTime = "2026-12-23T10:00:00Z";
  o.game.seed = 3;
  o.levels = levels;
  o.reportFile = o.game.dataDir + "/report.jsonl";
  std::ostringstream out;
  const int code = Tillwright::Driver::RunAutoplay(o, out);
  engine::Log::SetLevel(engine::LogLevel::Info);

  json summary = json::parse(out.str());
  EXPECT_EQ(code, 0) << out.str();
  EXPECT_TRUE(summary["tutorialsFinished"].get<bool>()) << "the bot finishes every tutorial on the way";
  std::ifstream report(o.reportFile);
  std::vector<double> seconds;
  long long coins = 0;
  std::string line;
  while (std::getline(report, line)) {
    json l = json::parse(line);
    SCOPED_TRACE(line);
    EXPECT_EQ(l["level"], static_cast<int>(seconds.size())) << "the levels come in their order";
    EXPECT_TRUE(l["won"].get<bool>());
    EXPECT_GT(l["boxes"].get<int>(), 0);
    EXPECT_GT(l["sunsSpent"].get<int>(), 0);
    seconds.push_back(l["seconds"].get<double>());
    coins += l["coinsEarned"].get<long long>();
  }
  // Every coin the farm took was earned in some level, its reward included.
  EXPECT_GE(coins, summary["farm"]["coinsSpent"].get<long long>());
  ASSERT_EQ(static_cast<int>(seconds.size()), levels) << out.str();
  // Gently: no level takes more than twice as long as the one before (or a minute), and the
  // last third of the chain takes longer than the first.
  for (size_t i = 1; i < seconds.size(); ++i)
    EXPECT_LE(seconds[i], 2.0 * std::max(seconds[i - 1], 60.0)) << "level " << i;
  const size_t third = seconds.size() / 3;
  EXPECT_GT(Mean(seconds, seconds.size() - third, seconds.size()), Mean(seconds, 0, third));
}

}  // namespace
