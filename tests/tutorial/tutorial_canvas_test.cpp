/*
 * Checks how the tutorial's speech bubble and pointer are placed, animated and made to catch taps,
 * on a booted game with simulated frames. The tests call FadeIn, FadeOut, SetPointer and
 * RemovePointer themselves, let frames pass with Tick, then read back positions, scales and flags.
 * Timing expectations rest on the fixture's frame of 1/60 s, so 60 ticks are one second of
 * animation. The canvas, the camera and the bubble exist only after SetUp has booted the game.
 */
#include "tutorial/tutorial_canvas.h"

#include <gtest/gtest.h>

#include "engine/animation.h"
#include "engine/tween.h"
#include "tests/tutorial/tutorial_fixture.h"
#include "tutorial/tutorial_button.h"
#include "tutorial/tutorial_pointer.h"
#include "tutorial/tutorial_speech_bubble.h"
#include "tutorial/tutorial_step_template.h"

namespace Tillwright::Tutorial {
namespace {

using engine::Vec2;
using engine::Vec3;

class TutorialCanvasTest : public tw_test::TutorialFixture {
 protected:
  void SetUp() override {
    TutorialFixture::SetUp();
    // One tutorial whose step waits for a trigger that never comes: the canvas is on show and
    // the test drives bubble and pointer itself.
    tutorialsJson = R"({"tutorials": [{"TutorialId": 0, "TutorialState": "Field", "AllowSave": false,
        "TutorialSteps": [{"StepId": 1, "DisplayText": false, "DisplayPointer": false}]}]})";
    // Boot parses tutorialsJson, so the text has to be set before this call. Boot also fills in
    // canvas, which the bubble lookup below needs.
    Boot();
    ShowField();
    bubble = canvas->TutorialSpeechBubble();
  }
  TutorialPointer* Pointer() const { return canvas->ActivePointer(); }
  Vec2 Anchored(TutorialPointer* p) const { return engine::RectTransform::Ensure(*p->gameObject())->anchoredPosition(); }
  static void ExpectNear(Vec2 a, Vec2 b, float tolerance = 1.0f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
  }

  TutorialSpeechBubble* bubble = nullptr;
};

TEST_F(TutorialCanvasTest, BubbleStandsAtTheTopMiddleOrBottomThirdOfTheCanvas) {
  // Offsets are measured from the middle of the canvas: a height of 1920 would give 640, 0 and
  // -640.
  const float h = canvas->RectCanvas()->size().y;
  const std::pair<SpeechBubblePosition, float> cases[] = {
      {SpeechBubblePosition::Top, h / 3}, {SpeechBubblePosition::Middle, 0}, {SpeechBubblePosition::Down, -h / 3}};
  for (auto [position, y] : cases) {
    TutorialStepTemplate step;
    step.SpeechBubblePosition = position;
    bubble->FadeIn(step);
    // Read without a tick in between, so FadeIn has to place the container at once and not as part
    // of the pop-in.
    ExpectNear(bubble->containerRect->anchoredPosition(), {0, y});
  }
  // Half a second, by which time both the bubble and the character image must have reached full
  // scale.
  Tick(30);
  EXPECT_NEAR(bubble->speechBubbleRect->transform().localScale().x, 1, 1e-4);
  EXPECT_NEAR(bubble->characterImageRect->transform().localScale().x, 1, 1e-4);
  bubble->FadeOut();
  Tick(30);
  EXPECT_FALSE(bubble->IsShown());
  EXPECT_NEAR(bubble->speechBubbleRect->transform().localScale().x, 0, 1e-4);
}

TEST_F(TutorialCanvasTest, FadeOutOfABubbleNeverShownDoesNothingAndAPopInOfThisFrameStops) {
  bubble->FadeOut();
  EXPECT_FALSE(bubble->animation->IsPlaying());
  EXPECT_FALSE(bubble->characterAnimation->IsPlaying());

  TutorialStepTemplate step;
  bubble->FadeIn(step);
  // No frame runs between the two calls. A pop-in left running would bring the scale up to 1 in
  // the ticks below, where 0 is expected.
  bubble->FadeOut();  // the next step wants no text, in the same frame
  Tick(30);
  EXPECT_NEAR(bubble->speechBubbleRect->transform().localScale().x, 0, 1e-4);
}

TEST_F(TutorialCanvasTest, BubbleThatIsTheClickableObjectCatchesEveryTap) {
  TutorialStepTemplate step;
  bubble->FadeIn(step);
  EXPECT_FALSE(bubble->clickerLayer->raycastTarget) << "taps go through to the game";
  // A TutorialButton on the bubble's own object marks the bubble as the thing to tap. FadeIn is
  // then called again, so the check covers a bubble that is shown while it already carries the
  // button.
  bubble->gameObject()->AddComponent<TutorialButton>()->Init(step);
  bubble->FadeIn(step);
  EXPECT_TRUE(bubble->clickerLayer->raycastTarget);
  bubble->FadeOut();
  EXPECT_FALSE(bubble->clickerLayer->raycastTarget);
}

