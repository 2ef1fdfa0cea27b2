/*
 * Creates effects through the manager in a bare runtime and steps time by hand to see where they
 * appear and when they go. One CreateEffect overload takes a position and a scale and returns an
 * object under the manager; the other takes BaseEffectData and returns an effect that is also
 * listed in Effects(). CreateBuildingFireWorks spreads its bursts over later frames, so they show
 * up only while time is run on. Lifetimes are checked through engine::Ref, because a raw pointer
 * is no longer valid once its effect is gone.
 */
#include "presentation/effect_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/effect.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "presentation/presentation_scene.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using Tillwright::Effects::BaseEffect;
using Tillwright::Effects::BaseEffectData;

constexpr float kDt = 1 / 60.f;

class EffectManagerTest : public ::testing::Test {
 protected:
  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/effect_manager", 1}};
  EffectManager* effects = nullptr;

  void SetUp() override {
    effects = Tillwright::Presentation::BuildEffectManager(rt.GetScene(), rt.GetScene().CreateObject("Game"));
    effects->Register();
  }
  // Turns seconds into whole frames, with 0.5 added so that a product just under a whole number is
  // not cut down a frame: Run(3) is 180 ticks.
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds * 60 + 0.5f); i < n; ++i) rt.Tick(kDt);
  }
  // Counts what hangs under the manager itself; bursts attached to a building are not included.
  size_t Children() const { return effects->gameObject()->childCount(); }
};

TEST_F(EffectManagerTest, EveryTypeHasALookThatEndsByItself) {
  // MagicPoof serves as the upper end of the enum, so a type added after it would not be covered
  // until this bound moves.
  for (int i = 0; i <= static_cast<int>(EffectType::MagicPoof); ++i) {
    auto type = static_cast<EffectType>(i);
    SCOPED_TRACE(EffectTypeName(type));
    GameObject* obj = effects->CreateEffect(type, Vec3{1, 2, 3}, Vec3{2, 2, 2});
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->parent(), effects->gameObject());
    EXPECT_EQ(obj->transform().position(), Vec3(1, 2, 3));
    EXPECT_EQ(obj->transform().localScale(), Vec3(2, 2, 2));
    EXPECT_NE(obj->GetComponent<EffectController>(), nullptr);
    auto* look = obj->GetComponent<engine::Effect>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->kind, EffectTypeName(type));
    // The ref is taken while the object lives and turns false when it is destroyed; obj must not
    // be touched after the run.
    engine::Ref<GameObject> ref(obj);
    Run(3);
    EXPECT_FALSE(ref) << "still there after its lifetime";
  }
  EXPECT_EQ(Children(), 0u);
}

// With BaseEffectData the other types tried here give nullptr and leave no child behind, so a
// caller has to check the result.
TEST_F(EffectManagerTest, DataCreatesOnlyCollectSparkles) {
  GameObject* spot = rt.GetScene().CreateObject("Spot");
  spot->transform().SetPosition({4, 0, -1});
  for (EffectType type : {EffectType::GoldBurst, EffectType::Poof, EffectType::WorldSparkles}) {
    SCOPED_TRACE(EffectTypeName(type));
    EXPECT_EQ(effects->CreateEffect(type, BaseEffectData{1, spot}), nullptr);
    EXPECT_EQ(Children(), 0u);
  }

  struct Case {
    const char* what;
    float duration;
    bool staysAfter;  // still there after 1 s
  } cases[] = {{"timed", 0.5f, false}, {"negative duration stays", -1, true}};
  // A duration of 0.5 is over within the 1 s run. A duration of -1 has no end: that sparkle is
  // still there after 31 s and goes only through Remove() and one more tick, which also empties
  // the list for a later case.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BaseEffect* sparkle = effects->CreateEffect(EffectType::CollectSparklingEffect, BaseEffectData{c.duration, spot});
    ASSERT_NE(sparkle, nullptr);
    engine::Ref<BaseEffect> ref(sparkle);
    EXPECT_EQ(sparkle->transform().position(), Vec3(4, 0, -1));
    EXPECT_TRUE(sparkle->IsActive());
    EXPECT_TRUE(sparkle->Folder->activeSelf()) << "shown once started";
    EXPECT_EQ(effects->Effects(), std::vector<BaseEffect*>{sparkle});
    Run(1);
    EXPECT_EQ(static_cast<bool>(ref), c.staysAfter);
    EXPECT_EQ(effects->Effects().size(), c.staysAfter ? 1u : 0u);
    if (ref) {
      Run(30);
      ASSERT_TRUE(ref);
      ref->Remove();
      rt.Tick(kDt);
      EXPECT_FALSE(ref);
      EXPECT_TRUE(effects->Effects().empty());
    }
  }
}

