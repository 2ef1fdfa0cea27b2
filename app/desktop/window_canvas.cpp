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

WindowCanvas::WindowCanvas(SDL_Renderer* renderer, FrameRenderer& frame) : renderer_(renderer), frame_(frame) {
  // Only SDL's own software renderer draws into pixels that stay from one frame to the next
  // (the window's surface); a GPU's back buffer holds nothing certain after a present.
  SDL_RendererInfo info{};
  software_ = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

WindowCanvas::Shown WindowCanvas::Show() {
  Shown shown;
  if (!hasRecord_) return shown;
  hasRecord_ = false;
  Uint64 start = SDL_GetPerformanceCounter();
  const bool whole = whole_ || !software_ || !SameRect(view_, shownView_);
  if (whole_ || !SameRect(view_, shownView_) || !recorded_->SameAs(*shown_)) {
    // A window's software renderer draws into the window's surface (asked each frame: a new
    // size makes a new one).
    if (software_)
      if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) frame_.DrawsInto(SDL_GetWindowSurface(window));
    shown.partly = !whole && DisplayList::ChangedRegion(*shown_, *recorded_, {view_.w, view_.h}, changed_,
                                                        frame_.DrawnInto());
    if (shown.partly) frame_.ReplayRegion(*recorded_, view_, changed_);
    else frame_.Replay(*recorded_, view_);
    // SDL queues what it is asked to draw: the pixels are made here, and count as drawing.
    SDL_RenderFlush(renderer_);
    Uint64 drawn = SDL_GetPerformanceCounter();
    SDL_Window* window = SDL_RenderGetWindow(renderer_);
    if (shown.partly && window) {
      // The window's surface is handed over where it changed (what a software present does
      // for the whole of it).
      for (SDL_Rect& r : changed_) r.x += view_.x, r.y += view_.y;
      SDL_UpdateWindowSurfaceRects(window, changed_.data(), static_cast<int>(changed_.size()));
    } else {
      SDL_RenderPresent(renderer_);
    }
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
