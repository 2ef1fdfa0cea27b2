/*
 * Boots a headless game, lets the autoplay bot play until enough frames are timed, then restarts
 * on the save and prints the measurements as one JSON line. A frame observer on the driver
 * collects the time of each frame, and Percentile reduces those samples to two figures. Booting,
 * reaching the level and placing workers come before the observer is set, so they stay out of the
 * frame times.
 */
#include "app/driver/benchmark.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <vector>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include <unistd.h>

#include "app/driver/autoplay.h"
#include "app/driver/laid_over_pack.h"
#include "app/driver/scratch_folder.h"
#include "engine/error.h"
#include "engine/log.h"
#include "field/cell_controller.h"
#include "field/field_data_assets.h"
#include "field/field_manager.h"
#include "field/grid_controller.h"
#include "field/object_factory.h"
#include "field/worker_controller.h"

namespace Tillwright::Driver {

using engine::Json;

namespace {

// Nearest rank: sorts its own copy and takes element ceil(q * n), counted from one. Ten values
// with q 0.5 give rank 5, index 4; with q 0.99, ceil(9.9) is rank 10, index 9. The test for 0
// keeps the unsigned index from wrapping when q is 0.
double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size())));
  return v[std::min(v.size() - 1, i == 0 ? 0 : i - 1)];
}

namespace fs = std::filesystem;

Json ReadJson(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw engine::Error(file.string() + ": cannot be read");
  // Parsed without exceptions, so a syntax error arrives as a discarded value and is reported with
  // the file's name.
  Json j = Json::parse(in, nullptr, false);
  if (j.is_discarded() || !j.is_object()) throw engine::Error(file.string() + ": not a JSON object");
  return j;
}

// benchmark.json beside the level: {"workers": {"data": ADDRESS, "cells": [[x, y], ...]}},
// workers put on the level before the timing starts, the way a restore brings them back.
int PlaceWorkers(const Json& plan) {
  if (!plan.contains("workers")) return 0;
  const Json& w = plan["workers"];
  std::string address = w.value("data", "");
  auto data = Field::LoadFieldObject<Field::WorkerData>(address);
  // Checked before the cells are read, so a wrong address stops the run even with an empty list.
  if (!data) throw engine::Error("benchmark.json: workers.data: '" + address + "' is not a WorkerData");
  Field::GridController* grid = Field::CurrentGrid();
  if (!grid) throw engine::Error("benchmark.json: the level has no grid");
  int placed = 0;
  for (const Json& c : w.value("cells", Json::array())) {
    if (!c.is_array() || c.size() != 2 || !c[0].is_number_integer() || !c[1].is_number_integer())
      throw engine::Error("benchmark.json: workers.cells: [x, y] expected");
    Field::CellController* cell = grid->FindByPosition(c[0].get<int>(), c[1].get<int>());
    // A cell the grid doesn't find or that is taken is passed over, so the count returned can be
    // smaller than the list; a malformed entry throws instead.
    if (!cell || !cell->IsFree) continue;
    if (Field::WorkerController* worker = Field::CreateWorkerObject(data)) {
      worker->Init(data, cell);
      ++placed;
    }
  }
  return placed;
}

}  // namespace

