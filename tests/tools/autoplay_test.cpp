// The autoplay bot plays every shipped level with the game's own code: a new game through the
// tutorial levels (every tutorial ends on the way), each later level from its own start, and
// the levels take gently longer as the game goes on. The pieces are separate tests so that
// they run side by side; each leaves its levels' times beside the test binary for the last.
#include "app/driver/autoplay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "tests/support/scenario.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// A new game's tutorials all end within these levels.
constexpr int kTutorialLevels = 5;

using tw_test::LevelFile;
using tw_test::ShippedLevels;

// What a level is designed to last for a quick player (simulated seconds).
std::pair<double, double> DesignedLength(int id) {
  if (id == 0) return {15, 120};
  if (id <= 4) return {40, 180};
  if (id <= 9) return {100, 300};
  return {150, 420};
}

struct Played {
  int code = -1;
  json summary;
  std::vector<json> levels;
  std::string output;
};

Played PlayFrom(int startLevel, int levels, const std::string& tag) {
  engine::Log::SetLevel(engine::LogLevel::Off);
  Tillwright::Driver::AutoplayOptions o;
  o.game.dataDir = tw_test::FreshDataDir(tag);
  o.game.startTime = "2026-12-23T10:00:00Z";
  o.game.seed = 3;
  o.levels = levels;
  o.startLevel = startLevel;
  o.reportFile = o.game.dataDir + "/report.jsonl";
  std::ostringstream out;
  Played r;
  r.code = Tillwright::Driver::RunAutoplay(o, out);
  engine::Log::SetLevel(engine::LogLevel::Info);
  r.output = out.str();
  r.summary = json::parse(r.output);
  std::ifstream report(o.reportFile);
  for (std::string line; std::getline(report, line);) r.levels.push_back(json::parse(line));
  return r;
}

// The times are kept beside the test binary, stamped with it and the level's file, so that a
// time from other code or another layout is never compared.
fs::path TimeFile(int level) {
  return fs::path(TW_APP_BINARY).parent_path() / "autoplay-times" / ("level_" + std::to_string(level) + ".json");
}

long long Stamp(int level) {
  auto binary = fs::last_write_time(fs::read_symlink("/proc/self/exe")).time_since_epoch().count();
  return binary ^ fs::last_write_time(LevelFile(level)).time_since_epoch().count();
}

void KeepTime(int level, double seconds) {
  fs::create_directories(TimeFile(level).parent_path());
  std::ofstream(TimeFile(level)) << json{{"seconds", seconds}, {"stamp", Stamp(level)}}.dump();
}

std::optional<double> KeptTime(int level) {
  std::ifstream in(TimeFile(level));
  json j = json::parse(in, nullptr, false);
  if (!j.is_object() || j.value("stamp", 0LL) != Stamp(level)) return std::nullopt;
  return j.value("seconds", 0.0);
}

// Every level the bot plays is won, buys boxes with suns and lasts what it is designed to.
void CheckLevels(const Played& r, int first, int count) {
  EXPECT_EQ(r.code, 0) << r.output;
  ASSERT_EQ(static_cast<int>(r.levels.size()), count) << r.output;
  for (int i = 0; i < count; ++i) {
    const json& l = r.levels[i];
    SCOPED_TRACE(l.dump());
    EXPECT_EQ(l["level"], first + i) << "the levels come in their order";
    EXPECT_TRUE(l["won"].get<bool>());
    EXPECT_GT(l["boxes"].get<int>(), 0);
    EXPECT_GT(l["sunsSpent"].get<int>(), 0);
    const double seconds = l["seconds"].get<double>();
    auto [lo, hi] = DesignedLength(first + i);
    EXPECT_GE(seconds, lo) << "too quick for its place in the chain";
    EXPECT_LE(seconds, hi) << "longer than designed";
    if (r.code == 0 && l["won"].get<bool>()) KeepTime(first + i, seconds);
  }
}

void PlayTutorialLevels() {
  Played r = PlayFrom(-1, kTutorialLevels, "autoplay_new_game");
  EXPECT_TRUE(r.summary["tutorialsFinished"].get<bool>()) << "the bot finishes every tutorial on the way";
  CheckLevels(r, 0, kTutorialLevels);
  // Every coin the farm took was earned in some level, its reward included.
  long long coins = 0;
  for (const json& l : r.levels) coins += l["coinsEarned"].get<long long>();
  EXPECT_GE(coins, r.summary["farm"]["coinsSpent"].get<long long>());
}

void PlayLevel(int level) {
  Played r = PlayFrom(level, 1, "autoplay_level_" + std::to_string(level));
  CheckLevels(r, level, 1);
}

TEST(Autoplay, ANewGameWinsTheTutorialLevelsAndEndsEveryTutorial) { PlayTutorialLevels(); }

class AutoplayLevel : public testing::TestWithParam<int> {};

TEST_P(AutoplayLevel, WinsFromItsStart) { PlayLevel(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Shipped, AutoplayLevel, testing::Range(kTutorialLevels, std::max(kTutorialLevels, ShippedLevels())),
                         [](const testing::TestParamInfo<int>& info) {
                           char name[16];
                           std::snprintf(name, sizeof name, "Level%02d", info.param);
                           return std::string(name);
                         });

// Reads the times the pieces above left; plays what is missing.
TEST(Autoplay, ThePlayTimeRisesGentlyAlongTheChain) {
  const int levels = ShippedLevels();
  ASSERT_GE(levels, 6);
  std::vector<double> seconds;
  for (int level = 0; level < levels; ++level) {
    if (!KeptTime(level)) {
      if (level < kTutorialLevels) PlayTutorialLevels();
      else PlayLevel(level);
    }
    auto kept = KeptTime(level);
    ASSERT_TRUE(kept) << "level " << level << " was not won";
    seconds.push_back(*kept);
  }
  // Gently: no level takes more than twice as long as the one before (or a minute), and the
  // last third of the chain takes longer than the first.
  for (size_t i = 1; i < seconds.size(); ++i)
    EXPECT_LE(seconds[i], 2.0 * std::max(seconds[i - 1], 60.0)) << "level " << i;
  auto mean = [&](size_t from, size_t to) {
    return std::accumulate(seconds.begin() + static_cast<long>(from), seconds.begin() + static_cast<long>(to), 0.0) /
           static_cast<double>(to - from);
  };
  const size_t third = seconds.size() / 3;
  EXPECT_GT(mean(seconds.size() - third, seconds.size()), mean(0, third));
}

}  // namespace
