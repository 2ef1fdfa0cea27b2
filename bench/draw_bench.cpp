#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "app/desktop/display_list.h"
#include "app/desktop/frame_renderer.h"
#include "app/driver/autoplay.h"
#include "app/driver/headless_driver.h"
#include "engine/log.h"
#include "engine/runtime.h"

// The window's drawn frame at its size, on SDL's software renderer: the picture kept for a
// frame of a late level (its crops and workers swaying), then (argument 1) drawn whole. Each
// step plays one game frame outside the timing, so the motion is new every time, as on screen.
static void BM_DrawnFrameLateLevel(benchmark::State& state) {
  namespace D = Tillwright::Driver;
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || (!TTF_WasInit() && TTF_Init() != 0)) {
    state.SkipWithError("no SDL");
    return;
  }
  engine::Log::SetLevel(engine::LogLevel::Off);
  {
    const auto data = (std::filesystem::temp_directory_path() / "tw-bench-draw").string();
    std::filesystem::remove_all(data);
    D::PrepareLaterStart(data);
    D::DriverOptions o;
    o.dataDir = data;
    o.startTime = "2026-12-23T10:00:00Z";
    o.language = "en";
    o.seed = 11;
    D::HeadlessDriver driver(o);
    if (!D::StartAtLevel(driver, 14, true)) {
      state.SkipWithError("level 14 did not start");
      return;
    }
    driver.Execute("frames 60");
    const int w = 540, h = 960;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
      Tillwright::Desktop::FrameRenderer frame(renderer);
      Tillwright::Desktop::DisplayList list;
      const SDL_Rect view{0, 0, w, h};
      for (auto _ : state) {
        state.PauseTiming();
        driver.Execute("frames 1");
        state.ResumeTiming();
        engine::Runtime& runtime = *engine::Runtime::CurrentOrNull();
        frame.Record(runtime, view, list);
        if (state.range(0)) frame.Replay(list, view);
        frame.EndFrame();
      }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  engine::Log::SetLevel(engine::LogLevel::Info);
  TTF_Quit();
  SDL_Quit();
}
BENCHMARK(BM_DrawnFrameLateLevel)->ArgName("drawn")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
