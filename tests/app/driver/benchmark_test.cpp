// The benchmark plays exactly the simulated time it is asked for and reports it as one JSON
// object (the numbers themselves are the machine's business, not a test's).
#include "app/driver/benchmark.h"

#include <gtest/gtest.h>

#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "tests/support/scenario.h"

namespace {

TEST(Benchmark, PlaysTheAskedTimeAndPrintsOneJsonObject) {
  engine::Log::SetLevel(engine::LogLevel::Off);
  Tillwright::Driver::BenchmarkOptions o;
  o.game.dataDir = tw_test::FreshDataDir("benchmark");
  o.game.startTime = "2026-12-23T10:00:00Z";
  o.game.seed = 5;
  o.level = 1;
  o.seconds = 10;
  std::ostringstream out;
  ASSERT_EQ(Tillwright::Driver::RunBenchmark(o, out), 0) << out.str();
  std::string text = out.str();
  ASSERT_EQ(text.back(), '\n');
  ASSERT_EQ(text.find('\n'), text.size() - 1) << "one line: " << text;
  auto j = nlohmann::json::parse(text);
  EXPECT_EQ(j["frames"], 600);
  EXPECT_DOUBLE_EQ(j["simulatedSeconds"].get<double>(), 10.0);
  EXPECT_GE(j["level"].get<int>(), 1);  // started on level 1
  for (const char* member : {"bootSeconds", "wallSeconds", "simulatedPerWall"}) EXPECT_GT(j[member].get<double>(), 0) << member;
  EXPECT_LE(j["frameMicros"]["median"].get<double>(), j["frameMicros"]["p99"].get<double>());
  engine::Log::SetLevel(engine::LogLevel::Info);
}

}  // namespace
