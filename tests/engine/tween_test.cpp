/*
 * Drives the tween engine through a real Runtime in fixed time steps and compares what lands on
 * the objects with worked numbers. A test makes objects in the fixture's scene, starts tweens or
 * sequences on them and then calls Tick; tweens advance during Tick, so the size and number of
 * steps decide which moment is sampled. Callbacks write into locals captured by reference, which
 * have to live as long as the tween can run. The easing tests need no Runtime and call the curves
 * directly.
 */
#include "engine/tween.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/easing.h"
#include "engine/motion.h"
#include "engine/runtime.h"
#include "engine/time.h"

namespace engine {
namespace {

// ---- easing -------------------------------------------------------------------------------

struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

TEST(Easing, SampleValuesOfTheCurvesTheGameUses) {
  // OutQuad is 1 - (1 - t)^2, so 0.25 gives 1 - 0.5625 = 0.4375, and Default gives the same values
  // at the points sampled. OutBack passes 1 and InBack dips below 0 on the way, so a result is not
  // bound to the range 0 to 1.
  const EaseCase cases[] = {
      {Ease::Default, 0.25f, 0.4375f},   {Ease::Default, 0.5f, 0.75f},
      {Ease::OutQuad, 0.5f, 0.75f},      {Ease::Linear, 0.3f, 0.3f},
      {Ease::InOutCirc, 0.25f, 0.0669873f}, {Ease::InOutCirc, 0.5f, 0.5f},
      {Ease::InOutCirc, 0.75f, 0.9330127f}, {Ease::InOutQuart, 0.25f, 0.03125f},
      {Ease::InOutQuart, 0.75f, 0.96875f},  {Ease::OutBack, 0.5f, 1.0876975f},
      {Ease::OutBounce, 0.2f, 0.3025f},     {Ease::OutBounce, 0.5f, 0.765625f},
      {Ease::OutBounce, 0.9f, 0.988125f},   {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InOutQuad, 0.75f, 0.875f},     {Ease::InBack, 0.5f, -0.0876975f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(Evaluate(c.ease, c.t), c.expected, 1e-5f)
        << EaseName(c.ease) << " at " << c.t;
}

TEST(Easing, EveryCurveStartsAtZeroEndsAtOneAndIsNamed) {
  // Walks the enum by number, so Default has to stay first and InOutBounce last with no gaps
  // between; a curve added after InOutBounce would not be visited.
  for (int i = static_cast<int>(Ease::Default); i <= static_cast<int>(Ease::InOutBounce); ++i) {
    Ease e = static_cast<Ease>(i);
    EXPECT_EQ(Evaluate(e, 0), 0.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 1), 1.0f) << EaseName(e);
    // Time outside 0 to 1 is held at the nearer end, even for curves that overshoot in between.
    EXPECT_EQ(Evaluate(e, -0.5f), 0.0f) << EaseName(e);
    EXPECT_EQ(Evaluate(e, 1.5f), 1.0f) << EaseName(e);
    EXPECT_EQ(EaseFromName(EaseName(e)), e);
  }
  EXPECT_FALSE(EaseFromName("OutWobble").has_value());
}

// ---- tweens -------------------------------------------------------------------------------

class TweenTest : public ::testing::Test {
 protected:
  TweenTest() : rt_({nullptr, ::testing::TempDir() + "/tween", 1}) {}

  GameObject* Make(const char* name) { return rt_.GetScene().CreateObject(name); }
  // Runs the given number of steps of dt seconds. 0.25 has an exact binary form, so four default
  // steps add up to exactly 1 and a 1 s tween ends on the fourth, not one step late.
  void Tick(float dt = 0.25f, int frames = 1) {
    for (int i = 0; i < frames; ++i) rt_.Tick(dt);
  }

  Runtime rt_;
};

struct MoveCase {
  Ease ease;
  std::vector<float> xAfterEachQuarter;  // 10 units over 1 s, sampled every 0.25 s
};

TEST_F(TweenTest, MoveFollowsItsEaseAndEndsExactlyWithOneCompletion) {
  // The samples are 10 times the eased fraction: Default at 0.25 s gives 10 * 0.4375 = 4.375, and
  // at 0.5 s 10 * 0.75 = 7.5.
  const MoveCase cases[] = {
      {Ease::Linear, {2.5f, 5.0f, 7.5f, 10.0f}},
      {Ease::Default, {4.375f, 7.5f, 9.375f, 10.0f}},
      {Ease::InOutQuad, {1.25f, 5.0f, 8.75f, 10.0f}},
  };
  for (const auto& c : cases) {
    GameObject* go = Make("Mover");
    int completed = 0;
    tween::Move(go->transform(), {10, 0, 0}, 1).SetEase(c.ease).OnComplete([&] { ++completed; });
    for (size_t i = 0; i < c.xAfterEachQuarter.size(); ++i) {
      Tick();
      EXPECT_NEAR(go->transform().position().x, c.xAfterEachQuarter[i], 1e-5f)
          << EaseName(c.ease) << " frame " << i;
    }
    EXPECT_EQ(go->transform().position(), Vec3(10, 0, 0));
    Tick(0.25f, 3);
    EXPECT_EQ(completed, 1) << EaseName(c.ease);
    EXPECT_EQ(tween::ActiveCount(), 0u);
  }
}

TEST_F(TweenTest, EndValueIsExactAtOddFrameTimes) {
  GameObject* go = Make("Odd");
  go->transform().SetLocalPosition({0.1f, 0, 0});
  // Start, end and overshooting ease are chosen to invite rounding: start plus distance in floats
  // need not give 0.3f, so the exact check below needs the end value itself to be written.
  auto t = tween::MoveLocalX(go->transform(), 0.3f, 0.3f).SetEase(Ease::OutBack);
  // 17 steps make about 0.283 s, short of 0.3; two more make about 0.317 and pass the end without
  // landing on it.
  Tick(1 / 60.f, 17);
  EXPECT_TRUE(t.IsActive());
  Tick(1 / 60.f, 2);
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(t.IsComplete());
  EXPECT_EQ(go->transform().localPosition().x, 0.3f);
}

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEnds) {
  GameObject* go = Make("Late");
  tween::MoveX(go->transform(), 10, 1).SetEase(Ease::Linear).SetDelay(0.5f);
  Tick();
  EXPECT_EQ(go->transform().position().x, 0);
  go->transform().SetPosition({4, 0, 0});  // moved by someone else before the tween starts
  Tick(0.25f, 2);                           // 0.25 s into the tween
  // A quarter of the way from 4 to 10 is 4 + 6 * 0.25 = 5.5. A start read when the tween was made
  // would be 0 and give 2.5.
  EXPECT_NEAR(go->transform().position().x, 4 + 6 * 0.25f, 1e-5f);
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
  GameObject* go = Make("Float");
  go->transform().SetLocalPosition({0, 2, 0});
  // SetRelative makes 0.3 a distance, so y ends at 2 + 0.3; without it the object would sink to
  // 0.3.
  tween::MoveLocalY(go->transform(), 0.3f, 0.6f).SetRelative();
  Tick(0.3f, 2);
  EXPECT_FLOAT_EQ(go->transform().localPosition().y, 2.3f);
}

struct LoopCase {
  tween::LoopType type;
  int loops;
  std::vector<float> samples;  // 0 -> 1 over 1 s, sampled every 0.25 s
};

TEST_F(TweenTest, LoopsRestartOrGoBackAndForth) {
  using tween::LoopType;
  // A step that lands on the seam between passes shows the start of the next pass. For Restart
  // that is 0, so 1 appears only after the last pass. For Yoyo the next pass starts where the
  // previous one ended, so 1 shows at the turn, and an even count finishes at 0 instead of the end
  // value.
  const LoopCase cases[] = {
      {LoopType::Restart, 3, {.25f, .5f, .75f, 0, .25f, .5f, .75f, 0, .25f, .5f, .75f, 1}},
      {LoopType::Yoyo, 3, {.25f, .5f, .75f, 1, .75f, .5f, .25f, 0, .25f, .5f, .75f, 1}},
      {LoopType::Yoyo, 2, {.25f, .5f, .75f, 1, .75f, .5f, .25f, 0}},
  };
  for (const auto& c : cases) {
    GameObject* go = Make("Looper");
    int completed = 0;
    tween::MoveLocalX(go->transform(), 1, 1)
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnComplete([&] { ++completed; });
    for (size_t i = 0; i < c.samples.size(); ++i) {
      Tick();
      EXPECT_NEAR(go->transform().localPosition().x, c.samples[i], 1e-5f)
          << "loops " << c.loops << " frame " << i;
      EXPECT_EQ(completed, i + 1 == c.samples.size() ? 1 : 0) << "frame " << i;
    }
    Tick(0.25f, 4);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(go->transform().localPosition().x, c.samples.back());
  }
}

TEST_F(TweenTest, EndlessYoyoKeepsGoingUntilKilled) {
  GameObject* go = Make("Car");
  auto t = tween::ScaleY(go->transform(), 0.95f, 0.2f).SetLoops(-1, tween::LoopType::Yoyo);
  // Fifty passes of 0.2 s end at 10 s back at scale 1, and the last 0.1 s leads half way towards
  // 0.95. The bounds below are strict, so a sample taken at a turn would fail one of them.
  Tick(0.1f, 101);  // 10.1 s: fifty passes and a half
  EXPECT_TRUE(t.IsActive());
  float y = go->transform().localScale().y;
  EXPECT_GT(y, 0.95f);
  EXPECT_LT(y, 1.0f);
  // Killing by the object also finds a tween made on its transform, and the scale stays where it
  // was.
  tween::Kill(go);
  EXPECT_FALSE(t.IsActive());
  Tick();
  EXPECT_EQ(go->transform().localScale().y, y);
}

TEST_F(TweenTest, KillByTargetAndKillAllStopWithoutCompletion) {
  GameObject* a = Make("A");
  GameObject* b = Make("B");
  int aDone = 0, bDone = 0;
  tween::MoveX(a->transform(), 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++aDone; });
  tween::MoveX(b->transform(), 10, 1).SetEase(Ease::Linear).OnComplete([&] { ++bDone; });
  Tick();
  EXPECT_TRUE(tween::IsTweening(&a->transform()));
  EXPECT_EQ(tween::Kill(&a->transform()), 1);
  EXPECT_FALSE(tween::IsTweening(&a->transform()));
  Tick(0.25f, 4);
  EXPECT_EQ(a->transform().position().x, 2.5f);  // stays where it was stopped
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(bDone, 1);

