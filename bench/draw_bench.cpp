#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/desktop/display_list.h"
#include "app/desktop/frame_renderer.h"
#include "app/driver/autoplay.h"
#include "app/driver/headless_driver.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace {

enum class Start { NewGame, LateLevel, LateSave, LateSavePopup };
enum Drawn { kKept = 0, kWhole = 1, kWhereChanged = 2, kWhereChangedCold = 3 };

// Between a resting window's frames the machine runs other work, and the frame starts with
// caches that hold nothing of it: this is what such a frame costs. Writing a buffer larger than
// the caches (outside the timing) leaves them in that state.
void ForgetCaches() {
  static std::vector<char> junk(64 << 20);
  static char next = 1;
  for (size_t i = 0; i < junk.size(); i += 64) junk[i] = next;
  ++next;
  benchmark::DoNotOptimize(junk.data());
}

// The window's drawn frame at its size and in its pixel format, on SDL's software renderer, of a
// new game and of a late one: the picture kept (its crops and workers swaying), then drawn whole,
// or drawn only where it changed since the frame before (what the window does), with warm or
// cold caches. Each step plays one game frame outside the timing, so the motion is new every
// time, as on screen.
void DrawnFrame(benchmark::State& state, Start start) {
  namespace D = Tillwright::Driver;
  SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || (!TTF_WasInit() && TTF_Init() != 0)) {
    state.SkipWithError("no SDL");
    return;
  }
  engine::Log::SetLevel(engine::LogLevel::Off);
  {
    namespace fs = std::filesystem;
    const auto data = (fs::temp_directory_path() / "tw-bench-draw").string();
    fs::remove_all(data);
    if (start == Start::LateSave || start == Start::LateSavePopup) {
      // A player's field at level 17, full of workers and crops (bench/late-save).
      fs::create_directories(data);
      fs::copy(TW_SOURCE_CONTENT_DIR "/../bench/late-save", data, fs::copy_options::recursive);
    } else if (start == Start::LateLevel) {
      D::PrepareLaterStart(data);
    }
    D::DriverOptions o;
    o.dataDir = data;
    o.startTime = "2026-12-23T10:00:00Z";
    o.language = "en";
    o.seed = 11;
    D::HeadlessDriver driver(o);
    // The game laid out for the view it is drawn into, as the window does.
    const int w = 540, h = 960;
    engine::Screen::SetSize(static_cast<float>(w), static_cast<float>(h));
    if (start != Start::LateLevel) {
      driver.Execute("until-ready");
      // The settings popup open and still over the field, its veil over the swaying crops.
      if (start == Start::LateSavePopup && driver.Execute("click HUDCanvas/SettingsButton").find("\"ok\":true") ==
                                               std::string::npos) {
        state.SkipWithError("no settings button");
        return;
      }
    } else if (!D::StartAtLevel(driver, 14, true)) {
      state.SkipWithError("level 14 did not start");
      return;
    }
    driver.Execute("frames 60");
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    {
      Tillwright::Desktop::FrameRenderer frame(renderer);
      frame.DrawsInto(surface);
      // Under a popup's veil the field's own swaying rests, as in the window.
      frame.HoldAmbient(start == Start::LateSavePopup);
      Tillwright::Desktop::DisplayList lists[2];
      Tillwright::Desktop::DisplayList *list = &lists[0], *shown = &lists[1];
      std::vector<SDL_Rect> changed;
      const SDL_Rect view{0, 0, w, h};
      int64_t changedPixels = 0, partly = 0;
      engine::Runtime& runtime = *engine::Runtime::CurrentOrNull();
      frame.Record(runtime, view, *shown);
      frame.Replay(*shown, view);
      frame.EndFrame();
      const bool cold = state.range(0) == kWhereChangedCold;
      for (auto _ : state) {
        state.PauseTiming();
        driver.Execute("frames 1");
        if (cold) ForgetCaches();
        state.ResumeTiming();
        frame.Record(runtime, view, *list);
        if (state.range(0) == kWhole) {
          frame.Replay(*list, view);
        } else if (state.range(0) == kWhereChanged || cold) {
          if (Tillwright::Desktop::DisplayList::ChangedRegion(*shown, *list, {w, h}, changed, surface)) {
            frame.ReplayRegion(*list, view, changed);
            ++partly;
            for (const SDL_Rect& r : changed) changedPixels += int64_t{r.w} * r.h;
          } else {
            frame.Replay(*list, view);
            changedPixels += int64_t{w} * h;
          }
          std::swap(list, shown);
        }
        SDL_RenderFlush(renderer);
        frame.EndFrame();
      }
      if ((state.range(0) == kWhereChanged || state.range(0) == kWhereChangedCold) && state.iterations() > 0) {
        const double n = static_cast<double>(state.iterations());
        state.counters["changedShare"] = static_cast<double>(changedPixels) / n / (w * h);
        state.counters["partly"] = static_cast<double>(partly) / n;
      }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  engine::Log::SetLevel(engine::LogLevel::Info);
  TTF_Quit();
  SDL_Quit();
}

void BM_DrawnFrameNewGame(benchmark::State& state) { DrawnFrame(state, Start::NewGame); }
void BM_DrawnFrameLateLevel(benchmark::State& state) { DrawnFrame(state, Start::LateLevel); }
void BM_DrawnFrameLateSave(benchmark::State& state) { DrawnFrame(state, Start::LateSave); }
void BM_DrawnFramePopup(benchmark::State& state) { DrawnFrame(state, Start::LateSavePopup); }

}  // namespace

BENCHMARK(BM_DrawnFrameNewGame)
    ->ArgName("drawn")
    ->Arg(kKept)
    ->Arg(kWhole)
    ->Arg(kWhereChanged)
    ->Arg(kWhereChangedCold)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawnFrameLateLevel)->ArgName("drawn")->Arg(kKept)->Arg(kWhole)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawnFrameLateSave)
    ->ArgName("drawn")
    ->Arg(kKept)
    ->Arg(kWhole)
    ->Arg(kWhereChanged)
    ->Arg(kWhereChangedCold)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawnFramePopup)
    ->ArgName("drawn")
    ->Arg(kKept)
    ->Arg(kWhereChanged)
    ->Arg(kWhereChangedCold)
    ->Unit(benchmark::kMicrosecond);
