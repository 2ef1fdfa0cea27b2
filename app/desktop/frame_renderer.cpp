/*
 * Turns the runtime's scene into one picture in two steps. Record fills a DisplayList through a
 * GeometryBatch, the UI after the world or a plain gradient, and Replay or ReplayRegion draws that
 * list into the view's part of the render target. The list holds bare pointers to textures owned
 * by the caches built in the constructor, so a list is replayed before EndFrame lets those caches
 * free anything. The surface set by DrawsInto goes along with both kinds of replay.
 */
#include "app/desktop/frame_renderer.h"

#include <cstring>

#include "app/desktop/display_list.h"
#include "app/desktop/geometry.h"
#include "app/desktop/icon_cache.h"
#include "app/desktop/shape_textures.h"
#include "app/desktop/text_renderer.h"
#include "app/desktop/ui_renderer.h"
#include "app/desktop/world_renderer.h"
#include "engine/content.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "presentation/sprite_manager.h"

namespace Tillwright::Desktop {

FrameRenderer::FrameRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  looks_ = engine::LookLibrary::LoadContent(engine::Content::Root());
  for (auto& e : looks_.Errors()) engine::Log::Error("Looks: " + e);

  // Stays null when loading throws: the error is logged and IconCache then answers nullptr for any
  // name, so the game still starts, without icons.
  std::shared_ptr<const Manager::SpriteSheet> atlas;
  try {
    atlas = Manager::SpriteSheet::LoadContent();
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Icons: ") + e.what());
  }
  // Renderers that stretch textures pixel by pixel get icons made at the exact size drawn.
  SDL_RendererInfo info{};
  bool software = SDL_GetRendererInfo(renderer, &info) == 0 && info.name && std::strcmp(info.name, "software") == 0;
  icons_ = std::make_unique<IconCache>(renderer, atlas, software);
  icons_->Warm(64);
  text_ = std::make_unique<TextRenderer>(renderer, *icons_);
  if (!text_->Ready()) engine::Log::Error("tillwright-farm: texts are not drawn: " + text_->Problem());
  shapes_ = std::make_unique<ShapeTextures>(renderer);
  world_ = std::make_unique<WorldRenderer>(looks_, *icons_, *shapes_);
  ui_ = std::make_unique<UiRenderer>(*icons_, *text_, *shapes_);
}

// Defined here, where the forward-declared classes are complete, as unique_ptr needs to delete
// them. Members go in reverse order of declaration: ui_ and world_ before the caches they were
// given.
FrameRenderer::~FrameRenderer() = default;

void FrameRenderer::Draw(engine::Runtime& runtime, SDL_Rect view) {
  DisplayList list;
  Record(runtime, view, list);
  Replay(list, view);
  EndFrame();
}

void FrameRenderer::Record(engine::Runtime& runtime, SDL_Rect view, DisplayList& list) {
  list.Clear();
  // The list's coordinates start at the view's own corner, so the bounds start at 0, 0 wherever
  // the view lies in the target.
  list.SetBounds({0, 0, view.w, view.h});
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderSetViewport(renderer_, &view);  // the world's layer is drawn at once, at this size
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  {
    // The block ends the batch's life before the viewport is reset and Record returns: its
    // destructor flushes the last open triangles, which would otherwise be missing from the list.
    GeometryBatch batch(renderer_, &list);
    SDL_FPoint size{static_cast<float>(view.w), static_cast<float>(view.h)};
    if (engine::Camera* camera = WorldRenderer::PickCamera()) {
      world_->Draw(batch, runtime.GetScene(), *camera, size);
    } else {
      // No world yet (the start screen): a calm meadow green.
      shapes_->VerticalGradient(batch, {0, 0, size.x, size.y}, SDL_Color{156, 203, 91, 255}, SDL_Color{106, 156, 67, 255});
    }
    ui_->Draw(batch, runtime.GetScene());
  }
  SDL_RenderSetViewport(renderer_, nullptr);
}

namespace {

constexpr SDL_Color kLetterbox{38, 46, 30, 255};

// True when the view leaves some of the output uncovered: a 540 wide view at x = 690 in a 1920
// wide output does, one at 0, 0 of the full size does not.
bool Letterboxed(SDL_Renderer* renderer, SDL_Rect view) {
  int outW = 0, outH = 0;
  SDL_GetRendererOutputSize(renderer, &outW, &outH);
  return view.x > 0 || view.y > 0 || view.w < outW || view.h < outH;
}

}  // namespace

void FrameRenderer::Replay(const DisplayList& list, SDL_Rect view) {
  SDL_RenderSetViewport(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  // SDL_RenderClear ignores the viewport and fills the whole target, bars included. That suits a
  // full replay, but it has to come before the list is drawn.
  if (Letterboxed(renderer_, view)) {
    SDL_SetRenderDrawColor(renderer_, kLetterbox.r, kLetterbox.g, kLetterbox.b, kLetterbox.a);
    SDL_RenderClear(renderer_);
  }
  SDL_RenderSetViewport(renderer_, &view);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  const PixelTarget pixels{surface_, view};
  list.Replay(renderer_, surface_ ? &pixels : nullptr);
  SDL_RenderSetViewport(renderer_, nullptr);
}

// The rectangles count from the view's corner, so the viewport is set before they are filled. A
// clear would wipe the pixels outside them, which have to stay.
void FrameRenderer::ReplayRegion(const DisplayList& list, SDL_Rect view, const std::vector<SDL_Rect>& rects) {
  SDL_RenderSetClipRect(renderer_, nullptr);
  SDL_RenderSetViewport(renderer_, &view);
  if (Letterboxed(renderer_, view)) {
    // What the whole picture starts from there (its clear), so what is drawn over it matches.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, kLetterbox.r, kLetterbox.g, kLetterbox.b, kLetterbox.a);
    SDL_RenderFillRects(renderer_, rects.data(), static_cast<int>(rects.size()));
  }
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  const PixelTarget pixels{surface_, view};
  list.ReplayRegion(renderer_, rects, surface_ ? &pixels : nullptr);
  SDL_RenderSetViewport(renderer_, nullptr);
}

void FrameRenderer::DrawsInto(SDL_Surface* surface) {
  surface_ = surface;
  const Uint32 format = surface ? surface->format->format : Uint32{SDL_PIXELFORMAT_UNKNOWN};
  // An RGB888 surface gets its layer in the same format, so kept pixels can be copied without
  // conversion; any other format, or no surface, gets ARGB8888.
  const Uint32 layer = format == SDL_PIXELFORMAT_RGB888 ? format : Uint32{SDL_PIXELFORMAT_ARGB8888};
  world_->SetLayerFormat(layer, surface != nullptr);
}

bool FrameRenderer::PassingEffects() const { return world_->PassingEffects(); }

void FrameRenderer::HoldAmbient(bool hold) { world_->HoldAmbient(hold); }

// Call it once for each recorded frame, after the replay: IconCache measures the age of its
// entries by counting these calls.
void FrameRenderer::EndFrame() {
  icons_->EndFrame();
  text_->EndFrame();
  shapes_->EndFrame();
}

}  // namespace Tillwright::Desktop
