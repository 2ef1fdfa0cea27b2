// The save store with the save of a long game: writing it (every owner serialises its record,
// then the file is written and renamed into place), reading it back, and booting the whole
// game on it until the restored level can be played.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/driver/game_session.h"
#include "bench/bench_session.h"
#include "app/driver/state_snapshot.h"
#include "core/bank_manager.h"
#include "core/save_manager.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "field/cell_controller.h"
#include "field/field_data_assets.h"
#include "field/field_manager.h"
#include "field/grid_controller.h"
#include "field/object_factory.h"
#include "field/worker_controller.h"

namespace {

namespace fs = std::filesystem;
using bench_session::Clock;
using bench_session::kFrame;
using bench_session::UntilPlayable;

Tillwright::App::GameOptions SaveGameOptions(const std::string& dataDir) {
  Tillwright::App::GameOptions o;
  o.dataDir = dataDir;
  o.language = "en";
  o.seed = 1;
  o.headless = true;
  return o;
}

// A folder removed when the program ends.
struct ScratchFolder {
  fs::path path;
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// A data folder with the save of a long game, made once by the game itself: the last level,
// every free cell but a few taken by workers, a rich bank.
const fs::path& LateGameSave() {
  static const ScratchFolder dir{[] {
    engine::Log::SetLevel(engine::LogLevel::Off);
    fs::path d = fs::temp_directory_path() / ("tw-bench-late-game-" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    auto clock = Clock();
    Tillwright::App::GameSession session(SaveGameOptions(d.string()), clock);
    UntilPlayable(session, *clock);
    auto* field = Tillwright::Manager::Games::FieldManager::Instance();
    if (field && field->LevelCount() > 0) {
      field->StartLevel(field->LevelCount() - 1);
      UntilPlayable(session, *clock);
    }
    if (auto worker = Field::LoadFieldObject<Field::WorkerData>("field/workers/farmer_1"))
      if (Field::GridController* grid = Field::CurrentGrid()) {
        int left = 3;  // room for boxes
        for (const auto& ref : grid->GridCells)
          if (Field::CellController* c = ref.Get(); c && c->IsFree && left-- <= 0) {
            Field::WorkerController* w = Field::CreateWorkerObject(worker);
            w->Init(worker);
            w->Place(c);
          }
      }
    for (int i = 0; i < 120; ++i) {
      clock->Advance(kFrame);
      session.Tick(kFrame);
    }
    if (auto* bank = BankSpace::BankManager::Instance())
      for (auto [type, amount] : {std::pair{BankSpace::CurrencyType::Coin, 987654}, std::pair{BankSpace::CurrencyType::Diamond, 321},
                                  std::pair{BankSpace::CurrencyType::Sun, 4321}})
        bank->Set({type, amount}, true);
    if (auto* save = Tillwright::Save::SaveManager::Instance()) {
      save->AllowSaving();
      save->Save(Tillwright::Save::SaveType::Default);
    }
    session.Quit();
    return d;
  }()};
  return dir.path;
}

// A fresh folder holding a copy of the late-game save.
fs::path CopyOfLateGame(const std::string& tag) {
  fs::path d = fs::temp_directory_path() / ("tw-bench-" + tag + "-" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  fs::copy_file(LateGameSave() / Tillwright::Save::SaveManager::FileName, d / Tillwright::Save::SaveManager::FileName);
  return d;
}

void BM_SaveLateGame(benchmark::State& state) {
  fs::path dir = CopyOfLateGame("save");
  auto clock = Clock();
  {
    Tillwright::App::GameSession session(SaveGameOptions(dir.string()), clock);
    UntilPlayable(session, *clock);
    auto* save = Tillwright::Save::SaveManager::Instance();
    save->AllowSaving();
    for (auto _ : state) benchmark::DoNotOptimize(save->Save(Tillwright::Save::SaveType::Default));
    state.counters["bytes"] = static_cast<double>(fs::file_size(dir / Tillwright::Save::SaveManager::FileName));
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_SaveLateGame)->Unit(benchmark::kMicrosecond);

void BM_ReadLateGameSave(benchmark::State& state) {
  fs::path dir = CopyOfLateGame("read");
  {
    engine::Runtime rt({Clock(), dir.string(), 1});
    auto* save = rt.GetScene().CreateObject("SaveManager")->AddComponent<Tillwright::Save::SaveManager>();
    for (auto _ : state) save->Initialize();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_ReadLateGameSave)->Unit(benchmark::kMicrosecond);

// From the start of the process's game to the restored level taking input.
void BM_BootOnLateGameSave(benchmark::State& state) {
  fs::path dir = CopyOfLateGame("boot");
  for (auto _ : state) {
    auto clock = Clock();
    auto session = std::make_unique<Tillwright::App::GameSession>(SaveGameOptions(dir.string()), clock);
    if (!UntilPlayable(*session, *clock)) state.SkipWithError("the game did not become playable");
    state.PauseTiming();
    session.reset();  // no quit: the save stays as it was
    state.ResumeTiming();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_BootOnLateGameSave)->Unit(benchmark::kMillisecond);

}  // namespace
