/*
 * Drives the bird and leaf effects through an engine runtime at sixty ticks a second and checks
 * when objects appear, how they move and when they are gone. The fixture registers the templates
 * first, because the controllers spawn from them by name. Results are read from the scene itself:
 * spawned objects are children of the object that carries their controller, and an engine::Ref
 * that turns empty marks a destroyed one.
 */
#include "presentation/mood.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "presentation/presentation_scene.h"

namespace Mood {
namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kDt = 1 / 60.f;

class MoodTest : public ::testing::Test {
 protected:
  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/mood", 3}};

  void SetUp() override { Tillwright::Presentation::RegisterMoodTemplates(rt.GetScene()); }
  GameObject* Spot(const char* name, Vec3 at) {
    GameObject* go = rt.GetScene().CreateObject(name);
    go->transform().SetPosition(at);
    return go;
  }
  // The path runs 4 along z as well as 20 along x, so the heading check can tell a bird facing its
  // target from one that merely faces along x.
  BirdController* Birds(float timerDuration, float flight) {
    auto* birds = rt.GetScene().CreateObject("Birds")->AddComponent<BirdController>();
    birds->TimerDuration = timerDuration;
    birds->BirdMovementDatas.push_back(
        {Spot("From", {-10, 5, 0}), Spot("To", {10, 5, 4}), flight, Tillwright::Presentation::kBirdTemplate});
    return birds;
  }
  // Rounds to the nearest frame so that a product just under a whole number does not lose a tick:
  // 2.8 seconds gives 168.
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) rt.Tick(kDt);
  }
};

TEST_F(MoodTest, BirdsAreReleasedOnlyWhileActive) {
  struct Case {
    const char* what;
    bool active;
    size_t birds;
    float timer;  // RunningTimer afterwards
    float tolerance;  // a release drops the frame's overshoot
  } cases[] = {{"inactive keeps its timer", false, 0, 0.7f, 1e-6f},
               {"active every second", true, 3, 0.5f, 0.1f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BirdController* birds = Birds(1, 60);
    // From 0.7 with a period of 1, releases fall near 0.3, 1.3 and 2.3 seconds, leaving three
    // birds and about 0.5 on the timer at 2.8. The 60 second flight keeps them all in the air to
    // be counted.
    birds->RunningTimer = 0.7f;
    if (c.active) birds->Activate();
    Run(2.8f);
    EXPECT_EQ(birds->gameObject()->childCount(), c.birds);
    EXPECT_NEAR(birds->RunningTimer, c.timer, c.tolerance);
    birds->Deactivate();
  }
}

TEST_F(MoodTest, ABirdFliesItsPathFacingAheadAndIsGoneOnArrival) {
  // The 100 second period keeps the timer from adding a bird of its own to the one released by
  // hand.
  BirdController* birds = Birds(100, 2);
  GameObject* bird = birds->ReleaseBird();
  ASSERT_NE(bird, nullptr);
  engine::Ref<GameObject> ref(bird);
  EXPECT_EQ(bird->parent(), birds->gameObject());
  Vec3 heading = (Vec3{10, 5, 4} - Vec3{-10, 5, 0}).Normalized();
  EXPECT_NEAR(Vec3::Dot(bird->transform().forward(), heading), 1, 1e-4f);
  EXPECT_EQ(bird->transform().position(), Vec3(-10, 5, 0));

  Run(1);
  Vec3 p = bird->transform().position();
  EXPECT_GT(p.x, -10);
  EXPECT_LT(p.x, 10);
  // The body bobs on noise under the mover.
  auto* noise = bird->GetComponentInChildren<BirdMovementNoise>();
  ASSERT_NE(noise, nullptr);
  EXPECT_GE(noise->RandomShift, 0);
  EXPECT_LT(noise->RandomShift, 100);
  EXPECT_FLOAT_EQ(noise->RandomShift, static_cast<float>(static_cast<int>(noise->RandomShift)));
  float expected = engine::PerlinNoise(static_cast<float>(engine::Time::time) + noise->RandomShift, 0) * noise->multiplier;
  EXPECT_NEAR(noise->transform().localPosition().y, expected, 1e-5f);

  // That makes 2.1 seconds in all, just past the 2 second flight.
  Run(1.1f);
  EXPECT_FALSE(ref);
}

TEST_F(MoodTest, TreeDropsALeafJustAfterEachIntervalAndLeavesShrinkAway) {
  GameObject* tree = rt.GetScene().CreateObject("Tree");
  auto* animator = tree->AddComponent<FallingLeavesAnimator>();
  animator->TimerIntercept = 2;
  animator->FallingLeaves = {Tillwright::Presentation::kLeafTemplate};

  struct Leaf {
    engine::Ref<GameObject> obj;
    double born;
    double gone = -1;
  };
  std::vector<Leaf> leaves;
  // Eleven seconds hold five drops, shortly after 2, 4, 6, 8 and 10. The first three leaves
  // outlive their 4.3 seconds within that time; the last two are still there for the yaw check.
  for (int frame = 0; frame < 60 * 11; ++frame) {
    rt.Tick(kDt);
    for (size_t i = 0; i < tree->childCount(); ++i) {
      GameObject* child = tree->GetChild(i);
      bool known = false;
      for (const Leaf& l : leaves) known = known || l.obj.Get() == child;
      if (!known) leaves.push_back({child, engine::Time::time});
    }
    for (Leaf& l : leaves)
      if (!l.obj && l.gone < 0) l.gone = engine::Time::time;
  }

  ASSERT_EQ(leaves.size(), 5u);
  for (size_t i = 0; i < leaves.size(); ++i) {
    SCOPED_TRACE(i);
    double since = i == 0 ? 0 : leaves[i - 1].born;
    EXPECT_GT(leaves[i].born - since, 2.0);
    EXPECT_LE(leaves[i].born - since, 2.0 + 1.5 * kDt);
    if (leaves[i].gone > 0) {
      double life = leaves[i].gone - leaves[i].born;
      EXPECT_GE(life, 4.3 - kDt);
      EXPECT_LE(life, 4.3 + 3 * kDt);
    }
    if (GameObject* g = leaves[i].obj.Get()) {
      float yaw = g->transform().localEulerAngles().y;
      // Brings the angle into a signed range, so 350 is compared as -10.
      if (yaw > 180) yaw -= 360;
      EXPECT_GE(yaw, -15 - 1e-3f);
      EXPECT_LE(yaw, 65 + 1e-3f);
    }
  }
  EXPECT_GT(leaves[0].gone, 0) << "the first leaf has gone";
}

}  // namespace
}  // namespace Mood
