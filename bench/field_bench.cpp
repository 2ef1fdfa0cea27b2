// The field's frame loop with a growing level: more cells, more workers at work. The level is
// built in code (no content files); the crops are too tough to fall, so every frame of the run
// is a frame of steady work.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "bench/bench_session.h"
#include "core/bank_manager.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "field/field_data_assets.h"
#include "field/field_manager.h"
#include "field/grid_controller.h"
#include "field/level_loader.h"
#include "field/object_factory.h"
#include "field/recipe_manager.h"
#include "field/resource_collect_spawner.h"
#include "field/worker_controller.h"
#include "ui/input_scene.h"

namespace {

using bench_session::kFrame;

class FieldBench {
 public:
  // A side x side grid: crops in every odd column, a worker left of the first `workers` of them.
  FieldBench(int side, int workers) {
    engine::Log::SetLevel(engine::LogLevel::Off);
    dir_ = std::filesystem::temp_directory_path() / ("tw-bench-field-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    rt_ = std::make_unique<engine::Runtime>(engine::RuntimeOptions{
        std::make_shared<engine::VirtualClock>(*engine::ParseIso8601("2026-12-23T10:00:00Z")), dir_.string(), 1});
    Field::RegisterFieldDataJson(rt_->GetAssets(), "bench/farmer",
                                 R"({"Type": "WorkerData", "Level": 1, "ResourceTypes": ["Crop"], "TickAmount": 1,
                                     "TickDuration": 0.5})");
    Field::RegisterFieldDataJson(rt_->GetAssets(), "bench/crop",
                                 R"({"Type": "ResourceData", "FieldResourceType": "Crop", "BaseHealth": [1000000000],
                                     "FieldGoalAmounts": [{"CurrencyType": "FieldGoal", "Amount": 5}]})");
    engine::Scene& scene = rt_->GetScene();
    engine::GameObject* root = scene.CreateObject("Game");
    root->AddComponent<BankSpace::BankManager>()->Register();
    auto* field = root->AddComponent<Tillwright::Manager::Games::FieldManager>();
    Field::RegisterFieldTemplates(scene);
    root->AddComponent<Field::ObjectFactory>();
    root->AddComponent<Field::RecipeManager>();
    engine::GameObject* canvasObject = scene.CreateObject("ResourceCollectCanvas");
    engine::RectTransform::Ensure(*canvasObject);
    root->AddComponent<General::ResourceCollectSpawner>()->ResourceCollectCanvas =
        canvasObject->AddComponent<engine::Canvas>();
    auto* input = Tillwright::Manager::BuildInputManager(scene, root);
    input->Register();

    std::string objects;
    for (int y = 0; y < side; ++y)
      for (int x = 1; x < side; x += 2) {
        if (!objects.empty()) objects += ",";
        objects += R"({"kind": "resource", "data": "bench/crop", "cell": [)" + std::to_string(x) + ", " +
                   std::to_string(y) + "]}";
      }
    std::string level = R"({"LevelID": 0, "grid": {"size": [)" + std::to_string(side) + ", " + std::to_string(side) +
                        R"(]}, "objects": [)" + objects + "]}";
    field->StartLevel(Field::ParseLevelTemplate(level, "bench level"));
    input->HandleGameStateChanged(Tillwright::GameState::Field);
    auto data = Field::LoadFieldObject<Field::WorkerData>("bench/farmer");
    int placed = 0;
    for (int y = 0; y < side && placed < workers; ++y)
      for (int x = 0; x + 1 < side && placed < workers; x += 2, ++placed) {
        Field::WorkerController* w = Field::CreateWorkerObject(data);
        w->Init(data);
        w->Place(Field::CurrentGrid()->FindByPosition(x, y));
      }
    // Settled: slides done, targets found.
    for (int i = 0; i < 60; ++i) Tick();
  }
  ~FieldBench() {
    rt_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
    engine::Log::SetLevel(engine::LogLevel::Info);
  }
  void Tick() { rt_->Tick(kFrame); }

 private:
  std::filesystem::path dir_;
  std::unique_ptr<engine::Runtime> rt_;
};

void BM_FieldFrame(benchmark::State& state) {
  const int side = static_cast<int>(state.range(0));
  const int workers = static_cast<int>(state.range(1));
  FieldBench bench(side, workers);
  for (auto _ : state) bench.Tick();
  state.counters["cells"] = side * side;
  state.counters["workers"] = workers;
  // Seconds of frame per cell: flat when the cost grows with the cells, no faster.
  state.counters["perCell"] = benchmark::Counter(side * side, benchmark::Counter::kIsIterationInvariantRate |
                                                                  benchmark::Counter::kInvert);
}
BENCHMARK(BM_FieldFrame)->Args({5, 2})->Args({8, 8})->Args({12, 24})->Args({24, 96})->Args({48, 400});
// Growth: 10 x 10 to 100 x 100, a crop on every other cell and a worker for every tenth cell.
// The time per frame divided by the cells should stay about the same down the list.
BENCHMARK(BM_FieldFrame)
    ->Apply([](benchmark::internal::Benchmark* b) {
      for (int side = 10; side <= 100; side += 10) b->Args({side, side * side / 10});
    })
    ->Unit(benchmark::kMicrosecond);

}  // namespace
