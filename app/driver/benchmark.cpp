#include "app/driver/benchmark.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/driver/autoplay.h"
#include "app/driver/scratch_folder.h"
#include "engine/log.h"
#include "field/field_manager.h"

namespace Tillwright::Driver {

using Json = nlohmann::ordered_json;

namespace {

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size())));
  return v[std::min(v.size() - 1, i == 0 ? 0 : i - 1)];
}

}  // namespace

int RunBenchmark(const BenchmarkOptions& options, std::ostream& out) {
  using Wall = std::chrono::steady_clock;
  auto seconds = [](Wall::time_point a, Wall::time_point b) { return std::chrono::duration<double>(b - a).count(); };
  engine::LogLevel logLevel = engine::Log::Level();
  engine::Log::SetLevel(engine::LogLevel::Warning);
  DriverOptions game = options.game;
  if (game.seed == 0) game.seed = 1;
  ScratchFolder scratch(game.dataDir, "benchmark");

  int code = 0;
  {
    Wall::time_point bootStart = Wall::now();
    HeadlessDriver driver(game);
    auto ready = [&] { return Json::parse(driver.Execute("until-ready 3600")).value("ok", false); };
    bool playable = ready();
    if (playable && options.level >= 0) {
      auto* field = Manager::Games::FieldManager::Instance();
      playable = field && (field->CurrentLevelID() == options.level || field->StartLevel(options.level)) && ready();
    }
    double bootSeconds = seconds(bootStart, Wall::now());
    if (!playable) {
      out << Json{{"ok", false}, {"error", "the game did not become playable"}, {"bootSeconds", bootSeconds}}.dump()
          << "\n";
      code = 1;
    } else {
      // Only the asked frames are timed; the bot's last action may play a few more.
      const size_t target = static_cast<size_t>(std::max(0.0, std::ceil(options.seconds * 60.0 - 1e-9)));
      std::vector<double> frameMicros;
      frameMicros.reserve(target);
      driver.SetFrameObserver([&](double micros) {
        if (frameMicros.size() < target) frameMicros.push_back(micros);
      });
      AutoPlayer bot([&](const std::string& line) { return nlohmann::json::parse(driver.Execute(line)); });
      Wall::time_point playStart = Wall::now();
      while (frameMicros.size() < target) bot.Step();
      // The whole play, the bot's looks at the state included.
      double wall = seconds(playStart, Wall::now());
      driver.SetFrameObserver({});
      double simulated = static_cast<double>(frameMicros.size()) / 60.0;
      auto* field = Manager::Games::FieldManager::Instance();
      Json j;
      j["bootSeconds"] = bootSeconds;
      j["simulatedSeconds"] = simulated;
      j["wallSeconds"] = wall;
      j["simulatedPerWall"] = wall > 0 ? simulated / wall : 0.0;
      j["frameMicros"] = {{"median", Percentile(frameMicros, 0.5)}, {"p99", Percentile(frameMicros, 0.99)}};
      j["frames"] = frameMicros.size();
      j["level"] = field && field->CurrentLevel() ? Json(field->CurrentLevelID()) : Json(nullptr);
      out << j.dump() << "\n";
    }
    driver.Execute("quit");
  }
  engine::Log::SetLevel(logLevel);
  return code;
}

}  // namespace Tillwright::Driver