int RunBenchmark(const BenchmarkOptions& options, std::ostream& out) {
  using Wall = std::chrono::steady_clock;
  auto seconds = [](Wall::time_point a, Wall::time_point b) { return std::chrono::duration<double>(b - a).count(); };
  engine::LogLevel logLevel = engine::Log::Level();
  engine::Log::SetLevel(engine::LogLevel::Warning);
  DriverOptions game = options.game;
  // A seed left at 0 becomes 1, so such runs all start from the same seed.
  if (game.seed == 0) game.seed = 1;
  // Declared outside the block that holds the driver, as is the pack below, so both outlive it.
  ScratchFolder scratch(game.dataDir, "benchmark");
  Json plan = Json::object();
  if (!game.contentDir.empty() && fs::exists(fs::path(game.contentDir) / "benchmark.json"))
    plan = ReadJson(fs::path(game.contentDir) / "benchmark.json");
  LaidOverPack pack(game.contentDir);

  int code = 0;
  {
    Wall::time_point bootStart = Wall::now();
    HeadlessDriver driver(game);
    // Waits at most 3600 frames, a minute at 60 frames a second; a reply without "ok" counts as
    // not ready.
    auto ready = [&] { return Json::parse(driver.Execute("until-ready 3600")).value("ok", false); };
    bool playable = ready();
    auto toLevel = [&] {
      auto* field = Manager::Games::FieldManager::Instance();
      // StartLevel is skipped when the level is already the current one, but ready() has to hold
      // either way.
      return field && (field->CurrentLevelID() == options.level || field->StartLevel(options.level)) && ready();
    };
    if (playable && options.level >= 0) playable = toLevel();
    double bootSeconds = seconds(bootStart, Wall::now());
    int workers = 0;
    if (playable) {
      workers = PlaceWorkers(plan);
      if (workers > 0) driver.Execute("frames 60");  // settled: slides done, targets found
    }
    if (!playable) {
      out << Json{{"ok", false}, {"error", "the game did not become playable"}, {"bootSeconds", bootSeconds}}.dump()
          << "\n";
      code = 1;
    } else {
      // Only the asked frames are timed; the bot's last action may play a few more.
      const size_t target = static_cast<size_t>(std::max(0.0, std::ceil(options.seconds * 60.0 - 1e-9)));
      std::vector<double> frameMicros;
      // Room for all samples up front, so the vector doesn't reallocate while frames are timed: 60
      // seconds asked make 3600 entries.
      frameMicros.reserve(target);
      driver.SetFrameObserver([&](double micros) {
        if (frameMicros.size() < target) frameMicros.push_back(micros);
      });
      AutoPlayer bot([&](const std::string& line) { return engine::Json::parse(driver.Execute(line)); });
      Wall::time_point playStart = Wall::now();
      // Relies on Step playing at least one frame each time. With a target of 0 the body never
      // runs and both percentiles come out as 0.
      while (frameMicros.size() < target) {
        bot.Step();
        // Keep to the asked level: a won one starts again rather than the next.
        if (auto* field = Manager::Games::FieldManager::Instance();
            options.level >= 0 && field && field->CurrentLevelID() != options.level && ready() && !toLevel())
          break;
      }
      // The whole play, the bot's looks at the state included.
      double wall = seconds(playStart, Wall::now());
      // Detached before the restart, so its frames can't join the samples when the loop broke off
      // early.
      driver.SetFrameObserver({});
      auto* played = Manager::Games::FieldManager::Instance();
      Json level = played && played->CurrentLevel() ? Json(played->CurrentLevelID()) : Json(nullptr);
      // The game closes and comes back on its save (none while the first tutorial runs).
      Json before = Json::parse(driver.Execute("state"));
      // "ok" is tested first because value() throws on the null that a missing "state" would give.
      bool saved = before.value("ok", false) && before["state"].value("savingAllowed", false);
      driver.Execute("restart");
      // The clock starts after the restart command, so this measures only the wait until the game
      // is playable again.
      Wall::time_point restoreStart = Wall::now();
      bool restored = saved && ready();
      double restoreSeconds = seconds(restoreStart, Wall::now());
      // Counted from the samples, so a run that broke off early reports the time it did play.
      double simulated = static_cast<double>(frameMicros.size()) / 60.0;
      Json j;
      j["bootSeconds"] = bootSeconds;
      j["restoreSeconds"] = restored ? Json(restoreSeconds) : Json(nullptr);
      j["simulatedSeconds"] = simulated;
      j["wallSeconds"] = wall;
      j["simulatedPerWall"] = wall > 0 ? simulated / wall : 0.0;
      j["frameMicros"] = {{"median", Percentile(frameMicros, 0.5)}, {"p99", Percentile(frameMicros, 0.99)}};
      j["frames"] = frameMicros.size();
      j["level"] = level;
      j["workersPlaced"] = workers;
      out << j.dump() << "\n";
    }
    driver.Execute("quit");
  }
  engine::Log::SetLevel(logLevel);
  return code;
}

}  // namespace Tillwright::Driver
