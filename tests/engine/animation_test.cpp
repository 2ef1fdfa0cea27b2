/*
 * Checks how animation clips are read from JSON and played on scene objects, how animator flags
 * report changes, and how timed effects come to an end. The fixture owns a runtime; a test adds a
 * component to an object there, steps time by fixed ticks, then reads the scale, alpha, flag or
 * event that results. Clips act on their own object, on a named child, or on a value reached
 * through a getter and setter pair. Times and values are chosen so that each expected number is a
 * plain fraction of the clip's range.
 */
#include "engine/animation.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/effect.h"
#include "engine/error.h"
#include "engine/runtime.h"

namespace engine {
namespace {

// The ease is set to Linear so that half the time gives half the way; a clip whose JSON names no
// ease reads as Ease::Default instead.
AnimationClip Clip(const char* name, ClipKind kind, float duration, std::vector<float> values) {
  AnimationClip c;
  c.name = name;
  c.kind = kind;
  c.duration = duration;
  c.values = std::move(values);
  c.ease = Ease::Linear;
  return c;
}

class AnimationTest : public ::testing::Test {
 protected:
  AnimationTest() : rt_({nullptr, ::testing::TempDir() + "/animation", 1}) {}
  // An eighth of a second is exact in binary, so ticks add up without rounding: four of them make
  // exactly 0.5.
  void Tick(float dt = 0.125f, int frames = 1) {
    for (int i = 0; i < frames; ++i) rt_.Tick(dt);
  }
  GameObject* Make(const char* name) { return rt_.GetScene().CreateObject(name); }

  Runtime rt_;
};

TEST(AnimationClipJson, ReadsAuthoredClipsAndRejectsUnknownNames) {
  auto j = engine::Json::parse(R"({"name": "Click", "kind": "PunchScale", "duration": 0.25,
      "values": [0.15], "ease": "OutBack", "loops": -1, "loopType": "Yoyo", "target": "Model"})");
  AnimationClip clip = j.get<AnimationClip>();
  EXPECT_EQ(clip.name, "Click");
  EXPECT_EQ(clip.kind, ClipKind::PunchScale);
  EXPECT_FLOAT_EQ(clip.duration, 0.25f);
  EXPECT_EQ(clip.values, std::vector<float>{0.15f});
  EXPECT_EQ(clip.ease, Ease::OutBack);
  EXPECT_EQ(clip.loops, -1);
  EXPECT_EQ(clip.loopType, tween::LoopType::Yoyo);
  EXPECT_EQ(clip.target, "Model");
  engine::Json back = clip;
  EXPECT_EQ(back.get<AnimationClip>().target, "Model");

  auto minimal = engine::Json::parse(R"({"name": "FadeOut", "kind": "Fade", "values": [0]})");
  EXPECT_EQ(minimal.get<AnimationClip>().ease, Ease::Default);

