/*
 * Builds and caches small textures and draws rounded boxes, soft shadows and vertical gradients
 * from them. The shapes are white with their edge in the alpha channel, so one texture serves any
 * colour given at drawing time. Drawing calls round to whole pixels, fetch or build the texture,
 * and hand its pieces to a GeometryBatch. The object owns the textures, and the shapes' alpha is
 * also registered through KeepWhiteAlpha, so they are released through Destroy. EndFrame advances
 * the frame count by which unused stretched discs age out.
 */
#include "app/desktop/shape_textures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/desktop/display_list.h"
#include "app/desktop/geometry.h"

namespace Tillwright::Desktop {

namespace {

constexpr int kDiscSize = 64;
constexpr long long kKeepSoftDiscFrames = 120;  // frames a stretched disc stays unused
// Number of blurred squares held before Soft empties that cache.
constexpr size_t kMaxSoft = 48;

// Eases from 0 to 1 with a flat slope at both ends, so a blur starts and stops without a visible
// line: 0.25 gives about 0.16, 0.5 gives 0.5.
float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// A shape texture's kept alpha goes with it.
void Destroy(SDL_Texture* t) {
  ForgetWhiteAlpha(t);
  SDL_DestroyTexture(t);
}

}  // namespace

// Has to run while the renderer still exists, since SDL frees a renderer's textures along with it.
// Gradients were never registered with KeepWhiteAlpha and go straight to SDL; a stretched disc's
// entry may hold no texture.
ShapeTextures::~ShapeTextures() {
  for (auto& [k, t] : corners_) Destroy(t);
  for (auto& [k, t] : soft_) Destroy(t);
  for (auto& [k, t] : gradients_) SDL_DestroyTexture(t);
  if (disc_) Destroy(disc_);
  if (softDisc_) Destroy(softDisc_);
  for (auto& [k, t] : softDiscs_)
    if (t.texture) Destroy(t.texture);
}

// `alpha` must hold w * h bytes, row by row. Each becomes a white ARGB pixel, 128 giving
// 0x80ffffff, and a copy of the bytes goes to KeepWhiteAlpha. Returns nullptr when SDL cannot
// create the texture.
SDL_Texture* ShapeTextures::Make(int w, int h, const unsigned char* alpha) {
  std::vector<uint32_t> px(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < px.size(); ++i) px[i] = (static_cast<uint32_t>(alpha[i]) << 24) | 0x00ffffffu;
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
  if (!t) return nullptr;
  SDL_UpdateTexture(t, nullptr, px.data(), w * 4);
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  KeepWhiteAlpha(t, w, h, std::vector<uint8_t>(alpha, alpha + px.size()));
  return t;
}

// The top-left quarter of a disc of this radius: covered towards the bottom right.
SDL_Texture* ShapeTextures::Corner(int r) {
  if (auto it = corners_.find(r); it != corners_.end()) return it->second;
  std::vector<unsigned char> a(static_cast<size_t>(r) * r);
  for (int y = 0; y < r; ++y)
    for (int x = 0; x < r; ++x) {
      // Distances run from the pixel's middle to the disc's centre, which is the texture's bottom
      // right corner.
      float dx = r - (x + 0.5f), dy = r - (y + 0.5f);
      // A ramp one pixel wide across the edge: a pixel centred on it gets 0.5, stored as 128, and
      // one half a pixel further in is full.
      float cover = std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
      a[static_cast<size_t>(y) * r + x] = static_cast<unsigned char>(cover * 255 + 0.5f);
    }
  return corners_[r] = Make(r, r, a.data());
}

// A square whose corner pieces are (radius + blur) on a side and whose middle row and column
// are one pixel: the shadow's edges stretch from them.
SDL_Texture* ShapeTextures::Soft(int r, int blur) {
  auto key = std::make_pair(r, blur);
  if (auto it = soft_.find(key); it != soft_.end()) return it->second;
  // The cache keeps no record of use, so when full it is emptied whole, and sizes still needed are
  // built again on their next call.
  if (soft_.size() >= kMaxSoft) {
    for (auto& [k, t] : soft_) Destroy(t);
    soft_.clear();
  }
  // Radius 8 and blur 12 give k = 20 and n = 41, with row and column 20 as the middle. `half` is
  // then 14.5, the distance from the centre to the shadow's edge.
  int k = r + blur, n = 2 * k + 1;
  std::vector<unsigned char> a(static_cast<size_t>(n) * n);
  // Signed distance to the shadow's own rounded rectangle, whose edge lies blur/2 inside the
  // texture's border: fully dark blur/2 inside that edge, clear blur/2 outside.
  const float half = k + 0.5f - blur * 0.5f;
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      float ax = std::abs(x + 0.5f - (k + 0.5f)), ay = std::abs(y + 0.5f - (k + 0.5f));
      float qx = ax - (half - r), qy = ay - (half - r);
      // Negative inside the rounded box, zero on its edge, positive outside. The hypot term
      // measures past the rounded corners, the min term covers the inside.
      float d = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
      // Opacity is 1 at d = -blur/2, one half on the edge and 0 at +blur/2. The division needs a
      // blur of at least 1, which SoftRect's clamp provides.
      float v = 1 - Smooth((d + blur * 0.5f) / static_cast<float>(blur));
      a[static_cast<size_t>(y) * n + x] = static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
    }
  return soft_[key] = Make(n, n, a.data());
}

