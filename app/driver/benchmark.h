#pragma once
// `tillwright-farm --headless --benchmark [--level N] [--seconds S]`: boots a new game (or the
// save in --data-dir), plays it with the autoplay bot for S simulated seconds and prints one JSON
// object: {"bootSeconds", "simulatedSeconds", "wallSeconds", "simulatedPerWall",
// "frameMicros": {"median", "p99"}, "frames", "level"}.
#include <iosfwd>
#include <string>

#include "app/driver/headless_driver.h"

namespace Tillwright::Driver {

struct BenchmarkOptions {
  DriverOptions game;  // an empty dataDir: a fresh folder, removed afterwards
  int level = -1;      // -1: the level the game starts with
  double seconds = 60;
};

// Runs the benchmark and prints its JSON line to `out`. Returns the exit code.
int RunBenchmark(const BenchmarkOptions& options, std::ostream& out);

}  // namespace Tillwright::Driver
