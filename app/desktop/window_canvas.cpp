#include "app/desktop/window_canvas.h"

#include <utility>

#include "app/desktop/frame_renderer.h"

namespace Tillwright::Desktop {
namespace {

double Seconds(Uint64 from, Uint64 to) {
  return static_cast<double>(to - from) / static_cast<double>(SDL_GetPerformanceFrequency());
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) { return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h; }

}  // namespace

void WindowCanvas::Record(engine::Runtime& runtime, SDL_Rect view) {
  Uint64 start = SDL_GetPerformanceCounter();
  if (hasRecord_) frame_.EndFrame();  // an unshown frame (a catch-up frame of a recording)
  frame_.Record(runtime, view, *recorded_);
  view_ = view;
  hasRecord_ = true;
  recordSeconds_ = Seconds(start, SDL_GetPerformanceCounter());
}

WindowCanvas::Shown WindowCanvas::Show() {
  Shown shown;
  if (!hasRecord_) return shown;
  hasRecord_ = false;
  Uint64 start = SDL_GetPerformanceCounter();
  if (whole_ || !SameRect(view_, shownView_) || !recorded_->SameAs(*shown_)) {
    frame_.Replay(*recorded_, view_);
    Uint64 drawn = SDL_GetPerformanceCounter();
    SDL_RenderPresent(renderer_);
    shown.drawn = true;
    shown.drawSeconds = recordSeconds_ + Seconds(start, drawn);
    shown.presentSeconds = Seconds(drawn, SDL_GetPerformanceCounter());
    whole_ = false;
    shownView_ = view_;
  } else {
    shown.drawSeconds = recordSeconds_ + Seconds(start, SDL_GetPerformanceCounter());
  }
  frame_.EndFrame();
  // The list just recorded is what the screen shows now (equal to the old one when unchanged).
  std::swap(recorded_, shown_);
  return shown;
}

void WindowCanvas::Redraw(engine::Runtime& runtime, SDL_Rect view) {
  Record(runtime, view);
  Invalidate();
  Show();
}

}  // namespace Tillwright::Desktop