SDL_Texture* ShapeTextures::Disc() {
  if (disc_) return disc_;
  std::vector<unsigned char> a(kDiscSize * kDiscSize);
  // The radius is 31.5, half a pixel short of the border, so the smooth edge fits: coverage
  // reaches 0 at distance 32.
  float c = kDiscSize * 0.5f, r = c - 0.5f;
  for (int y = 0; y < kDiscSize; ++y)
    for (int x = 0; x < kDiscSize; ++x) {
      float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
      a[y * kDiscSize + x] = static_cast<unsigned char>(std::clamp(r - d + 0.5f, 0.0f, 1.0f) * 255 + 0.5f);
    }
  return disc_ = Make(kDiscSize, kDiscSize, a.data());
}

SDL_Texture* ShapeTextures::SoftDisc() {
  if (softDisc_) return softDisc_;
  std::vector<unsigned char> a(kDiscSize * kDiscSize);
  float c = kDiscSize * 0.5f;
  for (int y = 0; y < kDiscSize; ++y)
    for (int x = 0; x < kDiscSize; ++x) {
      // Distance as a share of the half width: solid up to 0.45, half faded at 0.725, clear from 1
      // outwards.
      float d = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
      a[y * kDiscSize + x] = static_cast<unsigned char>((1 - Smooth((d - 0.45f) / 0.55f)) * 255 + 0.5f);
    }
  return softDisc_ = Make(kDiscSize, kDiscSize, a.data());
}