  tween::MoveX(a->transform(), 0, 1).OnComplete([&] { ++aDone; });
  tween::MoveX(b->transform(), 0, 1).OnComplete([&] { ++bDone; });
  auto seq = tween::NewSequence();
  seq.Append(tween::MoveY(b->transform(), 5, 1));
  // A tween inside a sequence is not counted by itself: the two moves and the sequence make 3.
  EXPECT_EQ(tween::ActiveCount(), 3u);
  Tick();
  EXPECT_EQ(tween::KillAll(), 3);
  Tick(0.25f, 8);
  EXPECT_EQ(aDone, 0);
  EXPECT_EQ(bDone, 1);
  EXPECT_EQ(tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
  GameObject* go = Make("Jump");
  int done = 0;
  tween::MoveX(go->transform(), 8, 1).OnComplete([&] { ++done; });
  Tick();
  // With true the target takes its end value and OnComplete runs within Kill itself, as both are
  // checked before the next Tick.
  tween::Kill(&go->transform(), true);
  EXPECT_EQ(go->transform().position().x, 8);
  EXPECT_EQ(done, 1);
  Tick();
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweens) {
  GameObject* go = Make("Ping");
  GameObject* other = Make("Other");
  int updates = 0;
  // An update callback that stops everything, itself included.
  tween::MoveX(other->transform(), 10, 1).OnUpdate([&] {
    ++updates;
    tween::KillAll();
  });
  Tick();
  Tick();
  EXPECT_EQ(updates, 1);

  // A tween made in a completion callback starts with the next update.
  tween::MoveLocalY(go->transform(), 50, 0.5f)
      .SetEase(Ease::OutBounce)
      .OnComplete([&] {
        tween::Kill(&go->transform());  // the finished tween itself: harmless
        tween::MoveLocalY(go->transform(), 0, 1).SetEase(Ease::Linear);
      });
  Tick(0.25f, 2);
  // Still 50 on the step that completes the move, because the tween made in the callback has not
  // advanced yet. One step later it is a quarter of the way from 50 to 0, at 37.5.
  EXPECT_EQ(go->transform().localPosition().y, 50);
  Tick();
  EXPECT_FLOAT_EQ(go->transform().localPosition().y, 37.5f);
  Tick(0.25f, 3);
  EXPECT_EQ(go->transform().localPosition().y, 0);
  EXPECT_EQ(tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, TweenOfADestroyedObjectIsDroppedSilently) {
  GameObject* go = Make("Doomed");
  GameObject* keep = Make("Keeper");
  int done = 0;
  auto lone = tween::Move(go->transform(), {5, 5, 5}, 1).OnComplete([&] { ++done; });
  auto seq = tween::NewSequence();
  seq.Append(tween::Scale(go->transform(), 2, 0.5f))
      .Append(tween::MoveX(keep->transform(), 3, 0.5f))
      .OnComplete([&] { ++done; });
  Tick();
  rt_.GetScene().Destroy(go);
  Tick(0.25f, 8);
  EXPECT_FALSE(lone.IsActive());
  EXPECT_FALSE(lone.IsComplete());
  EXPECT_EQ(keep->transform().position().x, 3);  // the rest of the sequence carried on
  // The single completion is the sequence's; the lone tween counts into the same variable and its
  // callback must not run.
  EXPECT_EQ(done, 1);
  EXPECT_EQ(tween::ActiveCount(), 0u);
}

TEST_F(TweenTest, SequencePlacesAppendJoinIntervalAndCallbacks) {
  GameObject* a = Make("A");
  GameObject* b = Make("B");
  int called = 0, done = 0;
  float bAtCallback = -1;
  auto first = tween::MoveX(a->transform(), 1, 1).SetEase(Ease::Linear);
  auto seq = tween::NewSequence();
  // Append places a piece at the current end, Join beside the piece appended before it, and Insert
  // at a given time. That puts A's first move and B's x at 0 to 1 s, B's y at 0.5 to 1 s, A's
  // second move at 1 to 2 s, and the callback at 2.5 s after the gap.
  seq.Append(first)
      .Join(tween::MoveX(b->transform(), 2, 1).SetEase(Ease::Linear))
      .Append(tween::MoveX(a->transform(), 3, 1).SetEase(Ease::Linear))
      .Insert(0.5f, tween::MoveY(b->transform(), 1, 0.5f).SetEase(Ease::Linear))
      .AppendInterval(0.5f)
      .AppendCallback([&] {
        ++called;
        bAtCallback = b->transform().position().x;
      })
      .OnComplete([&] { ++done; });
  EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);

  struct Sample {
    float ax, bx, by;
  };
  // A's second move starts from the 1 that the first one reached, so at 1.25 s it stands at 1 + 2
  // * 0.25 = 1.5.
  const Sample samples[] = {{.25f, .5f, 0}, {.5f, 1, 0},  {.75f, 1.5f, .5f}, {1, 2, 1},
                            {1.5f, 2, 1},   {2, 2, 1},    {2.5f, 2, 1},      {3, 2, 1}};
  for (size_t i = 0; i < std::size(samples); ++i) {
    Tick();
    EXPECT_NEAR(a->transform().position().x, samples[i].ax, 1e-5f) << "frame " << i;
    EXPECT_NEAR(b->transform().position().x, samples[i].bx, 1e-5f) << "frame " << i;
    EXPECT_NEAR(b->transform().position().y, samples[i].by, 1e-5f) << "frame " << i;
  }
  EXPECT_EQ(called, 0);
  Tick(0.25f, 2);  // 2.5 s: the callback after the interval, then the end
  EXPECT_EQ(called, 1);
  EXPECT_EQ(bAtCallback, 2);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(first.IsActive());  // pieces end with their sequence
  Tick(0.25f, 4);
  EXPECT_EQ(called, 1);
  EXPECT_EQ(done, 1);
}

TEST_F(TweenTest, RestartingSequenceJumpsBackToTheFirstPoint) {
  // A pointer touring three points, 0.5 s per move, for ever.
  GameObject* arrow = Make("Arrow");
  arrow->transform().SetPosition({0, 0, 0});
  auto seq = tween::NewSequence();
  seq.Append(tween::Move(arrow->transform(), {1, 0, 0}, 0.5f).SetEase(Ease::Linear))
      .Append(tween::Move(arrow->transform(), {1, 1, 0}, 0.5f).SetEase(Ease::Linear))
      .SetLoops(-1);
  // The fourth step lands on the seam at 1 s and shows the first point, not (1, 1). Later passes
  // have to start from the recorded (0, 0), not from where the arrow was left.
  const Vec3 expected[] = {{0.5f, 0, 0}, {1, 0, 0}, {1, 0.5f, 0}, {0, 0, 0},
                           {0.5f, 0, 0}, {1, 0, 0}, {1, 0.5f, 0}, {0, 0, 0}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    Tick();
    Vec3 p = arrow->transform().position();
    EXPECT_NEAR(p.x, expected[i].x, 1e-5f) << "frame " << i;
    EXPECT_NEAR(p.y, expected[i].y, 1e-5f) << "frame " << i;
  }
  EXPECT_TRUE(seq.IsActive());
}

TEST_F(TweenTest, YoyoSequencePlaysBackwardsWithoutRepeatingCallbacks) {
  GameObject* go = Make("Back");
  int called = 0;
  auto seq = tween::NewSequence();
  seq.Append(tween::MoveX(go->transform(), 1, 0.5f).SetEase(Ease::Linear))
      .AppendCallback([&] { ++called; })
      .Append(tween::MoveX(go->transform(), 2, 0.5f).SetEase(Ease::Linear))
      .SetLoops(2, tween::LoopType::Yoyo);
  // The callback's place at 0.5 s is passed forwards on the second step and backwards on the
  // sixth; only the forward pass calls it.
  const float expected[] = {0.5f, 1, 1.5f, 2, 1.5f, 1, 0.5f, 0};
  for (size_t i = 0; i < std::size(expected); ++i) {
    Tick();
    EXPECT_NEAR(go->transform().position().x, expected[i], 1e-5f) << "frame " << i;
  }
  EXPECT_EQ(called, 1);
  EXPECT_FALSE(seq.IsActive());
}

TEST_F(TweenTest, GenericValuesAndUnscaledTime) {
  float alpha = 1;
  Vec2 anchored{0, 0};
  Color color = Color::White();
  tween::Fade(*Make("Alpha"), [&] { return alpha; }, [&](float a) { alpha = a; }, 0, 1)
      .SetEase(Ease::Linear);
  tween::MoveAnchored(*Make("Anchored"), [&] { return anchored; }, [&](Vec2 v) { anchored = v; },
                      Vec2{0, -100}, 1)
      .SetEase(Ease::Linear)
      .SetUnscaledTime();
  tween::To(*Make("Color"), [&] { return color; }, [&](Color c) { color = c; }, Color::Clear(), 1)
      .SetEase(Ease::Linear);
  Time::timeScale = 0.5f;
  Tick(0.5f);
  EXPECT_FLOAT_EQ(alpha, 0.75f);        // game time: 0.25 s
  EXPECT_FLOAT_EQ(anchored.y, -50.0f);  // real time: 0.5 s
  EXPECT_FLOAT_EQ(color.a, 0.75f);
  // At zero scale game time stands still, while the unscaled tween gets its second 0.5 s and
  // finishes.
  Time::timeScale = 0;
  Tick(0.5f);
  EXPECT_FLOAT_EQ(alpha, 0.75f);
  EXPECT_EQ(anchored.y, -100.0f);
}

TEST_F(TweenTest, ShakeStaysNearAndEndsWhereItStarted) {
  GameObject* go = Make("Price");
  go->transform().SetLocalPosition({3, 4, 0});
  tween::Shake(go->transform(), 1, {0.25f, 0, 0}, 10, 90, true);
  bool moved = false;
  // 59 steps stay just inside the 1 s shake, so the samples are taken while it runs; the two steps
  // after the loop carry it past the end.
  for (int i = 0; i < 59; ++i) {
    Tick(1 / 60.f);
    Vec3 p = go->transform().localPosition();
    // Keeps a shake that does nothing from passing the distance check below.
    moved = moved || p.x != 3;
    EXPECT_LE(std::abs(p.x - 3), 0.25f + 1e-5f);
    EXPECT_EQ(p.y, 4);
  }
  EXPECT_TRUE(moved);
  Tick(1 / 60.f, 2);
  EXPECT_EQ(go->transform().localPosition(), Vec3(3, 4, 0));
}

TEST(TweenRuntime, EachRuntimeStartsWithNoTweens) {
  float v = 0;
  {
    // The inner block destroys this Runtime while its 10 s tween is under way. The value lives
    // outside the block, so a tween that survived would still move it and be caught by the last
    // check.
    Runtime first({nullptr, ::testing::TempDir() + "/tween-a", 1});
    tween::To(*first.GetScene().CreateObject("V"), [&] { return v; }, [&](float x) { v = x; }, 1.0f, 10);
    first.Tick(0.1f);
    EXPECT_EQ(tween::ActiveCount(), 1u);
  }
  Runtime second({nullptr, ::testing::TempDir() + "/tween-b", 1});
  EXPECT_EQ(tween::ActiveCount(), 0u);
  float before = v;
  second.Tick(0.1f);
  EXPECT_EQ(v, before);
}

// Reduced motion: a shake stands still (its callback still comes), an endless bounce does not
// play, a bouncing or overshooting ease arrives without overshoot; plain moves and finite loops
// are untouched.
TEST_F(TweenTest, ReducedMotionStillsShakesBouncesAndOvershoots) {
  motion::SetReduced(true);
  GameObject* shaken = Make("Shaken");
  bool shook = false;
  tween::Shake(shaken->transform(), 1, {0.5f, 0, 0}, 10, 90, true).OnComplete([&] { shook = true; });
  GameObject* bouncer = Make("Bouncer");
  auto bounce = tween::MoveLocalY(bouncer->transform(), 0.3f, 0.6f).SetRelative().SetLoops(-1, tween::LoopType::Yoyo);
  GameObject* mover = Make("Mover");
  tween::MoveLocalX(mover->transform(), 10, 1).SetEase(Ease::OutBack);
  GameObject* looper = Make("Looper");
  tween::MoveLocalX(looper->transform(), 4, 0.5f).SetLoops(2, tween::LoopType::Yoyo);
  float maxShake = 0, maxMove = 0;
  // Eight steps of 0.125 s make exactly 1 s, enough for the shake, the move and the looper's two
  // passes of 0.5 s.
  for (int i = 0; i < 8; ++i) {
    Tick(0.125f);
    maxShake = std::max(maxShake, std::abs(shaken->transform().localPosition().x));
    // OutBack rests at 10 either way, so an overshoot could only be seen in the largest value
    // along the way.
    maxMove = std::max(maxMove, mover->transform().localPosition().x);
    EXPECT_EQ(bouncer->transform().localPosition().y, 0) << "frame " << i;
  }
  EXPECT_EQ(maxShake, 0);
  EXPECT_TRUE(shook);
  EXPECT_FALSE(bounce.IsActive());
  EXPECT_LE(maxMove, 10.0f) << "no overshoot";
  EXPECT_FLOAT_EQ(mover->transform().localPosition().x, 10);
  EXPECT_FLOAT_EQ(looper->transform().localPosition().x, 0) << "a finite loop plays out";

  motion::SetReduced(false);
  // With the setting off the same bounce plays; 0.3 s is the middle of its first pass, so y is
  // above 0.
  auto again = tween::MoveLocalY(bouncer->transform(), 0.3f, 0.6f).SetRelative().SetLoops(-1, tween::LoopType::Yoyo);
  Tick(0.3f);
  EXPECT_TRUE(again.IsActive());
  EXPECT_GT(bouncer->transform().localPosition().y, 0);
}

}  // namespace
}  // namespace engine
