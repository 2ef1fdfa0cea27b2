#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/runtime.h"

// An empty frame: the fixed cost of the loop itself.
static void BM_EmptyFrame(benchmark::State& state) {
  auto dir = std::filesystem::temp_directory_path() / "tw-bench-empty";
  engine::Runtime rt({nullptr, dir.string(), 1});
  for (auto _ : state) rt.Tick(1 / 60.f);
}
BENCHMARK(BM_EmptyFrame);