// Gives the soft disc already stretched to w by h, or nullptr when the caller should stretch
// SoftDisc itself. The first request for a size builds and tests the copy, leaving the renderer's
// target, viewport and clip as they were; later requests are a lookup.
SDL_Texture* ShapeTextures::SoftDiscAt(int w, int h) {
  // A negative value means the renderer has not been asked yet. Render targets are needed as well,
  // because the copy is made by drawing into a texture.
  if (software_ < 0) {
    SDL_RendererInfo info{};
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0 &&
                SDL_RenderTargetSupported(renderer_);
  }
  // Rejected sizes return before the lookup, so they take up no entry.
  if (!software_ || w <= 0 || h <= 0 || w > 2048 || h > 2048) return nullptr;
  // The entry exists before the work starts, so a size that fails below is remembered and not
  // tested again on each call.
  auto [it, added] = softDiscs_.try_emplace({w, h});
  Sized& sized = it->second;
  sized.lastUsed = frame_;
  if (!added) return sized.texture;  // nullptr: this size is stretched as it is drawn
  SDL_Texture* disc = SoftDisc();
  if (!disc) return nullptr;
  SDL_Texture* target = SDL_GetRenderTarget(renderer_);
  SDL_Rect viewport, clip;
  SDL_RenderGetViewport(renderer_, &viewport);
  SDL_RenderGetClipRect(renderer_, &clip);
  const bool clipped = SDL_RenderIsClipEnabled(renderer_);
  const SDL_Rect all{0, 0, w, h};
  // Over black, tinted and faded a little as shadows are (untinted copies may take other paths).
  auto draw = [&](SDL_Texture* into, SDL_Texture* from, SDL_BlendMode blend, bool overBlack) {
    if (SDL_SetRenderTarget(renderer_, into) != 0) return false;
    SDL_RenderSetClipRect(renderer_, nullptr);
    // The same opaque black background for both test drawings, so a difference in the pixels read
    // back comes from how the disc was scaled.
    if (overBlack) {
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderClear(renderer_);
      SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    }
    SDL_SetTextureBlendMode(from, blend);
    SDL_SetTextureColorMod(from, overBlack ? 254 : 255, overBlack ? 254 : 255, overBlack ? 254 : 255);
    SDL_SetTextureAlphaMod(from, overBlack ? 254 : 255);
    SDL_RenderCopy(renderer_, from, nullptr, &all);
    SDL_SetTextureBlendMode(from, SDL_BLENDMODE_BLEND);
    return true;
  };
  // Reads whichever target is bound, so it has to follow the draw whose result is wanted.
  auto read = [&](std::vector<uint32_t>& px) {
    px.resize(static_cast<size_t>(w) * h);
    return SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_ARGB8888, px.data(), w * 4) == 0;
  };
  // The disc's own pixels, stretched (colour and alpha come when it is drawn). A renderer may
  // pick other texels when it stretches while blending: the disc stretched so and this one
  // are drawn over black and compared, and a size where they differ keeps being stretched.
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  SDL_Texture* probe = t ? SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h) : nullptr;
  std::vector<uint32_t> stretched, once;
  // The order matters: `t` is filled first, then the probe holds the disc stretched while
  // blending, is read, and is reused for `t` drawn at its own size. Any failing step stops the
  // chain and counts as a difference.
  bool same = probe && draw(t, disc, SDL_BLENDMODE_NONE, false) && draw(probe, disc, SDL_BLENDMODE_BLEND, true) &&
              read(stretched) && draw(probe, t, SDL_BLENDMODE_BLEND, true) && read(once) && stretched == once;
  // Its texels (the disc's, white), kept for blending it straight into the window's pixels.
  std::vector<uint32_t> texels;
  if (same && SDL_SetRenderTarget(renderer_, t) == 0 && read(texels)) {
    std::vector<uint8_t> alpha(texels.size());
    bool white = true;
    // Alpha alone describes the texture only if every texel is white; otherwise the copy is still
    // used, just without kept alpha.
    for (size_t i = 0; i < texels.size(); ++i) {
      white = white && (texels[i] & 0xffffffu) == 0xffffffu;
      alpha[i] = static_cast<uint8_t>(texels[i] >> 24);
    }
    if (white) KeepWhiteAlpha(t, w, h, std::move(alpha));
  }
  // The target goes back first, because viewport and clip apply to the current target.
  SDL_SetRenderTarget(renderer_, target);
  SDL_RenderSetViewport(renderer_, &viewport);
  SDL_RenderSetClipRect(renderer_, clipped ? &clip : nullptr);
  if (probe) SDL_DestroyTexture(probe);
  // `t` was not registered in this case, so plain SDL destruction is enough. The entry stays
  // without a texture.
  if (!same) {
    if (t) SDL_DestroyTexture(t);
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  return sized.texture = t;
}

