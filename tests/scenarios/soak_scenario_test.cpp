// Long sessions in one process: the autoplay bot plays a stretch of the shipped levels in a new
// game (the first stretch from the game's start, the others from their first level), then new
// games through the stretch's first level again. At the end of each level the live scene
// objects and the memory in use must be where they were at the same level the first time
// round: nothing piles up from level to level or from game to game. Each stretch is a test of
// its own, so that they run side by side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

#if defined(__has_include)
#if __has_include(<sanitizer/allocator_interface.h>) && (defined(__SANITIZE_ADDRESS__) || defined(__clang__))
#include <sanitizer/allocator_interface.h>
#define TW_ALLOCATED_BYTES() __sanitizer_get_current_allocated_bytes()
#endif
#endif
#ifndef TW_ALLOCATED_BYTES
#include <malloc.h>
#define TW_ALLOCATED_BYTES() mallinfo2().uordblks
#endif

#include "engine/runtime.h"
#include "engine/scene.h"
#include "tests/support/scenario.h"

namespace {

using tw_test::ShippedLevels;

struct Level {
  size_t objects = 0;
  size_t bytes = 0;
};

constexpr int kStretch = 4;  // levels per test

class Soak : public tw_test::Scenario, public testing::WithParamInterface<int> {};

TEST_P(Soak, ObjectsAndMemoryReturnToTheirLevelGameAfterGame) {
  const int first = GetParam();
  const int levels = std::min(kStretch, ShippedLevels() - first);
  ASSERT_GT(levels, 0);
  constexpr int kGames = 3, kLaterLevels = 1;
  std::vector<std::vector<Level>> games;
  for (int game = 0; game < kGames; ++game) {
    dataDir = tw_test::FreshDataDir("soak_" + std::to_string(first) + "_" + std::to_string(game));
    if (first > 0) Tillwright::Driver::PrepareLaterStart(dataDir);
    Start();
    if (first > 0) {
      ASSERT_TRUE(Ok("until-ready").value("ok", false));
      ASSERT_TRUE(Tillwright::Driver::StartAtLevel(*driver, first, true));
    }
    auto bot = Bot();
    std::vector<Level> seen;
    const int playing = game == 0 ? levels : std::min(levels, kLaterLevels);
    auto played = bot.Play(playing, 1800, [&](const Tillwright::Driver::AutoplayLevel&) {
      seen.push_back({engine::Runtime::Current().GetScene().ObjectCount(), TW_ALLOCATED_BYTES()});
    });
    ASSERT_EQ(static_cast<int>(played.size()), playing);
    for (const auto& l : played) EXPECT_TRUE(l.won) << "level " << l.levelID;
    Ok("quit");
    driver.reset();
    games.push_back(seen);
  }
  for (int game = 1; game < kGames; ++game)
    for (size_t i = 0; i < games[game].size() && i < games[0].size(); ++i) {
      SCOPED_TRACE("game " + std::to_string(game) + ", level " + std::to_string(first + static_cast<int>(i)));
      EXPECT_LE(games[game][i].objects, games[0][i].objects + 2);
      // Caches filled in the first game may stay; what grows game after game is a leak.
      EXPECT_LE(games[game][i].bytes, games[0][i].bytes + (4u << 20));
    }
}

std::vector<int> Stretches() {
  std::vector<int> firsts;
  for (int first = 0; first < ShippedLevels(); first += kStretch) firsts.push_back(first);
  return firsts;
}

INSTANTIATE_TEST_SUITE_P(Shipped, Soak, testing::ValuesIn(Stretches()), [](const testing::TestParamInfo<int>& info) {
  char name[32];
  std::snprintf(name, sizeof name, "Levels%02dTo%02d", info.param, std::min(info.param + kStretch, ShippedLevels()) - 1);
  return std::string(name);
});

}  // namespace
