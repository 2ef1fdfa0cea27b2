// The window draws only where its picture changed, blending some copies into its pixels itself:
// that must give, pixel for pixel, the picture the renderer draws whole, through a level's play
// (swaying crops, workers, bursts, popups, flying coins).
#include "app/desktop/window_canvas.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/desktop/frame_renderer.h"
#include "app/driver/autoplay.h"
#include "app/driver/headless_driver.h"
#include "engine/camera.h"
#include "engine/runtime.h"
#include "tests/support/scenario.h"
#include "tests/support/sdl_offscreen.h"

namespace {

using Tillwright::Desktop::FrameRenderer;
using Tillwright::Desktop::WindowCanvas;

// A software canvas of its own, with the window's caches.
struct Canvas {
  Canvas(int w, int h, Uint32 format = SDL_PIXELFORMAT_ARGB8888) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, format);
    renderer = SDL_CreateSoftwareRenderer(surface);
    frame = std::make_unique<FrameRenderer>(renderer);
    canvas = std::make_unique<WindowCanvas>(renderer, *frame);
  }
  ~Canvas() {
    canvas.reset();
    frame.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  SDL_Surface* surface;
  SDL_Renderer* renderer;
  std::unique_ptr<FrameRenderer> frame;
  std::unique_ptr<WindowCanvas> canvas;
};

// The first pixel where the two pictures' colours differ, or "" when they are the same.
std::string FirstDifference(SDL_Surface* a, SDL_Surface* b) {
  for (int y = 0; y < a->h; ++y) {
    const auto* ra = static_cast<const uint32_t*>(a->pixels) + static_cast<size_t>(y) * a->pitch / 4;
    const auto* rb = static_cast<const uint32_t*>(b->pixels) + static_cast<size_t>(y) * b->pitch / 4;
    for (int x = 0; x < a->w; ++x)
      if ((ra[x] ^ rb[x]) & 0xffffffu) return std::to_string(x) + "," + std::to_string(y);
  }
  return "";
}

using tw_test::SdlOffscreen;

TEST_F(SdlOffscreen, DrawingWhatChangedGivesThePictureDrawnWhole) {
  namespace D = Tillwright::Driver;
  const std::string data = tw_test::FreshDataDir("canvas");
  D::PrepareLaterStart(data);
  D::DriverOptions o;
  o.dataDir = data;
  o.startTime = "2026-12-23T10:00:00Z";
  o.language = "en";
  o.seed = 11;
  D::HeadlessDriver driver(o);
  ASSERT_TRUE(D::StartAtLevel(driver, 14, true));

  const int w = static_cast<int>(engine::Screen::width()), h = static_cast<int>(engine::Screen::height());
  // The one drawn in part as a window is: in its pixel format, some copies blended straight
  // into its pixels.
  Canvas whole(w, h), part(w, h, SDL_PIXELFORMAT_RGB888);
  part.frame->DrawsInto(part.surface);
  const SDL_Rect view{0, 0, w, h};
  int frames = 0, partly = 0, differing = 0;
  std::string first;
  driver.SetFrameObserver([&](double) {
    if (++frames % 4 != 0) return;  // a few frames apart: the motion of a slow window
    engine::Runtime& runtime = *engine::Runtime::CurrentOrNull();
    whole.canvas->Record(runtime, view);
    whole.canvas->Invalidate();
    whole.canvas->Show();
    part.canvas->Record(runtime, view);
    partly += part.canvas->Show().partly ? 1 : 0;
    std::string at = FirstDifference(whole.surface, part.surface);
    if (!at.empty() && differing++ == 0) first = "frame " + std::to_string(frames) + " at " + at;
  });
  D::AutoPlayer bot([&](const std::string& line) {
    std::string out = driver.Execute(line);
    return out.empty() ? D::AutoPlayer::Json() : D::AutoPlayer::Json::parse(out);
  });
  bot.PlayUntil([](const D::AutoPlayer::Json&) { return false; }, 150);
  driver.SetFrameObserver(nullptr);

  EXPECT_EQ(differing, 0) << "first: " << first;
  EXPECT_GT(partly, 0) << "no frame was drawn in part";
}

}  // namespace