  struct Bad {
    const char* json;
    const char* message;
  };
  const Bad bad[] = {
      {R"({"kind": "Wobble"})", "Unknown clip kind: Wobble"},
      {R"({"ease": "OutWobble"})", "Unknown ease: OutWobble"},
      {R"({"loopType": "PingPong"})", "Unknown loop type: PingPong"},
  };
  for (const auto& b : bad) {
    // Each text holds a single bad field, so the message can only come from that one. An exception
    // of another type would escape the catch and fail the test.
    try {
      engine::Json::parse(b.json).get<AnimationClip>();
      ADD_FAILURE() << b.json;
    } catch (const Error& e) {
      EXPECT_STREQ(e.what(), b.message);
    }
  }
}

TEST_F(AnimationTest, ClickPunchesOutAndBackWithoutDrift) {
  GameObject* building = Make("Building");
  auto* anim = building->AddComponent<Animation>();
  // Set before the first tick, since that is when a default clip would start by itself.
  anim->playAutomatically = false;
  anim->AddClip(Clip("Click", ClipKind::PunchScale, 0.5f, {0.2f}));
  std::vector<std::string> finished;
  auto sub = anim->OnClipFinished.Subscribe([&](const std::string& n) { finished.push_back(n); });
  Tick();
  EXPECT_FALSE(anim->IsPlaying());

  ASSERT_TRUE(anim->Play("Click"));
  // 0.25 s is half of the 0.5 s clip, where the punch peaks: 1 + 0.2 = 1.2.
  Tick(0.125f, 2);
  EXPECT_FLOAT_EQ(building->transform().localScale().x, 1.2f);
  EXPECT_TRUE(anim->IsPlaying("Click"));
  Tick(0.125f, 2);
  EXPECT_EQ(building->transform().localScale(), Vec3::One());
  EXPECT_FALSE(anim->IsPlaying());
  EXPECT_EQ(finished, std::vector<std::string>{"Click"});

  // Clicked again mid-punch: starts over from the resting scale, not from the swollen one.
  anim->Play("Click");
  Tick();
  // Taking the swollen scale as the new base would peak above 1.2 here and settle above 1 at the
  // end.
  anim->Play("Click");
  Tick(0.125f, 2);
  EXPECT_FLOAT_EQ(building->transform().localScale().x, 1.2f);
  Tick(0.125f, 2);
  EXPECT_EQ(building->transform().localScale(), Vec3::One());
  EXPECT_FALSE(anim->Play("Missing"));
}

TEST_F(AnimationTest, DefaultClipPlaysOnStartAndFadeOutUsesTheAlphaAccess) {
  GameObject* bubble = Make("Bubble");
  GameObject* rect = rt_.GetScene().CreateObject("SpeechBubble", bubble);
  float alpha = 1;
  auto* anim = bubble->AddComponent<Animation>();
  AnimationClip show = Clip("Show", ClipKind::Scale, 0.5f, {0, 1});
  show.target = "SpeechBubble";
  anim->AddClip(show);
  anim->AddClip(Clip("FadeOut", ClipKind::Fade, 0.5f, {0}));
  anim->SetAlphaAccess({[&] { return alpha; }, [&](float a) { alpha = a; }});

  // The tick that starts the clip also advances it: 0.125 of 0.5 s is a quarter of the way from 0
  // to 1, hence 0.25.
  Tick();
  EXPECT_TRUE(anim->IsPlaying("Show"));
  EXPECT_FLOAT_EQ(rect->transform().localScale().x, 0.25f);
  Tick(0.125f, 3);
  EXPECT_EQ(rect->transform().localScale(), Vec3::One());

  // The clip's one value is its goal; the start is the alpha the getter gives. From 1 to 0,
  // halfway is 0.5.
  ASSERT_TRUE(anim->Play("FadeOut"));
  Tick(0.125f, 2);
  EXPECT_FLOAT_EQ(alpha, 0.5f);
  Tick(0.125f, 2);
  EXPECT_EQ(alpha, 0);
  // The clip's name is still reported once its whole time has run.
  EXPECT_EQ(anim->CurrentClip(), "FadeOut");
}

TEST_F(AnimationTest, SwitchingOffStopsALoopingClipAndOnRestartsIt) {
  // The dance of a finished product: loops for ever while the animation is on.
  GameObject* crop = Make("Crop");
  auto* anim = crop->AddComponent<Animation>();
  AnimationClip dance = Clip("Dance", ClipKind::Scale, 0.25f, {1, 1.2f});
  dance.loops = -1;
  dance.loopType = tween::LoopType::Yoyo;
  anim->AddClip(dance);
  // 1.125 s is four and a half legs of 0.25 s, so the dance is cut off midway through a leg and
  // not at either end.
  Tick(0.125f, 9);
  EXPECT_TRUE(anim->IsPlaying());
  anim->SetEnabled(false);
  EXPECT_FALSE(anim->IsPlaying());
  float held = crop->transform().localScale().x;
  Tick(0.125f, 3);
  EXPECT_EQ(crop->transform().localScale().x, held);
  anim->SetEnabled(true);
  EXPECT_TRUE(anim->IsPlaying("Dance"));
  // Half a leg from the start gives 1 + 0.2 / 2 = 1.1; going on from the middle of the leg would
  // have reached 1.2.
  Tick();
  EXPECT_FLOAT_EQ(crop->transform().localScale().x, 1.1f);
}

TEST_F(AnimationTest, AnimatorBoolsDefaultToFalseAndReportChanges) {
  auto* animator = Make("Farmer")->AddComponent<Animator>();
  std::vector<std::pair<std::string, bool>> changes;
  auto sub = animator->OnBoolChanged.Subscribe(
      [&](const std::string& n, bool v) { changes.emplace_back(n, v); });
  EXPECT_FALSE(animator->GetBool("Idle"));
  animator->SetBool("Idle", true);
  animator->SetBool("Idle", true);
  animator->SetBool("Idle", false);
  // Setting an unknown flag to false creates the parameter but reports nothing, as it already read
  // as false. The repeated true above is silent for the same reason.
  animator->SetBool("Work", false);
  EXPECT_FALSE(animator->GetBool("Idle"));
  EXPECT_TRUE(animator->HasParameter("Work"));
  EXPECT_EQ(changes, (std::vector<std::pair<std::string, bool>>{{"Idle", true}, {"Idle", false}}));
}

TEST_F(AnimationTest, EffectFinishesOnceAndRemovesItsObjectWhenAsked) {
  struct Case {
    float lifetime;
    bool destroyOnFinish;
    bool finishedAfterOneSecond;
    bool objectRemains;
  };
  const Case cases[] = {
      {0.5f, true, true, false},
      {0.5f, false, true, true},
      {-1, true, false, true},  // endless: stays until someone removes it
  };
  for (const auto& c : cases) {
    GameObject* go = Make("Poof");
    auto* fx = go->AddComponent<Effect>();
    fx->kind = "Poof";
    fx->lifetime = c.lifetime;
    fx->destroyOnFinish = c.destroyOnFinish;
    int finished = 0;
    auto sub = fx->OnFinished.Subscribe([&] { ++finished; });
    // Turns false once the object is destroyed, which is how the test learns whether fx may still
    // be read.
    Ref<GameObject> ref(go);
    Tick(0.125f, 2);
    EXPECT_FLOAT_EQ(fx->elapsed, 0.25f);
    EXPECT_FALSE(fx->Finished());
    if (c.lifetime > 0) {
      EXPECT_FLOAT_EQ(fx->Progress(), 0.5f);
    }
    // Eight ticks make one second, so a 0.5 s effect lives through several more after its end; the
    // count must still be 1.
    Tick(0.125f, 6);
    EXPECT_EQ(static_cast<bool>(ref), c.objectRemains) << c.lifetime;
    EXPECT_EQ(finished, c.finishedAfterOneSecond ? 1 : 0) << c.lifetime;
    if (ref) {
      EXPECT_EQ(fx->Finished(), c.finishedAfterOneSecond);
    }
  }
}

}  // namespace
}  // namespace engine
