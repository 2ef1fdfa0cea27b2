// The window's display list: what lies wholly outside the view is left out, so motion off
// screen does not make an unchanged picture count as changed; what touches the view stays.
#include "app/desktop/display_list.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Tillwright::Desktop::DisplayList;

constexpr SDL_Rect kView{0, 0, 540, 960};
constexpr SDL_Color kInk{20, 30, 40, 255};

void Triangle(DisplayList& list, float x, float y, float size) {
  const SDL_Vertex v[3] = {{{x, y}, kInk, {0, 0}}, {{x + size, y}, kInk, {0, 0}}, {{x, y + size}, kInk, {0, 0}}};
  list.Geometry(nullptr, SDL_BLENDMODE_NONE, v, 3);
}

// How many pixels of two surfaces of one size differ.
int DifferingPixels(const SDL_Surface* a, const SDL_Surface* b) {
  int differing = 0;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x)
      differing += static_cast<const uint32_t*>(a->pixels)[y * a->pitch / 4 + x] !=
                   static_cast<const uint32_t*>(b->pixels)[y * b->pitch / 4 + x];
  return differing;
}

// The same drawn twice into fresh square surfaces of `format`: through the renderer, then
// straight into the pixels (draw's `direct`). How many pixels differ.
template <typename Draw>
int DifferingWays(Uint32 format, int size, Draw&& draw) {
  SDL_Surface* surfaces[2] = {nullptr, nullptr};
  for (int way = 0; way < 2; ++way) {
    surfaces[way] = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, format);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surfaces[way]);
    EXPECT_NE(renderer, nullptr) << SDL_GetError();
    if (!renderer) continue;
    draw(way == 1, surfaces[way], renderer);
    SDL_RenderFlush(renderer);
    SDL_DestroyRenderer(renderer);
  }
  const int differing = DifferingPixels(surfaces[0], surfaces[1]);
  for (SDL_Surface* surface : surfaces) SDL_FreeSurface(surface);
  return differing;
}

struct Case {
  std::string what;
  void (*add)(DisplayList&);
  bool kept;
};

TEST(DisplayList, LeavesOutOnlyWhatLiesWhollyOutsideTheView) {
  const std::vector<Case> cases = {
      {"a fill inside", [](DisplayList& l) { l.Fill({10, 10, 50, 50}, kInk); }, true},
      {"a fill across the left edge", [](DisplayList& l) { l.Fill({-40, 10, 50, 50}, kInk); }, true},
      {"a fill left of the view", [](DisplayList& l) { l.Fill({-80, 10, 50, 50}, kInk); }, false},
      {"a fill below the view", [](DisplayList& l) { l.Fill({10, 970, 50, 50}, kInk); }, false},
      {"a copy far to the right", [](DisplayList& l) { l.Copy(nullptr, nullptr, {13500, -700, 75, 75}, kInk, SDL_FLIP_NONE, 0); }, false},
      {"a copy above the view", [](DisplayList& l) { l.Copy(nullptr, nullptr, {100, -80, 75, 75}, kInk, SDL_FLIP_NONE, 0); }, false},
      // Its corners reach into the view only when turned.
      {"a turned copy whose corner reaches in",
       [](DisplayList& l) { l.Copy(nullptr, nullptr, {545, 100, 100, 100}, kInk, SDL_FLIP_NONE, 45); }, true},
      {"a turned copy well away", [](DisplayList& l) { l.Copy(nullptr, nullptr, {700, 100, 100, 100}, kInk, SDL_FLIP_NONE, 45); }, false},
      {"a triangle inside", [](DisplayList& l) { Triangle(l, 200, 200, 30); }, true},
      {"a triangle reaching in from above", [](DisplayList& l) { Triangle(l, 200, -20, 30); }, true},
      {"a triangle beyond the right edge", [](DisplayList& l) { Triangle(l, 560, 200, 30); }, false},
  };
  for (const Case& c : cases) {
    DisplayList list;
    list.SetBounds(kView);
    c.add(list);
    EXPECT_EQ(!list.Empty(), c.kept) << c.what;
    // Unbounded (a screenshot of any size), nothing is left out.
    DisplayList unbounded;
    c.add(unbounded);
    EXPECT_FALSE(unbounded.Empty()) << c.what;
  }
}

TEST(DisplayList, APictureWhoseOnlyChangeIsOffScreenIsTheSame) {
  auto frame = [](float birdX, float fieldX, float birdY = -700) {
    DisplayList list;
    list.SetBounds(kView);
    list.Fill({0, 0, 540, 960}, kInk);
    list.Copy(nullptr, nullptr, {birdX, birdY, 75, 75}, kInk, SDL_FLIP_NONE, 0);  // a bird far away
    Triangle(list, fieldX, 300, 40);
    return list;
  };
  EXPECT_TRUE(frame(13500, 100).SameAs(frame(13520, 100)));
  EXPECT_FALSE(frame(13500, 100).SameAs(frame(13500, 101)));
  // The bird flies in: the picture changes.
  EXPECT_FALSE(frame(13500, 100).SameAs(frame(500, 100, 20)));
}

}  // namespace

