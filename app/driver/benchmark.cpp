#include "app/driver/benchmark.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/driver/field_commands.h"
#include "app/driver/game_session.h"
#include "app/driver/state_snapshot.h"
#include "app/driver/ui_listing.h"
#include "core/enum_names.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/pointer.h"
#include "engine/runtime.h"
#include "field/field_data.h"
#include "field/field_data_assets.h"
#include "field/field_manager.h"

namespace Tillwright::Driver {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

using Cell = std::pair<int, int>;

Cell CellOf(const Json& o) {
  const Json& c = o["cell"];
  return c.is_array() && c.size() == 2 ? Cell{c[0].get<int>(), c[1].get<int>()} : Cell{-1000, -1000};
}

// What a worker description may work on, by kind name.
std::set<std::string> WorkableKinds(const Json& worker) {
  std::set<std::string> kinds;
  if (!worker["data"].is_string()) return kinds;
  if (auto w = Field::LoadFieldObject<Field::WorkerData>(worker["data"].get<std::string>()))
    for (auto t : w->ResourceTypes) kinds.insert(Tillwright::Core::EnumToString(t));
  return kinds;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(std::ceil(q * static_cast<double>(v.size()))) ;
  return v[std::min(v.size() - 1, i == 0 ? 0 : i - 1)];
}

}  // namespace

bool PlayBot::TapUi(const std::string& name) {
  auto all = ListUi();
  for (const auto& e : all) {
    if (!e.interactable) continue;
    size_t slash = e.path.rfind('/');
    if (e.path.substr(slash == std::string::npos ? 0 : slash + 1) != name) continue;
    auto c = e.rect.center();
    engine::Pointer::Current().QueuePress(c);
    run_(1);
    engine::Pointer::Current().QueueRelease(c);
    run_(1);
    return true;
  }
  return false;
}

void PlayBot::Act() {
  // A popup first: the level-finished reward, a chest, the login bonus.
  if (TapUi("CollectButton")) {
    run_(30);
    return;
  }
  Json field = FieldState();
  if (!field["running"].get<bool>()) {
    TapUi("CloseButton");
    run_(30);
    return;
  }
  std::set<Cell> cells, taken;
  for (const auto& c : field["cells"]) cells.insert({c[0].get<int>(), c[1].get<int>()});
  for (const auto& o : field["objects"]) taken.insert(CellOf(o));
  auto tap = [&](const Json& o) {
    Cell c = CellOf(o);
    TapCell(c.first, c.second, run_);
    run_(20);
  };
  try {
    for (const auto& o : field["objects"]) {
      const std::string kind = o["kind"];
      if (kind == "collectable" || kind == "droppable" || kind == "box" || (kind == "chest" && o["state"] == "Unlocked")) {
        tap(o);
        return;
      }
    }
    // An idle worker goes next to the nearest thing it can work on.
    for (const auto& w : field["objects"]) {
      if (w["kind"] != "worker" || !w["target"].is_null()) continue;
      auto kinds = WorkableKinds(w);
      Cell from = CellOf(w);
      std::optional<Cell> best;
      int bestDistance = 1 << 30;
      for (const auto& o : field["objects"]) {
        const std::string kind = o["kind"];
        bool workable = kind == "chest" ? o["state"] == "Idle"
                                        : o.contains("resourceType") && kinds.count(o["resourceType"].get<std::string>());
        if (!workable) continue;
        Cell at = CellOf(o);
        for (Cell n : {Cell{at.first - 1, at.second}, Cell{at.first + 1, at.second}, Cell{at.first, at.second + 1},
                       Cell{at.first, at.second - 1}}) {
          if (!cells.count(n) || taken.count(n)) continue;
          int d = std::abs(n.first - from.first) + std::abs(n.second - from.second);
          if (d < bestDistance) {
            bestDistance = d;
            best = n;
          }
        }
      }
      if (!best) continue;
      DragCell(from.first, from.second, best->first, best->second, run_);
      run_(10);
      return;
    }
  } catch (const std::exception&) {
    // The field changed under the bot (a level ending): look again next time.
    run_(10);
    return;
  }
  // Nothing to do on the field: buy a box, else wait a little (longer each time).
  if (TapUi("GeneratorButton")) {
    idleWaits_ = 0;
    run_(60);
    return;
  }
  idleWaits_ = std::min(idleWaits_ + 1, 10);
  run_(30 * idleWaits_);
}

int RunBenchmark(const BenchmarkOptions& options, std::ostream& out) {
  using Wall = std::chrono::steady_clock;
  auto seconds = [](Wall::time_point a, Wall::time_point b) { return std::chrono::duration<double>(b - a).count(); };
  engine::LogLevel level = engine::Log::Level();
  engine::Log::SetLevel(engine::LogLevel::Warning);
  std::string scratch;
  App::GameOptions game;
  game.dataDir = options.game.dataDir;
  game.contentDir = options.game.contentDir;
  game.language = options.game.language;
  game.seed = options.game.seed != 0 ? options.game.seed : 1;
  game.headless = true;
  if (game.dataDir.empty()) {
    scratch = (fs::temp_directory_path() / ("tw-benchmark-" + std::to_string(::getpid()))).string();
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    game.dataDir = scratch;
  }
  engine::UtcTime start = std::chrono::time_point_cast<std::chrono::milliseconds>(std::chrono::system_clock::now());
  if (!options.game.startTime.empty())
    if (auto parsed = engine::ParseIso8601(options.game.startTime)) start = *parsed;
  auto clock = std::make_shared<engine::VirtualClock>(start);

  int code = 0;
  {
    Wall::time_point bootStart = Wall::now();
    App::GameSession session(game, clock);
    auto tick = [&] {
      clock->Advance(kFrame);
      session.Tick(kFrame);
    };
    auto untilPlayable = [&] {
      for (int i = 0; i < 3600 && !IsPlayable(session); ++i) tick();
      return IsPlayable(session);
    };
    bool ready = untilPlayable();
    if (ready && options.level >= 0) {
      auto* field = Manager::Games::FieldManager::Instance();
      ready = field && (field->CurrentLevelID() == options.level || field->StartLevel(options.level)) && untilPlayable();
    }
    double bootSeconds = seconds(bootStart, Wall::now());
    if (!ready) {
      out << Json{{"ok", false}, {"error", "the game did not become playable"}, {"bootSeconds", bootSeconds}}.dump() << "\n";
      code = 1;
    } else {
      const long long target = static_cast<long long>(std::ceil(options.seconds * 60.0 - 1e-9));
      std::vector<double> frameMicros;
      frameMicros.reserve(static_cast<size_t>(std::max(0LL, target)));
      auto run = [&](int n) {
        for (int i = 0; i < n && static_cast<long long>(frameMicros.size()) < target; ++i) {
          Wall::time_point t = Wall::now();
          tick();
          frameMicros.push_back(seconds(t, Wall::now()) * 1e6);
        }
      };
      PlayBot bot(run);
      Wall::time_point playStart = Wall::now();
      while (static_cast<long long>(frameMicros.size()) < target) bot.Act();
      double wall = seconds(playStart, Wall::now());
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
    session.Quit();
  }
  if (!scratch.empty()) {
    std::error_code ec;
    fs::remove_all(scratch, ec);
  }
  engine::Log::SetLevel(level);
  return code;
}

}  // namespace Tillwright::Driver