// Meant to be called once per frame. The sweep runs every 30th frame and drops discs unused for
// more than 120, so one goes 121 to 150 frames after its last use. Entries without a texture go
// too, and their size is then tested afresh if it returns.
void ShapeTextures::EndFrame() {
  ++frame_;
  // Growing crops' shadows take a new size now and then; the ones left behind go.
  if (frame_ % 30 != 0) return;
  std::erase_if(softDiscs_, [this](auto& e) {
    if (frame_ - e.second.lastUsed <= kKeepSoftDiscFrames) return false;
    if (e.second.texture) Destroy(e.second.texture);
    return true;
  });
}

void ShapeTextures::VerticalGradient(GeometryBatch& batch, SDL_FRect r, SDL_Color top, SDL_Color bottom) {
  auto pack = [](SDL_Color c) {
    return (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | uint32_t(c.b);
  };
  auto key = std::make_pair(pack(top), pack(bottom));
  // A reference into the map, so creating the texture below fills the cache. If creation fails it
  // stays null and the next call tries again.
  SDL_Texture*& t = gradients_[key];
  if (!t) {
    constexpr int kRows = 256;
    std::vector<uint32_t> px(kRows);
    for (int i = 0; i < kRows; ++i) {
      // Dividing by kRows - 1 makes row 0 exactly the top colour and row 255 exactly the bottom
      // one.
      float f = i / float(kRows - 1);
      auto mix = [f](uint8_t a, uint8_t b) { return uint32_t(a + (b - a) * f + 0.5f); };
      px[i] = (mix(top.a, bottom.a) << 24) | (mix(top.r, bottom.r) << 16) | (mix(top.g, bottom.g) << 8) |
              mix(top.b, bottom.b);
    }
    t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, kRows);
    if (!t) return;
    SDL_UpdateTexture(t, nullptr, px.data(), 4);
    // Two opaque colours leave every row opaque, so blending can be off.
    SDL_SetTextureBlendMode(t, top.a == 255 && bottom.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  }
  batch.Copy(t, nullptr, r, SDL_Color{255, 255, 255, 255});
}

void ShapeTextures::RoundedRect(GeometryBatch& batch, SDL_FRect f, float radius, SDL_Color color) {
  if (color.a == 0) return;
  // Whole pixels, so the pieces meet exactly.
  int x0 = static_cast<int>(std::lround(f.x)), y0 = static_cast<int>(std::lround(f.y));
  // The far edge is rounded itself, not the width, so boxes sharing an edge round it alike: x 10.4
  // and width 5.4 cover 10 to 16.
  int x1 = static_cast<int>(std::lround(f.x + f.w)), y1 = static_cast<int>(std::lround(f.y + f.h));
  int w = x1 - x0, h = y1 - y0;
  if (w <= 0 || h <= 0) return;
  // At most half the shorter side, so corners cannot overlap: a 50 by 20 box asked for radius 30
  // gets 10.
  int r = std::clamp(static_cast<int>(std::lround(radius)), 0, std::min(w, h) / 2);
  if (r < 1) {
    batch.Fill({static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(w), static_cast<float>(h)}, color);
    return;
  }
  SDL_Texture* corner = Corner(r);
  auto fr = [](int x, int y, int w, int h) {
    return SDL_FRect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
  };
  // One top-left quarter serves all four corners by mirroring.
  batch.Copy(corner, nullptr, fr(x0, y0, r, r), color, SDL_FLIP_NONE);
  batch.Copy(corner, nullptr, fr(x1 - r, y0, r, r), color, SDL_FLIP_HORIZONTAL);
  batch.Copy(corner, nullptr, fr(x0, y1 - r, r, r), color, SDL_FLIP_VERTICAL);
  batch.Copy(corner, nullptr, fr(x1 - r, y1 - r, r, r), color,
             static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL));
  // Strips between the corners, then a full-width middle. The pieces touch without overlapping, as
  // a translucent colour would show darker where two met.
  if (w - 2 * r > 0) {
    batch.Fill(fr(x0 + r, y0, w - 2 * r, r), color);
    batch.Fill(fr(x0 + r, y1 - r, w - 2 * r, r), color);
  }
  if (h - 2 * r > 0) batch.Fill(fr(x0, y0 + r, w, h - 2 * r), color);
}