namespace {

using Tillwright::Desktop::DisplayList;

constexpr SDL_Color kGrass{90, 160, 60, 255};

// A field of small flat triangles in one batch, one of them (at `movedX`) elsewhere.
DisplayList Field(float movedX) {
  DisplayList list;
  list.SetBounds(kView);
  list.Fill({0, 0, 540, 960}, kGrass);
  std::vector<SDL_Vertex> v;
  for (int i = 0; i < 40; ++i) {
    const float x = i == 7 ? movedX : 10.0f + 13 * i, y = 100.0f + 20 * (i % 5);
    v.insert(v.end(), {{{x, y}, kInk, {0, 0}}, {{x + 10, y}, kInk, {0, 0}}, {{x, y + 10}, kInk, {0, 0}}});
  }
  list.Geometry(nullptr, SDL_BLENDMODE_NONE, v.data(), v.size());
  return list;
}

bool Covers(const std::vector<SDL_Rect>& rects, SDL_Rect box) {
  // Every pixel of the box lies in one of the rects.
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) {
      const SDL_Point p{x, y};
      bool in = false;
      for (const SDL_Rect& r : rects) in = in || SDL_PointInRect(&p, &r);
      if (!in) return false;
    }
  return true;
}

bool Touches(const std::vector<SDL_Rect>& rects, SDL_Rect box) {
  for (const SDL_Rect& r : rects)
    if (SDL_HasIntersection(&r, &box)) return true;
  return false;
}

TEST(DisplayListRegion, OneMovedTriangleOfABatchChangesWhereItWasAndIsOnly) {
  const DisplayList before = Field(101), after = Field(131);
  std::vector<SDL_Rect> rects;
  ASSERT_TRUE(DisplayList::ChangedRegion(before, after, {540, 960}, rects));
  EXPECT_TRUE(Covers(rects, {101, 140, 11, 11})) << "where it was";
  EXPECT_TRUE(Covers(rects, {131, 140, 11, 11})) << "where it is";
  EXPECT_FALSE(Touches(rects, {400, 100, 100, 100})) << "the batch's other triangles far away";
  EXPECT_FALSE(Touches(rects, {0, 400, 540, 560})) << "below the field";
}

TEST(DisplayListRegion, AChangeOverMostOfTheViewIsDrawnWhole) {
  auto frame = [](SDL_Color ground) {
    DisplayList list;
    list.SetBounds(kView);
    list.Fill({0, 0, 540, 700}, ground);
    return list;
  };
  std::vector<SDL_Rect> rects;
  EXPECT_FALSE(DisplayList::ChangedRegion(frame(kGrass), frame(kInk), {540, 960}, rects));
}