TEST_F(EffectManagerTest, BuildingFireworksAreThirteenRandomBurstsOverAFewSeconds) {
  struct Burst {
    double time;
    std::string kind;
    GameObject* parent;
  };
  std::vector<Burst> bursts;
  effects->EffectDatas.clear();
  for (int i = 0; i < 4; ++i) {
    std::string address = "Test/Firework_" + std::to_string(i + 1);
    // The factory notes when it was called and for which parent. bursts is captured by reference
    // so that the test can read it, address by value because the loop variable ends before the
    // template is used.
    rt.GetScene().RegisterTemplate(address, [&bursts, address](engine::Scene& s, GameObject* parent) {
      GameObject* obj = s.CreateObject("Firework", parent);
      bursts.push_back({engine::Time::time, address, parent});
      return obj;
    });
    // Relies on the four firework types having consecutive values from Fireworks_1 on.
    effects->EffectDatas.push_back({address, static_cast<EffectType>(static_cast<int>(EffectType::Fireworks_1) + i)});
  }
  GameObject* building = rt.GetScene().CreateObject("Building");
  building->transform().SetPosition({10, 0, 5});

  for (uint64_t seed : {1u, 7u, 42u, 1234u}) {
    SCOPED_TRACE(seed);
    bursts.clear();
    rt.GetRandom().Seed(seed);
    effects->CreateBuildingFireWorks(building);
    // Each burst is placed after it is built: its position is read from the children.
    Run(10);
    ASSERT_EQ(bursts.size(), 13u);
    // Thirteen bursts have twelve gaps of 0.2 to 0.7 s, so the span is between 12 * 0.2 = 2.4 and
    // 12 * 0.7 = 8.4 s. Bursts land on whole frames, hence the slack of one kDt; the 10 s run
    // covers the longest case.
    double span = bursts.back().time - bursts.front().time;
    EXPECT_GE(span, 2.4 - kDt);
    EXPECT_LE(span, 8.4 + kDt);
    for (size_t i = 1; i < bursts.size(); ++i) {
      double gap = bursts[i].time - bursts[i - 1].time;
      EXPECT_GE(gap, 0.2 - kDt);
      EXPECT_LE(gap, 0.7 + kDt);
    }
    for (const Burst& b : bursts) EXPECT_EQ(b.parent, building);
    // The test templates build plain objects that do not end by themselves, so all thirteen are
    // still there to be measured.
    ASSERT_EQ(building->childCount(), 13u);
    for (size_t i = 0; i < building->childCount(); ++i) {
      Vec3 offset = building->GetChild(i)->transform().position() - Vec3{10, 0, 5};
      EXPECT_LE(std::abs(offset.x), 0.5f);
      EXPECT_GE(offset.y, 0.7f - 1e-5f);
      EXPECT_LE(offset.y, 1.3f + 1e-5f);
      EXPECT_LE(std::abs(offset.z), 0.5f);
    }
    // Goes from the last child to the first, so that a removal cannot shift the ones still to
    // come. The next seed needs a building without children.
    for (size_t i = building->childCount(); i-- > 0;) rt.GetScene().Destroy(building->GetChild(i));
    rt.Tick(kDt);
  }
}

// The building goes after the first frame, in the middle of the series. The 10 s that follow
// outlast the longest series, so a burst that was still pending would have had time to appear.
TEST_F(EffectManagerTest, BuildingFireworksStopWhenTheBuildingGoes) {
  GameObject* building = rt.GetScene().CreateObject("Building");
  effects->CreateBuildingFireWorks(building);
  rt.Tick(kDt);
  EXPECT_GE(building->childCount(), 1u);
  rt.GetScene().Destroy(building);
  Run(10);  // no burst lands anywhere else
  EXPECT_EQ(Children(), 0u);
}

}  // namespace
