// The window's display list: what lies wholly outside the view is left out, so motion off
// screen does not make an unchanged picture count as changed; what touches the view stays.
#include "app/desktop/display_list.h"

#include <gtest/gtest.h>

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
  auto frame = [](float birdX, float fieldX) {
    DisplayList list;
    list.SetBounds(kView);
    list.Fill({0, 0, 540, 960}, kInk);
    list.Copy(nullptr, nullptr, {birdX, -700, 75, 75}, kInk, SDL_FLIP_NONE, 0);  // a bird far away
    Triangle(list, fieldX, 300, 40);
    return list;
  };
  EXPECT_TRUE(frame(13500, 100).SameAs(frame(13520, 100)));
  EXPECT_FALSE(frame(13500, 100).SameAs(frame(13500, 101)));
  // The bird flies in: the picture changes.
  EXPECT_FALSE(frame(13500, 100).SameAs(frame(500, 100)));
}

}  // namespace
