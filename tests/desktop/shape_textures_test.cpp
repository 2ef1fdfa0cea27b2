// A shadow is drawn from the soft disc stretched once to its size: on the software renderer
// that must give the very pixels of stretching the disc as it is drawn (tinted or faded, as
// shadows are), wherever it lies.
#include "app/desktop/shape_textures.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Tillwright::Desktop::ShapeTextures;

struct Surface {
  Surface(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
  }
  ~Surface() {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
  }
  // Stripes of several colours, so blending over them shows any difference.
  void Ground() {
    for (int y = 0; y < surface->h; ++y)
      for (int x = 0; x < surface->w; ++x)
        static_cast<uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x] =
            0xff000000u | (static_cast<uint32_t>(x * 7 % 256) << 16) | (static_cast<uint32_t>(y * 5 % 256) << 8) |
            static_cast<uint32_t>((x + y) % 256);
  }
  SDL_Surface* surface;
  SDL_Renderer* renderer;
};

class SoftDiscAtSize : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_Quit(); }
};

TEST_F(SoftDiscAtSize, DrawsThePixelsOfTheStretchedDisc) {
  struct Case {
    SDL_FRect target;
    SDL_Color color;
  };
  const std::vector<Case> cases = {
      {{40.0f, 30.0f, 122.0f, 90.0f}, {40, 54, 26, 87}},     // whole pixels
      {{309.8f, 19.8f, 121.9f, 90.4f}, {40, 54, 26, 87}},    // fractions everywhere
      {{10.5f, 60.25f, 17.3f, 6.6f}, {255, 255, 255, 254}},         // small and flat
      {{150.0f, 80.0f, 64.0f, 64.0f}, {0, 0, 0, 120}},       // the disc's own size
      {{200.0f, 5.0f, 260.7f, 180.2f}, {90, 20, 200, 200}},  // larger than the disc
      {{-30.6f, 100.3f, 90.2f, 70.9f}, {40, 54, 26, 87}},    // across the left edge
      {{380.2f, 150.0f, 80.0f, 60.0f}, {40, 54, 26, 87}},    // across the right and bottom edges
  };
  Surface stretched(420, 190), sized(420, 190);
  ShapeTextures a(stretched.renderer), b(sized.renderer);
  for (const Case& c : cases) {
    const std::string what = std::to_string(c.target.x) + "," + std::to_string(c.target.y) + " " +
                             std::to_string(c.target.w) + "x" + std::to_string(c.target.h);
    stretched.Ground();
    sized.Ground();
    SDL_Texture* disc = a.SoftDisc();
    SDL_SetTextureColorMod(disc, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(disc, c.color.a);
    SDL_RenderCopyF(stretched.renderer, disc, nullptr, &c.target);
    SDL_RenderFlush(stretched.renderer);

    const int w = static_cast<int>(c.target.w), h = static_cast<int>(c.target.h);
    SDL_Texture* once = b.SoftDiscAt(w, h);
    ASSERT_NE(once, nullptr) << what;
    SDL_SetTextureColorMod(once, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(once, c.color.a);
    const SDL_FRect target{c.target.x, c.target.y, static_cast<float>(w), static_cast<float>(h)};
    SDL_RenderCopyF(sized.renderer, once, nullptr, &target);
    SDL_RenderFlush(sized.renderer);

    std::string difference;
    for (int y = 0; y < stretched.surface->h && difference.empty(); ++y)
      for (int x = 0; x < stretched.surface->w && difference.empty(); ++x) {
        const uint32_t p = static_cast<uint32_t*>(stretched.surface->pixels)[y * stretched.surface->pitch / 4 + x];
        const uint32_t q = static_cast<uint32_t*>(sized.surface->pixels)[y * sized.surface->pitch / 4 + x];
        if (p != q) difference = std::to_string(x) + "," + std::to_string(y);
      }
    EXPECT_EQ(difference, "") << what;
  }
}

}  // namespace
