// Parts beyond the view's edge are left out before their faces are looked at: one that reaches
// into the view by a pixel or two must still be drawn, standing or swaying, on every edge.
#include "app/desktop/world_renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/desktop/frame_renderer.h"
#include "engine/camera.h"
#include "engine/model.h"
#include "engine/runtime.h"
#include "tests/support/sdl_offscreen.h"

namespace {

constexpr int kW = 100, kH = 200;
// Straight down, orthographic size 5: 20 pixels per world unit, the view 5 by 10 units.
constexpr float kPixelsPerUnit = kH / 10.0f;

class WorldEdges : public tw_test::SdlOffscreen {
 protected:
  void SetUp() override {
    SdlOffscreen::SetUp();
    surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(surface);
  }
  void TearDown() override {
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(surface);
    SdlOffscreen::TearDown();
  }
  uint32_t Pixel(int x, int y) const {
    return static_cast<const uint32_t*>(surface->pixels)[static_cast<size_t>(y) * surface->pitch / 4 + x];
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
};

TEST_F(WorldEdges, APartReachingIntoTheViewIsDrawnAndOneJustBeyondIsNot) {
  struct Edge {
    const char* name;
    engine::Vec3 outward;  // world direction of the edge from the view's centre
    float halfSpan;        // world units from the centre to the edge
    int x, y;              // the view pixel just inside the edge, on the part's line
  } edges[] = {
      {"left", {-1, 0, 0}, 2.5f, 0, kH / 2},
      {"right", {1, 0, 0}, 2.5f, kW - 1, kH / 2},
      {"top", {0, 0, 1}, 5.0f, kW / 2, 0},
      {"bottom", {0, 0, -1}, 5.0f, kW / 2, kH - 1},
  };
  for (bool sways : {false, true}) {
    for (const Edge& edge : edges) {
      engine::Runtime rt{{nullptr, ::testing::TempDir() + "/world_edges", 1}};
      engine::Screen::SetSize(kW, kH);
      engine::GameObject* camObj = rt.GetScene().CreateObject("Camera");
      camObj->transform().SetEulerAngles({90, 0, 0});
      camObj->transform().SetPosition({0, 20, 0});
      auto* cam = camObj->AddComponent<engine::Camera>();
      cam->orthographic = true;
      cam->orthographicSize = 5;
      engine::GameObject* boxObj = rt.GetScene().CreateObject("Box");
      auto* model = boxObj->AddComponent<engine::Model>();
      engine::ModelPart part;
      part.color = engine::Color{0.9f, 0.1f, 0.1f, 1};
      if (sways) part.animation.bob = 0.001f;  // moves by itself: projected anew every frame
      model->parts.push_back(part);
      rt.Tick(1 / 60.0f);
      Tillwright::Desktop::FrameRenderer frame(renderer);
      const SDL_Rect view{0, 0, kW, kH};

      auto drawnAt = [&](float pixelsInside) {
        // The unit box's near side that far inside the edge (negative: beyond it).
        const float d = edge.halfSpan + 0.5f - pixelsInside / kPixelsPerUnit;
        boxObj->transform().SetPosition(edge.outward * d);
        boxObj->SetActive(false);
        frame.Draw(rt, view);
        const uint32_t empty = Pixel(edge.x, edge.y);
        boxObj->SetActive(true);
        frame.Draw(rt, view);
        return Pixel(edge.x, edge.y) != empty;
      };
      const std::string what = std::string(edge.name) + (sways ? ", swaying" : ", standing");
      EXPECT_TRUE(drawnAt(2.0f)) << what;
      EXPECT_FALSE(drawnAt(-4.0f)) << what;
      EXPECT_TRUE(drawnAt(2.0f)) << what << ", back in";
    }
  }
}

// A model that stays put is drawn from what it gave last frame; after any change to it, or
// above it, the picture is the one a renderer that never saw it before draws.
TEST_F(WorldEdges, AModelKeptFromLastFrameFollowsEveryChange) {
  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/world_kept", 1}};
  engine::Screen::SetSize(kW, kH);
  engine::GameObject* camObj = rt.GetScene().CreateObject("Camera");
  camObj->transform().SetEulerAngles({60, 0, 0});
  camObj->transform().SetPosition({0, 12, -7});
  camObj->AddComponent<engine::Camera>();
  engine::GameObject* group = rt.GetScene().CreateObject("Group");
  engine::GameObject* boxObj = rt.GetScene().CreateObject("Box", group);
  auto* model = boxObj->AddComponent<engine::Model>();
  engine::ModelPart part;
  part.color = engine::Color{0.9f, 0.1f, 0.1f, 1};
  model->parts.push_back(part);
  // A piece of ground, kept in the ground's layer between frames.
  engine::GameObject* plot = rt.GetScene().CreateObject("Plot");
  engine::GameObject* cellObj = rt.GetScene().CreateObject("Cell", plot);
  cellObj->transform().SetLocalPosition({-1.5f, 0, 1});
  auto* cell = cellObj->AddComponent<engine::Model>();
  cell->look = "field_cell_highlight";
  rt.Tick(1 / 60.0f);
  const SDL_Rect view{0, 0, kW, kH};
  Tillwright::Desktop::FrameRenderer kept(renderer);
  kept.Draw(rt, view);
  auto pixels = [&] {
    const auto* p = static_cast<const uint32_t*>(surface->pixels);
    return std::vector<uint32_t>(p, p + static_cast<size_t>(surface->pitch / 4) * kH);
  };
  const std::vector<uint32_t> first = pixels();
  struct Change {
    const char* what;
    std::function<void()> apply;
  } changes[] = {
      {"the group moved", [&] { group->transform().SetPosition({0.7f, 0, 0.4f}); }},
      {"the group turned", [&] { group->transform().SetEulerAngles({0, 35, 0}); }},
      {"the model grown", [&] { boxObj->transform().SetLocalScale({1.5f, 2, 1}); }},
      {"a new tint", [&] { model->tint = engine::Color{0.5f, 1, 0.5f, 1}; }},
      {"its part recoloured", [&] { model->parts[0].color = engine::Color{0.1f, 0.2f, 0.9f, 1}; }},
      // What moves by itself is drawn anew as time passes, not from last frame's memo.
      {"its part swaying", [&] { model->parts[0].animation.wiggle = 25; }},
      {"time passing for its part", [&] { rt.Tick(0.4f); }},
      {"a swaying look", [&] { model->look = "crop"; }},
      {"time passing for its look", [&] {
         model->parts[0].animation = {};
         rt.Tick(0.4f);
       }},
      {"more time passing for its look", [&] { rt.Tick(0.4f); }},
      {"a part more", [&] {
         engine::ModelPart more;
         more.shape = engine::ModelShape::Sphere;
         more.offset = {0, 1, 0};
         model->parts.push_back(more);
       }},
      {"the ground's parent moved", [&] { plot->transform().SetPosition({0.5f, 0, -0.5f}); }},
      {"the ground turned", [&] { cellObj->transform().SetLocalEulerAngles({0, 30, 0}); }},
      {"the ground grown", [&] { cellObj->transform().SetLocalScale({1.5f, 1, 1.5f}); }},
      {"the ground's look", [&] { cell->look = "field_cell_blocked"; }},
      {"the camera moved", [&] { camObj->transform().SetPosition({1, 12, -7}); }},
  };
  for (const Change& change : changes) {
    change.apply();
    kept.Draw(rt, view);
    const std::vector<uint32_t> drawn = pixels();
    Tillwright::Desktop::FrameRenderer fresh(renderer);
    fresh.Draw(rt, view);
    EXPECT_TRUE(drawn == pixels()) << change.what;
    EXPECT_FALSE(drawn == first) << change.what << ": the change shows";
  }
}

}  // namespace
