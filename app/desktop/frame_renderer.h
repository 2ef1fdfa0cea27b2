#pragma once
// One frame of the game into an SDL renderer: the world through its camera, then the UI.
// Owns the looks, the icon and text caches of that renderer.
#include <SDL.h>

#include <memory>
#include <vector>

#include "engine/model.h"

namespace engine {
class Runtime;
}

namespace Tillwright::Desktop {

class DisplayList;
class IconCache;
class ShapeTextures;
class TextRenderer;
class UiRenderer;
class WorldRenderer;

class FrameRenderer {
 public:
  explicit FrameRenderer(SDL_Renderer* renderer);
  ~FrameRenderer();
  FrameRenderer(const FrameRenderer&) = delete;
  FrameRenderer& operator=(const FrameRenderer&) = delete;

  // Draws the runtime's scene into `view` (pixels of the render target, the letterboxed 9:16
  // area); the Runtime's Screen size must be the view's size. Does not present.
  void Draw(engine::Runtime& runtime, SDL_Rect view);

  // Draw in two steps: the scene kept in `list`, then (in the same frame: the list names the
  // caches' textures) drawn into `view`.
  void Record(engine::Runtime& runtime, SDL_Rect view, DisplayList& list);
  void Replay(const DisplayList& list, SDL_Rect view);
  // Only within `rects` (view pixels, DisplayList::ChangedRegion); the rest stays as it is.
  void ReplayRegion(const DisplayList& list, SDL_Rect view, const std::vector<SDL_Rect>& rects);
  // The surface the renderer draws into, when it is a software renderer's (nullptr: not
  // known): some copies are then blended into its pixels directly (PixelTarget).
  void DrawsInto(SDL_Surface* surface);
  SDL_Surface* DrawnInto() const { return surface_; }
  // After each recorded frame: the caches let go of what the frame did not use.
  void EndFrame();
  // The last recorded frame showed an effect burst (motion that ends, not ambient).
  bool PassingEffects() const;
  // The world's ambient motion stands still while held (WorldRenderer::HoldAmbient).
  void HoldAmbient(bool hold);

 private:
  SDL_Renderer* renderer_;
  SDL_Surface* surface_ = nullptr;
  engine::LookLibrary looks_;
  std::unique_ptr<IconCache> icons_;
  std::unique_ptr<ShapeTextures> shapes_;
  std::unique_ptr<TextRenderer> text_;
  std::unique_ptr<WorldRenderer> world_;
  std::unique_ptr<UiRenderer> ui_;
};

}  // namespace Tillwright::Desktop