TEST(DisplayListRegion, AStretchedCopyTouchedByAChangeIsInTheRegionWhole) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  SDL_Texture* disc = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 16, 16);
  auto frame = [&](float dotX) {
    DisplayList list;
    list.SetBounds(kView);
    list.Fill({0, 0, 540, 960}, kGrass);
    list.Copy(disc, nullptr, {200, 300, 120, 80}, kInk, SDL_FLIP_NONE, 0);  // a shadow, stretched
    list.Fill({dotX, 330, 6, 6}, kInk);
    return list;
  };
  std::vector<SDL_Rect> rects;
  ASSERT_TRUE(DisplayList::ChangedRegion(frame(190), frame(196), {540, 960}, rects));
  EXPECT_TRUE(Covers(rects, {200, 300, 120, 80}));
  SDL_DestroyTexture(disc);
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// A tinted, faded copy of a white texture blended straight into the pixels is, bit for bit, what
// the software renderer draws: over a patterned background, in the window's pixel format and an
// off-screen one, placed between pixels and across the edges, clipped, in an offset viewport,
// flipped.
TEST(DisplayListPixels, BlendingAWhiteTextureDirectlyGivesTheRenderersPixels) {
  constexpr int kSize = 48, kTex = 20;
  struct Case {
    const char* what;
    SDL_FRect target;
    SDL_Color color;
    bool clipped;
    SDL_Rect view;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
  } cases[] = {
      {"a shadow", {10, 12, kTex, kTex}, {40, 54, 26, 87}, false, {0, 0, kSize, kSize}},
      {"between pixels", {10.6f, 12.4f, kTex, kTex}, {40, 54, 26, 87}, false, {0, 0, kSize, kSize}},
      {"across the top left", {-7.5f, -3.25f, kTex, kTex}, {200, 10, 90, 255}, false, {0, 0, kSize, kSize}},
      {"across the bottom right", {36, 40, kTex, kTex}, {255, 255, 255, 30}, false, {0, 0, kSize, kSize}},
      {"tinted, opaque", {5, 5, kTex, kTex}, {12, 200, 99, 255}, false, {0, 0, kSize, kSize}},
      {"clipped", {8, 8, kTex, kTex}, {90, 60, 30, 200}, true, {0, 0, kSize, kSize}},
      {"in an offset viewport", {-2.5f, 3, kTex, kTex}, {90, 60, 30, 160}, true, {6, 4, 36, 40}},
      {"flipped across", {10.5f, 12, kTex, kTex}, {40, 54, 26, 87}, false, {0, 0, kSize, kSize}, SDL_FLIP_HORIZONTAL},
      {"flipped upside down, across the top left", {-7.5f, -3.25f, kTex, kTex}, {200, 10, 90, 120}, false,
       {0, 0, kSize, kSize}, SDL_FLIP_VERTICAL},
      {"flipped both ways, clipped, offset", {-2.5f, 3, kTex, kTex}, {90, 60, 30, 160}, true, {6, 4, 36, 40},
       static_cast<SDL_RendererFlip>(SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL)},
  };
  for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888}) {
    for (const Case& c : cases) {
      const int differing = DifferingWays(format, kSize, [&](bool direct, SDL_Surface* surface, SDL_Renderer* renderer) {
        // Every alpha a texel can have, with clear runs (a disc's corners), and a background of
        // many colours and alphas (and, every other row, none in its fourth byte).
        std::vector<uint8_t> alpha(kTex * kTex);
        std::vector<uint32_t> texels(alpha.size());
        for (size_t i = 0, j = 0; i < alpha.size(); ++i) {
          alpha[i] = i % kTex < 4 || i / kTex < 3 ? 0 : static_cast<uint8_t>(j++ * 37 % 256);
          texels[i] = (uint32_t{alpha[i]} << 24) | 0xffffffu;
        }
        SDL_Texture* white = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kTex, kTex);
        SDL_UpdateTexture(white, nullptr, texels.data(), kTex * 4);
        SDL_SetTextureBlendMode(white, SDL_BLENDMODE_BLEND);
        for (int y = 0; y < kSize; ++y)
          for (int x = 0; x < kSize; ++x)
            static_cast<uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] =
                0x9e3779b9u * (y * kSize + x + 1) & (y % 2 ? 0x00ffffffu : 0xffffffffu);
        DisplayList list;
        const SDL_Rect clip{10, 9, 9, 13};
        if (c.clipped) list.SetClip(&clip);
        list.Copy(white, nullptr, c.target, c.color, c.flip, 0);
        SDL_RenderSetViewport(renderer, &c.view);
        const Tillwright::Desktop::PixelTarget pixels{surface, c.view};
        if (direct) Tillwright::Desktop::KeepWhiteAlpha(white, kTex, kTex, alpha);
        list.Replay(renderer, direct ? &pixels : nullptr);
        SDL_RenderFlush(renderer);
        Tillwright::Desktop::ForgetWhiteAlpha(white);
        SDL_DestroyTexture(white);
      });
      EXPECT_EQ(differing, 0) << c.what << " in " << SDL_GetPixelFormatName(format);
    }
  }
}

