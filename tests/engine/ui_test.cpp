/*
 * Checks the UI layer from layout through hit testing to widgets and text, against a 1080 by 1920
 * reference screen. The fixture builds canvases and boxes in a fresh Runtime; rectangles come back
 * with a top-left origin and y down, while anchored positions are given with y up, so a positive y
 * offset makes the expected y smaller. Taps go the whole way: events are queued on the Pointer,
 * Tick advances the frame, and UiInput's Process then hands them to the widget that was hit. The
 * rich text parser is tested without a scene.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/camera.h"
#include "engine/pointer.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_input.h"

namespace engine {
namespace {

void ExpectRect(Rect got, Rect want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
  EXPECT_NEAR(got.width, want.width, 1e-3f);
  EXPECT_NEAR(got.height, want.height, 1e-3f);
}

class UiTest : public ::testing::Test {
 protected:
  Runtime rt{{nullptr, ::testing::TempDir() + "/ui", 1}};

  Canvas* MakeCanvas(const char* name, int order = 0) {
    GameObject* go = rt.GetScene().CreateObject(name);
    auto* c = go->AddComponent<Canvas>();
    c->sortingOrder = order;
    // The raycaster makes the canvas's graphics reachable by hits and taps; with it switched off
    // they are skipped.
    go->AddComponent<GraphicRaycaster>();
    return c;
  }
  // A centred box of the given size at an offset from the parent's centre.
  RectTransform* Box(GameObject* parent, const char* name, Vec2 pos, Vec2 size) {
    GameObject* go = rt.GetScene().CreateObject(name, parent);
    auto* r = RectTransform::Ensure(*go);
    // With both anchors at the same point, as in a new RectTransform, the size delta is the size
    // itself. Between spread anchors it is added to the span instead.
    r->SetSizeDelta(size);
    r->SetAnchoredPosition(pos);
    return r;
  }
  Image* ImageBox(GameObject* parent, const char* name, Vec2 pos, Vec2 size) {
    return Box(parent, name, pos, size)->gameObject()->AddComponent<Image>();
  }
  std::vector<std::string> Hits(Vec2 p) {
    std::vector<std::string> out;
    for (Graphic* g : GraphicRaycaster::RaycastAll(p)) out.push_back(g->gameObject()->name());
    return out;
  }
  // Queues press and release together, then gives them two frames to be handled. Process has to
  // follow each Tick, since it works on the pointer state of that frame.
  void Tap(Vec2 at) {
    Pointer::Current().QueuePress(at);
    Pointer::Current().QueueRelease(at);
    for (int i = 0; i < 2; ++i) {
      rt.Tick(1 / 60.f);
      UiInput::Current().Process();
    }
  }
};

TEST_F(UiTest, RectsForAnchorsAndPivots) {
  Canvas* canvas = MakeCanvas("Canvas");
  // For "moved up right" the centre is (540 + 100, 960 - 300) = (640, 660), and taking off half
  // the size gives (540, 610). For "bottom-left corner" the pivot is the box's own bottom-left, 20
  // above the screen's edge, so the top is 1920 - 20 - 50 = 1850. Stretched, the size is the
  // parent's plus the delta: 1080 - 100 = 980.
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, pos, sizeDelta;
    Rect expected;  // top-left origin, y down
  } cases[] = {
      {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}, {440, 910, 200, 100}},
      {"moved up right", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, 300}, {200, 100}, {540, 610, 200, 100}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 1850, 100, 50}},
      {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 100}, {970, 10, 100, 100}},
      {"stretched with margins", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-100, -100}, {50, 50, 980, 1820}},
      {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 150}, {0, 0, 1080, 150}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject* go = rt.GetScene().CreateObject(c.what, canvas->gameObject());
    auto* r = RectTransform::Ensure(*go);
    r->SetAnchors(c.anchorMin, c.anchorMax);
    r->SetPivot(c.pivot);
    r->SetSizeDelta(c.sizeDelta);
    r->SetAnchoredPosition(c.pos);
    ExpectRect(r->GetWorldRect(), c.expected);
  }
  ExpectRect(canvas->GetComponent<RectTransform>()->GetWorldRect(), {0, 0, 1080, 1920});
}

TEST_F(UiTest, NestedRectsFollowParentsScaleAndSize) {
  Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* panel = Box(canvas->gameObject(), "panel", {100, 0}, {400, 400});
  panel->transform().SetLocalScale({0.5f, 0.5f, 1});
  // A child in the parent's top-left corner.
  RectTransform* corner = Box(panel->gameObject(), "corner", {0, 0}, {100, 100});
  corner->SetAnchors({0, 1}, {0, 1});
  corner->SetPivot({0, 1});
  corner->SetAnchoredPosition({0, 0});
  // The panel's 400 shrinks to 200 around its centre at (640, 960), which puts its corner at (540,
  // 860); the child inherits the scale and goes from 100 to 50.
  ExpectRect(panel->GetWorldRect(), {540, 860, 200, 200});
  ExpectRect(corner->GetWorldRect(), {540, 860, 50, 50});

  // The parent grows: the anchored child goes with its corner.
  panel->transform().SetLocalScale({1, 1, 1});
  // The panel grows around its centre, so its left edge goes to 640 - 300 = 340. The child's
  // anchored position stays (0, 0), because it is measured from the anchor and not from the
  // canvas.
  panel->SetSizeDelta({600, 400});
  ExpectRect(corner->GetWorldRect(), {340, 760, 100, 100});
  EXPECT_EQ(corner->anchoredPosition(), Vec2(0, 0));

  // Moving the Transform (as a tween of the local position does) moves the rectangle.
  Vec3 lp = corner->transform().localPosition();
  corner->transform().SetLocalPosition(lp + Vec3{0, 100, 0});
  EXPECT_EQ(corner->anchoredPosition(), Vec2(0, 100));
  ExpectRect(corner->GetWorldRect(), {340, 660, 100, 100});

  // World positions of UI objects agree with their rectangles.
  RectTransform* other = Box(canvas->gameObject(), "other", {0, 0}, {10, 10});
  // The two objects differ in parent, anchors and pivot, so copying the world position brings the
  // pivots together, not the rectangles. The corner's pivot is its top-left, hence (340, 660).
  other->transform().SetPosition(corner->transform().position());
  EXPECT_NEAR(other->GetWorldPivot().x, 340, 1e-3f);
  EXPECT_NEAR(other->GetWorldPivot().y, 660, 1e-3f);
}

// Layout remembers what it found above a rectangle; a change above it must be seen whether the
// changed object stands alone (a tree being built) or has children of its own.
TEST_F(UiTest, RectsFollowWhatChangesAboveThem) {
  Canvas* canvasA = MakeCanvas("A");
  Canvas* canvasB = MakeCanvas("B");
  RectTransform* p1 = Box(canvasA->gameObject(), "p1", {-200, 0}, {400, 400});
  RectTransform* p2 = Box(canvasA->gameObject(), "p2", {200, 0}, {200, 200});
  RectTransform* p3 = Box(canvasB->gameObject(), "p3", {200, 0}, {200, 200});
  auto topLeft = [&](GameObject* parent, const char* name, Vec2 size) {
    RectTransform* r = Box(parent, name, {0, 0}, size);
    r->SetLayout({0, 1}, {0, 1}, {0, 1}, size, {0, 0});
    return r;
  };

  // A lone rectangle moved to another parent lands in that parent's corner.
  RectTransform* leaf = topLeft(p1->gameObject(), "leaf", {50, 50});
  ExpectRect(leaf->GetWorldRect(), {140, 760, 50, 50});
  // The layout values are kept through the move, not the place on screen, so the leaf jumps from
  // p1's corner at (140, 760) to p2's at (640, 860).
  leaf->gameObject()->SetParent(p2->gameObject());
  ExpectRect(leaf->GetWorldRect(), {640, 860, 50, 50});

  // A group moved to another canvas takes its children along: they draw on the new canvas.
  RectTransform* group = topLeft(p1->gameObject(), "group", {100, 100});
  Image* inner = ImageBox(group->gameObject(), "inner", {0, 0}, {20, 20});
  // Asking for the rectangle and the canvas before the move gives the layout something to
  // remember; the checks after SetParent fail if a stale answer is returned.
  ExpectRect(inner->rectTransform()->GetWorldRect(), {180, 800, 20, 20});
  EXPECT_EQ(inner->canvas(), canvasA);
  group->gameObject()->SetParent(p3->gameObject());
  EXPECT_EQ(inner->canvas(), canvasB);
  EXPECT_EQ(inner->rectTransform()->canvas(), canvasB);
  ExpectRect(inner->rectTransform()->GetWorldRect(), {680, 900, 20, 20});

  // A rectangle given to a parent that already has children: they are laid out in it.
  GameObject* plain = rt.GetScene().CreateObject("plain", p1->gameObject());
  RectTransform* child = topLeft(plain, "child", {50, 50});
  // The canvas's 1080 by 1920 is centred on the plain object, which sits at p1's centre (340,
  // 960), so the top-left corner is (340 - 540, 960 - 960) = (-200, 0). Once the object has its
  // own rectangle, 100 by 100 by default, the corner becomes (290, 910).
  ExpectRect(child->GetWorldRect(), {-200, 0, 50, 50});  // no rectangle above: the canvas's size
  RectTransform::Ensure(*plain);
  ExpectRect(child->GetWorldRect(), {290, 910, 50, 50});

  // A turn two levels up turns a rectangle already asked for.
  RectTransform* turned = Box(leaf->gameObject(), "turned", {0, 0}, {40, 20});
  const Rect before = turned->GetWorldRect();
  p2->transform().SetLocalRotation(Quat::FromEuler({0, 0, 90}));
  const Rect after = turned->GetWorldRect();
  EXPECT_NEAR(after.width, before.height, 1e-3f);
  EXPECT_NEAR(after.height, before.width, 1e-3f);

  // What a rectangle was laid out in changes above it after it was asked for (the screen's
  // shape, the canvas's reference, a grandparent's size, a parent's anchors): it answers as a
  // rectangle made afresh does.
  RectTransform* full = Box(canvasA->gameObject(), "full", {0, 0}, {0, 0});
  full->SetLayout({0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
  RectTransform* mid = Box(full->gameObject(), "mid", {0, 0}, {0, 0});
  mid->SetLayout({0, 0}, {.5f, 1}, {0, 1}, {-10, -10}, {5, -5});
  auto below = [&](const char* name) {
    RectTransform* r = Box(mid->gameObject(), name, {0, 0}, {0, 0});
    r->SetLayout({0, 0}, {1, .5f}, {.5f, .5f}, {0, 0}, {3, 4});
    return r;
  };
  RectTransform* kept = below("kept");
  // The result is dropped on purpose: the call makes the rectangle remember its layout before the
  // first change.
  kept->GetWorldRect();
  const std::pair<const char*, std::function<void()>> changes[] = {
      {"screen", [&] { Screen::SetSize(1080, 2400); }},
      {"reference", [&] { canvasA->referenceResolution = {720, 1280}; }},
      {"grandparent", [&] { full->SetSizeDelta({-100, -50}); }},
      {"anchors", [&] { mid->SetAnchors({.25f, 0}, {.75f, 1}); }},
  };
  // The changes add up, as none is undone before the next, so their order matters. The fresh
  // rectangle has the same layout and parent and therefore serves as the expected answer for the
  // combined state.
  for (const auto& [what, change] : changes) {
    change();
    SCOPED_TRACE(what);
    const Rect got = kept->GetWorldRect();  // before a new rectangle moves the hierarchy's epoch
    ExpectRect(got, below("fresh")->GetWorldRect());
  }
  Screen::SetSize(1080, 1920);
}

TEST_F(UiTest, SetLayoutIsTheSettersAtOnce) {
  Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* parent = Box(canvas->gameObject(), "parent", {30, -40}, {500, 300});
  struct Case {
    Vec2 anchorMin, anchorMax, pivot, sizeDelta, pos;
  } cases[] = {
      {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {200, 100}, {100, 30}},
      {{0, 1}, {0, 1}, {0, 1}, {50, 50}, {10, -10}},
      {{0, 0}, {1, 1}, {.5f, .5f}, {-20, -20}, {0, 0}},
  };
  for (const Case& c : cases) {
    // Both boxes begin with the same offset and size, which differ from the cases, so a value that
    // SetLayout failed to replace would show up.
    RectTransform* one = Box(parent->gameObject(), "one", {7, 7}, {10, 10});
    one->SetAnchors(c.anchorMin, c.anchorMax);
    one->SetPivot(c.pivot);
    one->SetSizeDelta(c.sizeDelta);
    one->SetAnchoredPosition(c.pos);
    RectTransform* all = Box(parent->gameObject(), "all", {7, 7}, {10, 10});
    all->SetLayout(c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.pos);
    // In the second case the parent's corner is at (320, 850), so both boxes should lie at (330,
    // 860) with size 50 by 50.
    ExpectRect(all->GetWorldRect(), one->GetWorldRect());
    EXPECT_EQ(all->anchoredPosition(), one->anchoredPosition());
    EXPECT_EQ(all->transform().localPosition(), one->transform().localPosition());
  }
}

TEST_F(UiTest, ContainsTakesScreenPixelsOnAnyScreen) {
  Canvas* canvas = MakeCanvas("Canvas");
  RectTransform* r = Box(canvas->gameObject(), "box", {0, 0}, {200, 100});
  EXPECT_TRUE(r->Contains({540, 960}));
  EXPECT_FALSE(r->Contains({540, 1020}));
  // Contains and GetScreenRect work in screen pixels, unlike GetWorldRect. At scale 0.5 the 200 by
  // 100 box covers 100 by 50 pixels around (270, 480), so 49 to the right is inside and 51 is
  // outside.
  Screen::SetSize(540, 960);  // the desktop window: half the reference
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  EXPECT_TRUE(r->Contains({270, 480}));
  EXPECT_TRUE(r->Contains({270 + 49, 480 + 24}));
  EXPECT_FALSE(r->Contains({270 + 51, 480}));
  ExpectRect(r->GetScreenRect(), {220, 455, 100, 50});
}

TEST_F(UiTest, RaycastTopmostFirstAcrossCanvasesAndGroups) {
  Canvas* hud = MakeCanvas("Hud", 0);
  Canvas* popup = MakeCanvas("Popup", 10);
  Canvas* back = MakeCanvas("Back", -5);  // later in the scene, but sorted below
  ImageBox(hud->gameObject(), "hudBack", {0, 0}, {600, 600});
  Image* hudFront = ImageBox(hud->gameObject(), "hudFront", {0, 0}, {200, 200});
  Image* dialog = ImageBox(popup->gameObject(), "dialog", {0, 0}, {300, 300});
  ImageBox(back->gameObject(), "backdrop", {0, 0}, {1080, 1920});
  auto* group = dialog->gameObject()->AddComponent<CanvasGroup>();
  const Vec2 centre{540, 960};
  using Names = std::vector<std::string>;

  EXPECT_EQ(Hits(centre), (Names{"dialog", "hudFront", "hudBack", "backdrop"}));
  // x 790 lies within hudBack, which reaches 840, but beyond dialog at 690 and hudFront at 640.
  EXPECT_EQ(Hits({540 + 250, 960}), (Names{"hudBack", "backdrop"}));

  // A group with alpha 0 lets hits through, while an image whose own colour has alpha 0 still
  // catches them. Invisible blockers rely on that difference.
  struct Case {
    const char* what;
    std::function<void()> change;
    Names expected;
  } cases[] = {
      {"group lets taps through", [&] { group->blocksRaycasts = false; }, {"hudFront", "hudBack", "backdrop"}},
      {"transparent group", [&] { group->alpha = 0; }, {"hudFront", "hudBack", "backdrop"}},
      {"invisible image still catches", [&] { dialog->color.a = 0; }, {"dialog", "hudFront", "hudBack", "backdrop"}},
      {"not a raycast target", [&] { hudFront->raycastTarget = false; }, {"dialog", "hudBack", "backdrop"}},
      {"disabled image", [&] { hudFront->SetEnabled(false); }, {"dialog", "hudBack", "backdrop"}},
      {"inactive object", [&] { hudFront->gameObject()->SetActive(false); }, {"dialog", "hudBack", "backdrop"}},
      {"canvas switched off", [&] { popup->SetEnabled(false); }, {"hudFront", "hudBack", "backdrop"}},
      {"raycaster switched off", [&] { hud->GetComponent<GraphicRaycaster>()->SetEnabled(false); }, {"dialog", "backdrop"}},
      {"orders swapped", [&] { hud->sortingOrder = 20; }, {"hudFront", "hudBack", "dialog", "backdrop"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    EXPECT_EQ(Hits(centre), c.expected);
    // Everything a case may have changed is put back here, whichever case ran. A new case that
    // touches another property needs its own line, or it would leak into the cases after it.
    group->blocksRaycasts = true;
    group->alpha = 1;
    dialog->color.a = 1;
    hudFront->raycastTarget = true;
    hudFront->SetEnabled(true);
    hudFront->gameObject()->SetActive(true);
    popup->SetEnabled(true);
    hud->GetComponent<GraphicRaycaster>()->SetEnabled(true);
    hud->sortingOrder = 0;
  }
}

TEST_F(UiTest, TapsClickTheTopmostWidgetReleasedOnIt) {
  Canvas* canvas = MakeCanvas("Canvas");
  Image* a = ImageBox(canvas->gameObject(), "A", {-200, 0}, {200, 200});
  Image* b = ImageBox(canvas->gameObject(), "B", {200, 0}, {200, 200});
  auto* buttonA = a->gameObject()->AddComponent<Button>();
  auto* buttonB = b->gameObject()->AddComponent<Button>();
  // A label on top of A belongs to the button below it.
  Text* label = Box(a->gameObject(), "label", {0, 0}, {100, 50})->gameObject()->AddComponent<Text>();
  label->text = "Go";
  int clicksA = 0, clicksB = 0;
  buttonA->Bind([&] { ++clicksA; });
  buttonB->Bind([&] { ++clicksB; });
  const Vec2 onA{340, 960}, onB{740, 960};

  // The label covers this point and is hit first, so the click has to find its way up to the
  // button on the parent.
  Tap(onA);
  EXPECT_EQ(clicksA, 1);

  // Pressed on A, released on B: nothing; A shows pressed while held.
  Pointer::Current().QueuePress(onA);
  // Only one frame is run, with no release queued, so the button can be seen while held.
  rt.Tick(1 / 60.f);
  UiInput::Current().Process();
  UiInput::Current().Process();  // a second caller in the same frame changes nothing
  EXPECT_TRUE(buttonA->isPressed());
  Pointer::Current().QueueMove(onB);
  Pointer::Current().QueueRelease(onB);
  for (int i = 0; i < 2; ++i) {
    rt.Tick(1 / 60.f);
    UiInput::Current().Process();
  }
  EXPECT_FALSE(buttonA->isPressed());
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(clicksB, 0);

  // Not interactable, directly or through a group: no click, and B below is not reached.
  buttonA->interactable = false;
  Tap(onA);
  EXPECT_FALSE(buttonA->Press());
  buttonA->interactable = true;
  // The button's own flag is on again by now, so the group alone has to stop the next tap. The
  // count below, still 1, covers both refused taps.
  a->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
  Tap(onA);
  EXPECT_EQ(clicksA, 1);

  // A blocker drawn over B swallows its taps.
  Image* blocker = ImageBox(canvas->gameObject(), "blocker", {0, 0}, {1080, 1920});
  blocker->color.a = 0;
  Tap(onB);
  EXPECT_EQ(clicksB, 0);
  EXPECT_TRUE(UiInput::IsOverUi(onB));
  blocker->raycastTarget = false;
  Tap(onB);
  EXPECT_EQ(clicksB, 1);
  // The buttons cover y 860 to 1060, and the blocker no longer counts, so nothing is under this
  // point.
  EXPECT_FALSE(UiInput::IsOverUi({540, 100}));
}

TEST_F(UiTest, ToggleAndSlider) {
  Canvas* canvas = MakeCanvas("Canvas");
  Image* box = ImageBox(canvas->gameObject(), "toggle", {0, 300}, {100, 100});
  auto* toggle = box->gameObject()->AddComponent<Toggle>();
  Image* check = ImageBox(box->gameObject(), "check", {0, 0}, {50, 50});
  toggle->graphic = check;
  std::vector<bool> seen;
  toggle->Bind([&](bool on) { seen.push_back(on); });
  Tap({540, 660});
  toggle->SetIsOn(false);  // no change, no event
  toggle->SetIsOnWithoutNotify(true);
  // The toggle starts on, so the tap turns it off and gives the only event. The silent change back
  // to on adds none, yet the check graphic still follows it.
  EXPECT_EQ(seen, std::vector<bool>{false});
  EXPECT_TRUE(check->enabled());

  Image* bar = ImageBox(canvas->gameObject(), "slider", {0, -300}, {400, 40});
  auto* slider = bar->gameObject()->AddComponent<Slider>();
  RectTransform* fill = Box(bar->gameObject(), "fill", {0, 0}, {0, 0});
  slider->fillRect = fill;
  slider->SetMinValue(10);
  slider->SetMaxValue(20);
  std::vector<float> values;
  // Bound after the range is set, so the list holds only the changes made from here on.
  slider->Bind([&](float v) { values.push_back(v); });
  // Out of range is clamped to 20, and the listener gets the clamped value.
  slider->SetValue(25);
  EXPECT_FLOAT_EQ(slider->value(), 20);
  // A quarter of the way from 10 to 20 is 12.5, and the fill shows it by moving its right anchor
  // to 0.25.
  slider->SetNormalizedValue(0.25f);
  EXPECT_FLOAT_EQ(slider->value(), 12.5f);
  EXPECT_EQ(fill->anchorMax(), Vec2(0.25f, 1));
  // Dragging along the bar: 3/4 of the way from its left edge at x 340.
  Pointer::Current().QueuePress({640, 1260});
  // The press alone sets the value, with no release: (640 - 340) / 400 = 0.75, which makes 17.5.
  rt.Tick(1 / 60.f);
  UiInput::Current().Process();
  EXPECT_FLOAT_EQ(slider->normalizedValue(), 0.75f);
  EXPECT_EQ(values, (std::vector<float>{20, 12.5f, 17.5f}));
}

TEST(RichText, RunsForSpritesStylesAndMalformedTags) {
  using K = TextRun::Kind;
  const Color red{1, 0, 0, 1};
  auto T = [](std::string s, bool bold = false, std::optional<Color> c = std::nullopt) {
    return TextRun{K::Text, std::move(s), bold, c, -1, ""};
  };
  // A sprite given by name keeps index -1; the parser does not look names or indices up.
  auto S = [](int index, std::string name = "") { return TextRun{K::Sprite, "", false, std::nullopt, index, std::move(name)}; };
  // A rejected tag stays in the text and joins its neighbours in one run. Closing tags are
  // different: a known one with nothing open vanishes, so after the bad colour only the opening
  // tag is shown. In "<3 <<b>>" the stray brackets are text, the inner tag still works, and the
  // final ">" comes out bold.
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  } cases[] = {
      {"<sprite index=0> 1.2K", {S(0), T(" 1.2K")}},
      {"<sprite=3>x", {S(3), T("x")}},
      {"<sprite name=coin>5", {S(-1, "coin"), T("5")}},
      {"<sprite name=\"icon_egg\" tint=1>", {S(-1, "icon_egg")}},
      {"a<b>bold</b>c", {T("a"), T("bold", true), T("c")}},
      {"<color=#ff0000>red</color> plain", {T("red", false, red), T(" plain")}},
      {"</b>no opening", {T("no opening")}},
      // Malformed or unknown: shown as written.
      {"<sprite>", {T("<sprite>")}},
      {"<sprite index=abc>", {T("<sprite index=abc>")}},
      {"<sprite name=>", {T("<sprite name=>")}},
      {"<sprite index=0", {T("<sprite index=0")}},
      {"<color=#zz0000>x</color>", {T("<color=#zz0000>x")}},
      {"<i>hi</i>", {T("<i>hi</i>")}},
      {"1 < 2 <b>x</b>", {T("1 < 2 "), T("x", true)}},
      {"<3 <<b>>", {T("<3 <"), T(">", true)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseRichText(c.text), c.runs);
  }
}

TEST_F(UiTest, TextResolvesSpriteIndicesAndCanBePlain) {
  Canvas* canvas = MakeCanvas("Canvas");
  Text* t = Box(canvas->gameObject(), "t", {0, 0}, {100, 100})->gameObject()->AddComponent<Text>();
  t->spriteAsset = {"coin"};
  t->text = "<sprite index=0>120 <sprite index=4>";
  // ASSERT stops the test here if the count is wrong, since the lines below index up to run 2. The
  // runs are sprite, "120 " and sprite.
  ASSERT_EQ(t->Runs().size(), 3u);
  EXPECT_EQ(t->Runs()[0].spriteName, "coin");
  EXPECT_EQ(t->Runs()[2].spriteName, "");  // out of the sheet: drawn as nothing
  // Sprites contribute nothing to the plain text, whether they were found in the sheet or not.
  EXPECT_EQ(t->PlainText(), "120 ");
  t->richText = false;
  EXPECT_EQ(t->PlainText(), "<sprite index=0>120 <sprite index=4>");
}

}  // namespace
}  // namespace engine
