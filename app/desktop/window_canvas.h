#pragma once
// The window's picture. Each shown frame is kept as a display list and compared with the one
// on screen: when nothing changed, nothing is drawn or presented; when a little changed, only
// that part is drawn again.
#include <SDL.h>

#include <vector>

#include "app/desktop/display_list.h"

namespace engine {
class Runtime;
}

namespace Tillwright::Desktop {

class FrameRenderer;

class WindowCanvas {
 public:
  WindowCanvas(SDL_Renderer* renderer, FrameRenderer& frame);

  // In the frame's draw phase: keeps what the scene looks like now.
  void Record(engine::Runtime& runtime, SDL_Rect view);
  // The next frame is drawn even if unchanged (the window was uncovered, resized or shown).
  void Invalidate() { whole_ = true; }

  struct Shown {
    bool drawn = false;      // something changed and was presented
    bool partly = false;     // only where it changed
    double drawSeconds = 0;  // keeping the frame, comparing and drawing
    double presentSeconds = 0;
  };
  // After the frame: draws and presents it if it differs from the screen.
  Shown Show();
  // Outside the frame loop (a paused window uncovered): the scene as it is, drawn.
  void Redraw(engine::Runtime& runtime, SDL_Rect view);

 private:
  SDL_Renderer* renderer_;
  FrameRenderer& frame_;
  DisplayList lists_[2];
  DisplayList* recorded_ = &lists_[0];
  DisplayList* shown_ = &lists_[1];
  bool hasRecord_ = false;
  bool whole_ = true;
  bool software_ = false;  // drawing in part is possible
  SDL_Rect view_{}, shownView_{};
  double recordSeconds_ = 0;
  std::vector<SDL_Rect> changed_;
};

}  // namespace Tillwright::Desktop