// An opaque texture's kept pixels copied straight into the surface are, bit for bit, what the
// software renderer's copy of the texture gives: whole, in part, between pixels, across the edges,
// clipped and in an offset viewport, in the window's pixel format and an off-screen one. The
// directly drawn texture itself is left black, so only its kept pixels can show the pattern.
TEST(DisplayListPixels, CopyingAKeptOpaqueTextureDirectlyGivesTheRenderersPixels) {
  constexpr int kSize = 48, kTex = 20;
  struct Case {
    const char* what;
    bool part;
    SDL_FRect target;
    bool clipped;
    SDL_Rect view;
  } cases[] = {
      {"whole", false, {3, 5, kTex, kTex}, false, {0, 0, kSize, kSize}},
      {"between pixels", false, {3.7f, 5.2f, kTex, kTex}, false, {0, 0, kSize, kSize}},
      {"across the top left", false, {-4, -6, kTex, kTex}, false, {0, 0, kSize, kSize}},
      {"across the bottom right", false, {37, 40, kTex, kTex}, false, {0, 0, kSize, kSize}},
      {"a part of it", true, {9, 4, 10, 8}, false, {0, 0, kSize, kSize}},
      {"clipped, in an offset viewport", false, {-2, 3, kTex, kTex}, true, {6, 4, 36, 40}},
  };
  const SDL_Rect part{2, 3, 10, 8};
  for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888}) {
    std::vector<uint32_t> texels(kTex * kTex);
    for (size_t i = 0; i < texels.size(); ++i) texels[i] = 0x9e3779b9u * static_cast<uint32_t>(i + 7);
    for (const Case& c : cases) {
      const int differing = DifferingWays(format, kSize, [&](bool direct, SDL_Surface* surface, SDL_Renderer* renderer) {
        SDL_FillRect(surface, nullptr, 0x336699u);
        SDL_Texture* layer = SDL_CreateTexture(renderer, format, SDL_TEXTUREACCESS_STATIC, kTex, kTex);
        const std::vector<uint32_t> black(texels.size(), 0);
        SDL_UpdateTexture(layer, nullptr, direct ? black.data() : texels.data(), kTex * 4);
        SDL_SetTextureBlendMode(layer, SDL_BLENDMODE_NONE);
        if (direct) Tillwright::Desktop::KeepPixels(layer, kTex, kTex, format, texels);
        DisplayList list;
        const SDL_Rect clip{10, 9, 9, 13};
        if (c.clipped) list.SetClip(&clip);
        list.Copy(layer, c.part ? &part : nullptr, c.target, {255, 255, 255, 255}, SDL_FLIP_NONE, 0);
        SDL_RenderSetViewport(renderer, &c.view);
        const Tillwright::Desktop::PixelTarget pixels{surface, c.view};
        list.Replay(renderer, direct ? &pixels : nullptr);
        SDL_RenderFlush(renderer);
        Tillwright::Desktop::ForgetPixels(layer);
        SDL_DestroyTexture(layer);
      });
      EXPECT_EQ(differing, 0) << c.what << " in " << SDL_GetPixelFormatName(format);
    }
  }
}

// Opaque flat triangles filled straight into the pixels cover, pixel for pixel, what the software
// renderer fills: thousands of them, small and huge, between pixels and across the edges, in
// offset viewports and clips, in both pixel formats.
TEST(DisplayListPixels, FillingFlatTrianglesDirectlyGivesTheRenderersPixels) {
  constexpr int kSize = 64;
  uint32_t seed = 12345;
  auto random = [&seed](float lo, float hi) {
    seed = seed * 1664525u + 1013904223u;
    return lo + (hi - lo) * static_cast<float>(seed >> 8) / 16777216.0f;
  };
  int differing = 0, first = -1;
  for (int t = 0; t < 2000; ++t) {
    const Uint32 format = t % 2 ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    const SDL_Rect view = t % 3 == 1 ? SDL_Rect{5, 3, 50, 55} : SDL_Rect{0, 0, kSize, kSize};
    const SDL_Rect clip{static_cast<int>(random(-5, 20)), static_cast<int>(random(-5, 20)),
                        static_cast<int>(random(10, 60)), static_cast<int>(random(10, 60))};
    const float span = t % 4 == 0 ? 8 : t % 4 == 1 ? 2000 : 80;
    SDL_Vertex v[6];
    for (SDL_Vertex& p : v) p = {{random(-10, 10 + span), random(-10, 10 + span)}, {200, 100, 50, 255}, {0, 0}};
    if (t % 5 == 0) v[2].position.y = v[1].position.y;  // a flat edge
    if (t % 7 == 0) v[0].position = {std::floor(v[0].position.x), std::floor(v[0].position.y)};
    for (int i = 3; i < 6; ++i) v[i].color = {30, 160, 90, 255};  // a second triangle over it
    SDL_Surface* surfaces[2] = {nullptr, nullptr};
    for (int way = 0; way < 2; ++way) {
      SDL_Surface*& surface = surfaces[way];
      surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, format);
      SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
      ASSERT_NE(renderer, nullptr) << SDL_GetError();
      DisplayList list;
      if (t % 2) list.SetClip(&clip);
      list.Geometry(nullptr, SDL_BLENDMODE_NONE, v, 6);
      SDL_RenderSetViewport(renderer, &view);
      const Tillwright::Desktop::PixelTarget pixels{surface, view};
      list.Replay(renderer, way == 1 ? &pixels : nullptr);
      SDL_RenderFlush(renderer);
      SDL_DestroyRenderer(renderer);
    }
    if (std::memcmp(surfaces[0]->pixels, surfaces[1]->pixels, static_cast<size_t>(surfaces[0]->pitch) * kSize) != 0) {
      if (differing++ == 0) first = t;
    }
    for (SDL_Surface* surface : surfaces) SDL_FreeSurface(surface);
  }
  EXPECT_EQ(differing, 0) << "first at triangle pair " << first;
}

}  // namespace
