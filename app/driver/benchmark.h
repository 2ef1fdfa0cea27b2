#pragma once
// `tillwright-farm --headless --benchmark [--level N] [--seconds S] [--content DIR]`: boots a
// new game (or the save in --data-dir), plays level N (again when won) with the autoplay bot for
// S simulated seconds, restarts on the save and prints one JSON object: {"bootSeconds",
// "restoreSeconds" (null when the game saved nothing), "simulatedSeconds", "wallSeconds",
// "simulatedPerWall", "frameMicros": {"median", "p99"}, "frames", "level", "workersPlaced"}.
// A content DIR with a pack.json {"base": PACK} lays its files over the pack PACK; its
// benchmark.json {"workers": {"data", "cells"}} puts workers on the level before the timing.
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