void ShapeTextures::SoftRect(GeometryBatch& batch, SDL_FRect f, float radius, float blurPixels, SDL_Color color,
                             bool hollow) {
  if (color.a == 0) return;
  int blur = std::clamp(static_cast<int>(std::lround(blurPixels)), 1, 96);
  int x0 = static_cast<int>(std::lround(f.x)), y0 = static_cast<int>(std::lround(f.y));
  int x1 = static_cast<int>(std::lround(f.x + f.w)), y1 = static_cast<int>(std::lround(f.y + f.h));
  // The inner max keeps the upper bound from going below 0 for a box of negative size, which
  // std::clamp does not allow.
  int r = std::clamp(static_cast<int>(std::lround(radius)), 0, std::max(0, std::min(x1 - x0, y1 - y0) / 2));
  int k = r + blur;
  // The shadow's edge runs blur/2 inside the texture's border: grow the box to match.
  int g = blur / 2;
  x0 -= g, y0 -= g, x1 += g, y1 += g;
  int w = x1 - x0, h = y1 - y0;
  // With radius 8 and blur 12, a 20 by 20 box has grown to 32 by 32, less than the 40 its corner
  // pieces need.
  if (w < 2 * k || h < 2 * k) {
    // Too small for its blur: one stretched soft disc is close enough.
    batch.Copy(SoftDisc(), nullptr, {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(w), static_cast<float>(h)},
               color, SDL_FLIP_NONE);
    return;
  }
  SDL_Texture* t = Soft(r, blur);
  auto fr = [](int x, int y, int w, int h) {
    return SDL_FRect{static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)};
  };
  // Index k is the single middle row and column, so the far corners start at k + 1. The edge
  // pieces are one pixel thick and get stretched along the box.
  SDL_Rect tl{0, 0, k, k}, tr{k + 1, 0, k, k}, bl{0, k + 1, k, k}, br{k + 1, k + 1, k, k};
  SDL_Rect top{k, 0, 1, k}, bottom{k, k + 1, 1, k}, left{0, k, k, 1}, right{k + 1, k, k, 1};
  batch.Copy(t, &tl, fr(x0, y0, k, k), color, SDL_FLIP_NONE);
  batch.Copy(t, &tr, fr(x1 - k, y0, k, k), color, SDL_FLIP_NONE);
  batch.Copy(t, &bl, fr(x0, y1 - k, k, k), color, SDL_FLIP_NONE);
  batch.Copy(t, &br, fr(x1 - k, y1 - k, k, k), color, SDL_FLIP_NONE);
  if (w - 2 * k > 0) {
    batch.Copy(t, &top, fr(x0 + k, y0, w - 2 * k, k), color, SDL_FLIP_NONE);
    batch.Copy(t, &bottom, fr(x0 + k, y1 - k, w - 2 * k, k), color, SDL_FLIP_NONE);
  }
  if (h - 2 * k > 0) {
    batch.Copy(t, &left, fr(x0, y0 + k, k, h - 2 * k), color, SDL_FLIP_NONE);
    batch.Copy(t, &right, fr(x1 - k, y0 + k, k, h - 2 * k), color, SDL_FLIP_NONE);
    // The texture is fully opaque at its centre, so a plain fill continues it without a seam;
    // `hollow` leaves this part undrawn.
    if (w - 2 * k > 0 && !hollow) batch.Fill(fr(x0 + k, y0 + k, w - 2 * k, h - 2 * k), color);
  }
}

}  // namespace Tillwright::Desktop
