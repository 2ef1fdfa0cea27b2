// The whole game on the large benchmark level (bench/large-level: 100 x 100 cells, 2,000
// crops): restoring a save with 1,000 workers, and a tap on a crop.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/driver/field_commands.h"
#include "app/driver/game_session.h"
#include "app/driver/laid_over_pack.h"
#include "app/driver/state_snapshot.h"
#include "bench/bench_session.h"
#include "core/save_manager.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "field/cell_controller.h"
#include "field/field_data_assets.h"
#include "field/field_manager.h"
#include "field/grid_controller.h"
#include "field/object_factory.h"
#include "field/worker_controller.h"

namespace {

namespace fs = std::filesystem;
using bench_session::Clock;
using bench_session::Frames;
using bench_session::UntilPlayable;
// StartLevel must accept this number with the large pack as content, otherwise StartLargeLevel
// returns false.
constexpr int kLevel = 19;
constexpr int kWorkers = 1000;

// The pack with the large level laid over it, made whole once.
const std::string& LargePack() {
  // Function statics: the first call prepares the pack, and it lives until the program exits. The
  // path is built first, so it also outlives the pack.
  static std::string dir = TW_SOURCE_CONTENT_DIR "/../bench/large-level";
  static Tillwright::Driver::LaidOverPack pack(dir);
  return dir;
}

// Writing the save and restoring it both go through these options, so the restored game finds the
// same levels as the one that saved. Only the data folder differs.
Tillwright::App::GameOptions LargeLevelOptions(const fs::path& dataDir) {
  Tillwright::App::GameOptions o;
  o.dataDir = dataDir.string();
  o.contentDir = LargePack();
  o.language = "en";
  o.seed = 1;
  o.headless = true;
  o.silent = true;
  return o;
}

// The large level with a farmer left of each of the first kWorkers crops, settled.
bool StartLargeLevel(Tillwright::App::GameSession& session, engine::VirtualClock& clock) {
  if (!UntilPlayable(session, clock)) return false;
  auto* field = Tillwright::Manager::Games::FieldManager::Instance();
  // Two waits are needed: the session first has to finish booting, then the newly started level
  // has to become playable. Each gives up after 3600 frames, one minute on the virtual clock.
  if (!field || !field->StartLevel(kLevel) || !UntilPlayable(session, clock)) return false;
  auto farmer = Field::LoadFieldObject<Field::WorkerData>("field/workers/farmer_1");
  Field::GridController* grid = Field::CurrentGrid();
  if (!farmer || !grid) return false;
  int placed = 0;
  // Every fourth column gives 25 candidate cells a row, 2,250 over the 90 rows. If all are free,
  // the 1,000 workers fill 40 rows, y = 10 to 49. Occupied cells are skipped without counting, so
  // a shortage shows up as placed < kWorkers.
  for (int y = 10; y < 100 && placed < kWorkers; ++y)
    for (int x = 0; x < 100 && placed < kWorkers; x += 4)
      if (Field::CellController* c = grid->FindByPosition(x, y); c && c->IsFree) {
        Field::CreateWorkerObject(farmer)->Init(farmer, c);
        ++placed;
      }
  Frames(session, clock, 60);
  return placed == kWorkers;
}

struct Folder {
  fs::path path;
  explicit Folder(const std::string& tag)
      : path(fs::temp_directory_path() / ("tw-bench-" + tag + "-" + std::to_string(::getpid()))) {
    // Clears what an earlier run with the same process id may have left, so the game starts from
    // an empty data folder.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~Folder() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A save of the large level with its 1,000 workers, written once by the game.
const fs::path& LargeSave() {
  static const Folder dir = [] {
    engine::Log::SetLevel(engine::LogLevel::Off);
    Folder d("large-save");
    auto clock = Clock();
    Tillwright::App::GameSession session(LargeLevelOptions(d.path), clock);
    StartLargeLevel(session, *clock);
    if (auto* save = Tillwright::Save::SaveManager::Instance()) {
      save->AllowSaving();
      save->Save(Tillwright::Save::SaveType::Default);
    }
    session.Quit();
    return d;
  }();
  return dir.path;
}

void BM_RestoreThousandWorkers(benchmark::State& state) {
  // Fetched before the loop, so building the level, its workers and the save stays out of the
  // timing.
  const fs::path& save = LargeSave();
  for (auto _ : state) {
    state.PauseTiming();
    // Each iteration restores from its own copy, so nothing the previous session wrote carries
    // over.
    Folder dir("restore");
    fs::copy_file(save / Tillwright::Save::SaveManager::FileName, dir.path / Tillwright::Save::SaveManager::FileName);
    auto clock = Clock();
    state.ResumeTiming();
    {
      Tillwright::App::GameSession session(LargeLevelOptions(dir.path), clock);
      if (!UntilPlayable(session, *clock)) state.SkipWithError("the restored level did not become playable");
      // Paused before the scope closes, so tearing down the session is not measured: the time
      // covers construction up to playable.
      state.PauseTiming();
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RestoreThousandWorkers)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_TapOnLargeLevel(benchmark::State& state) {
  engine::Log::SetLevel(engine::LogLevel::Off);
  // Declared before the session, so the session is destroyed first and the folder removed after
  // it.
  Folder dir("tap");
  auto clock = Clock();
  Tillwright::App::GameSession session(LargeLevelOptions(dir.path), clock);
  if (!StartLargeLevel(session, *clock)) {
    state.SkipWithError("the large level did not start");
    return;
  }
  // Lets TapCell advance the clock and session together; the frames it runs are part of the
  // measured tap.
  auto frames = [&](int n) { Frames(session, *clock, n); };
  // A crop in the middle of the field: press, a frame, release, a frame.
  for (auto _ : state) Tillwright::Driver::TapCell(49, 60, frames);
}
BENCHMARK(BM_TapOnLargeLevel)->Unit(benchmark::kMicrosecond);

}  // namespace
