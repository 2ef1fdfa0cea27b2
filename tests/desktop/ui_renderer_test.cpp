// What fades and tints a UI graphic is handed down the walk of the canvas: canvas groups on the
// way (above the canvas too), the nearest first, up to one that ignores its parents' groups; and
// a selectable above whose target it is. The picture is bit for bit the one drawn with that fade
// or tint from the graphic's own object.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/desktop/frame_renderer.h"
#include "engine/camera.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "tests/support/sdl_offscreen.h"

namespace tw_ui_picture_test {

constexpr int kW = 90, kH = 160;

// The tree: Top > Canvas > Panel > Item (an image in the middle of the screen).
enum Level { kTop, kCanvas, kPanel, kItem, kLevels };

struct Tree {
  float alpha[kLevels] = {-1, -1, -1, -1};  // a canvas group there, when not negative
  bool ignores[kLevels] = {};               // ... that ignores its parents' groups
  enum class Tint { None, OnItem, AbovePointingAtItem, AbovePointingElsewhere } tint = Tint::None;
};

class UiPicture : public tw_test::SdlOffscreen {
 protected:
  // The whole picture of the tree set up so.
  std::vector<uint32_t> Draw(const Tree& s, float* fade = nullptr) {
    engine::Runtime rt{{nullptr, ::testing::TempDir() + "/ui_picture", 1}};
    engine::Screen::SetSize(kW, kH);
    engine::Scene& scene = rt.GetScene();
    engine::GameObject* level[kLevels];
    level[kTop] = scene.CreateObject("Top");
    level[kCanvas] = scene.CreateObject("Canvas", level[kTop]);
    level[kCanvas]->AddComponent<engine::Canvas>();
    level[kPanel] = scene.CreateObject("Panel", level[kCanvas]);
    level[kItem] = scene.CreateObject("Item", level[kPanel]);
    for (int l = kCanvas; l < kLevels; ++l) {
      const bool item = l == kItem;
      engine::RectTransform::Ensure(*level[l])->SetLayout(item ? engine::Vec2{0.5f, 0.5f} : engine::Vec2{0, 0},
                                                          item ? engine::Vec2{0.5f, 0.5f} : engine::Vec2{1, 1},
                                                          {0.5f, 0.5f}, item ? engine::Vec2{40, 40} : engine::Vec2{0, 0},
                                                          {0, 0});
    }
    auto* image = level[kItem]->AddComponent<engine::Image>();
    image->color = {0.2f, 0.5f, 0.9f, 1};
    for (int l = 0; l < kLevels; ++l)
      if (s.alpha[l] >= 0) {
        auto* group = level[l]->AddComponent<engine::CanvasGroup>();
        group->alpha = s.alpha[l];
        group->ignoreParentGroups = s.ignores[l];
      }
    if (s.tint != Tree::Tint::None) {
      const bool own = s.tint == Tree::Tint::OnItem;
      auto* selectable = level[own ? kItem : kPanel]->AddComponent<engine::Selectable>();
      selectable->interactable = false;  // dimmed
      if (s.tint == Tree::Tint::AbovePointingAtItem) selectable->targetGraphic = image;
      if (s.tint == Tree::Tint::AbovePointingElsewhere)
        selectable->targetGraphic = level[kPanel]->AddComponent<engine::Image>();
    }
    rt.Tick(1 / 60.0f);
    if (fade) *fade = engine::CanvasGroup::EffectiveAlpha(level[kItem]);

    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    std::vector<uint32_t> pixels;
    {
      Tillwright::Desktop::FrameRenderer frame(renderer);
      frame.Draw(rt, {0, 0, kW, kH});
      SDL_RenderFlush(renderer);
      for (int y = 0; y < kH; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch);
        pixels.insert(pixels.end(), row, row + kW);
      }
    }
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    return pixels;
  }
};

TEST_F(UiPicture, FadesAndTintsFromAboveAreTheOnesSetOnTheGraphicItself) {
  struct Case {
    const char* what;
    Tree setup;
  };
  std::vector<Case> cases;
  {
    Case c{"a group above the canvas", {}};
    c.setup.alpha[kTop] = 0.5f;
    cases.push_back(c);
  }
  {
    Case c{"groups on every level", {}};
    c.setup.alpha[kTop] = 0.9f, c.setup.alpha[kCanvas] = 0.8f, c.setup.alpha[kPanel] = 0.6f,
    c.setup.alpha[kItem] = 0.7f;
    cases.push_back(c);
  }
  {
    Case c{"one that ignores its parents' groups", {}};
    c.setup.alpha[kTop] = 0.5f, c.setup.alpha[kPanel] = 0.6f, c.setup.alpha[kItem] = 0.3f;
    c.setup.ignores[kPanel] = true;
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    float fade = 1;
    const std::vector<uint32_t> drawn = Draw(c.setup, &fade);
    Tree own;
    own.alpha[kItem] = fade;  // the same number, from one group on the item's own object
    EXPECT_EQ(drawn, Draw(own)) << c.what;
    EXPECT_NE(drawn, Draw(Tree{})) << c.what << ": the fade shows";
  }

  Tree above, onItem, elsewhere;
  above.tint = Tree::Tint::AbovePointingAtItem;
  onItem.tint = Tree::Tint::OnItem;
  elsewhere.tint = Tree::Tint::AbovePointingElsewhere;
  EXPECT_EQ(Draw(above), Draw(onItem)) << "a selectable above tints the graphic it points at";
  EXPECT_NE(Draw(onItem), Draw(Tree{})) << "the tint shows";
  // The panel's own image lies under the item: compare the item's middle only.
  const std::vector<uint32_t> plain = Draw(Tree{}), other = Draw(elsewhere);
  const size_t middle = static_cast<size_t>(kH / 2) * kW + kW / 2;
  EXPECT_EQ(other[middle], plain[middle]) << "one pointing elsewhere leaves it be";
}

}  // namespace tw_ui_picture_test
