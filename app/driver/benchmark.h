#pragma once
// `tillwright-farm --headless --benchmark [--level N] [--seconds S]`: boots a new game (or the
// save in --data-dir), plays it with a simple bot for S simulated seconds and prints one JSON
// object: {"bootSeconds", "simulatedSeconds", "wallSeconds", "simulatedPerWall",
// "frameMicros": {"median", "p99"}, "frames", "level"}.
#include <functional>
#include <iosfwd>
#include <string>

#include "app/driver/headless_driver.h"

namespace Tillwright::Driver {

struct BenchmarkOptions {
  DriverOptions game;  // an empty dataDir: a fresh folder, removed afterwards
  int level = -1;      // -1: the level the game starts with
  double seconds = 60;
};

// The bot that plays: collects what lies around, opens boxes and unlocked chests, takes the
// level-finished reward, sends idle workers next to something they can work and buys a box
// when there is nothing else to do. `runFrames` plays frames; each action plays some itself.
class PlayBot {
 public:
  using FrameRunner = std::function<void(int frames)>;
  explicit PlayBot(FrameRunner runFrames) : run_(std::move(runFrames)) {}
  // One action (or a short wait when there is nothing to do).
  void Act();

 private:
  bool TapUi(const std::string& name);
  FrameRunner run_;
  int idleWaits_ = 0;
};

// Runs the benchmark and prints its JSON line to `out`. Returns the exit code.
int RunBenchmark(const BenchmarkOptions& options, std::ostream& out);

}  // namespace Tillwright::Driver