TEST_F(TutorialCanvasTest, SingleScreenTargetGetsTheOffsetAndBouncesOneSecondEachWay) {
  engine::GameObject* button = HudButton("BuyButton", {200, -500});
  canvas->SetPointer({button});
  TutorialPointer* p = Pointer();
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->IsWorldSpace()) << "an interface control";
  Vec3 target = button->transform().position();
  Vec3 at = p->transform().position();
  // Compared before any tick, so this is the start of the bounce, with no movement mixed in.
  ExpectNear({at.x, at.y}, Vec2{target.x, target.y} + p->offset);
  Vec2 start = Anchored(p);
  // 60 frames of 1/60 s make one second: the pointer is then 100 units lower, and after 60 more it
  // is back at the start.
  Tick(60);
  ExpectNear(Anchored(p), start - Vec2{0, 100}, 2);
  Tick(60);
  ExpectNear(Anchored(p), start, 2);
}

TEST_F(TutorialCanvasTest, ThreeWorldTargetsAreVisitedInTurnAndTheTourStartsAgain) {
  engine::GameObject* a = WorldThing("A", {-2, 0, 0});
  engine::GameObject* b = WorldThing("B", {0, 0, 2});
  engine::GameObject* c = WorldThing("C", {2, 0, -1});
  canvas->SetPointer({a, b, c});
  TutorialPointer* p = Pointer();
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(p->IsWorldSpace());
  ASSERT_EQ(p->ViewPortPositions().size(), 3u);
  const auto pos = p->ViewPortPositions();
  // The canvas position of each target from its viewport position.
  Vec3 v = camera->WorldToViewportPoint(b->transform().position());
  Vec2 size = canvas->RectCanvas()->size();
  // Viewport coordinates run from 0 to 1, canvas positions from the centre. On a canvas 1000 wide,
  // v.x = 0.75 gives 750 - 500 = 250.
  ExpectNear(pos[1], {size.x * v.x - size.x / 2, size.y * v.y - size.y / 2});

  ExpectNear(Anchored(p), pos[0]);
  Tick(39);  // 2/3 s per leg: one frame before the end of the first
  ExpectNear(Anchored(p), pos[1], 25);
  // 79 ticks in all, one short of the 80 that two legs take. The tolerance of 25 covers the
  // distance still to go in that last frame.
  Tick(40);
  ExpectNear(Anchored(p), pos[2], 25);
  // Tick 81 is just past the end of the second leg. Being near the first target already means the
  // pointer jumps back and does not travel a third leg.
  Tick(2);
  ExpectNear(Anchored(p), pos[0], 40);  // the tour starts again at the first target
}

// A request made while a pointer is active changes neither the pointer nor its target.
// RemovePointer has to come first for a new target to be taken.
TEST_F(TutorialCanvasTest, SecondPointerRequestKeepsTheFirst) {
  engine::GameObject* first = HudButton("First", {0, 0});
  engine::GameObject* second = HudButton("Second", {300, 300});
  canvas->SetPointer({first});
  TutorialPointer* p = Pointer();
  canvas->SetPointer({second});
  EXPECT_EQ(Pointer(), p);
  ASSERT_EQ(p->Targets().size(), 1u);
  EXPECT_EQ(p->Targets().front().Get(), first);

  canvas->RemovePointer();
  canvas->SetPointer({second});
  ASSERT_NE(Pointer(), nullptr);
  EXPECT_EQ(Pointer()->Targets().front().Get(), second) << "a new pointer after the first was removed";
}

TEST_F(TutorialCanvasTest, MovingTheCameraHidesAWorldPointerUntilTheFingerIsLifted) {
  engine::GameObject* a = WorldThing("A", {-2, 0, 0});
  canvas->SetPointer({a});
  TutorialPointer* p = Pointer();
  ASSERT_TRUE(p->IsWorldSpace());
  // Something else of the game is animating meanwhile.
  engine::GameObject* other = rt->GetScene().CreateObject("Other");
  auto unrelated = engine::tween::MoveX(other->transform(), 10, 5);
  Tick();

  engine::Pointer::Current().QueuePress({540, 1500});
  Tick();
  // The camera moves while the press is still held, as no release has been queued yet. That is
  // what makes the input manager report a camera movement.
  camera->transform().SetPosition({3, 20, 0});
  Tick(2);
  EXPECT_TRUE(inputManager->CameraStartedMoving());
  EXPECT_FALSE(p->IsVisible());
  EXPECT_FALSE(p->pointerImage->enabled());
  EXPECT_FALSE(engine::tween::IsTweening(&p->transform())) << "the bounce stops";
  EXPECT_TRUE(unrelated.IsActive()) << "the rest of the game keeps its tweens";

  // Taken while the pointer is hidden, so it still holds the position computed for the old camera
  // place. The comparison after the release depends on that.
  Vec2 before = p->ViewPortPositions().front();
  engine::Pointer::Current().QueueRelease();
  Tick(3);
  EXPECT_TRUE(p->IsVisible());
  EXPECT_TRUE(p->pointerImage->enabled());
  Vec2 after = p->ViewPortPositions().front();
  // The camera went 3 units to the right, so the target appears further left. The view is 10 units
  // high (orthographicSize 5), so on a canvas 1920 high the shift would be 576, well over 100.
  EXPECT_LT(after.x, before.x - 100) << "placed where the moved camera shows the target";
  EXPECT_TRUE(engine::tween::IsTweening(&p->transform()));
}

}  // namespace
}  // namespace Tillwright::Tutorial
