// Handles that go empty when their object goes, and what reaching through one does.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/manager.h"
#include "engine/error.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "tests/support/log_capture.h"

namespace {

constexpr float kFrame = 1 / 60.f;

// The test of empty handles looks for this type's name in the error message.
class Holder : public engine::Component {
 public:
  float value = 0;
  std::string Description() const override { return "Holder"; }
};

class SceneManager : public engine::Component, public Tillwright::Manager::ManagerBase {};

class Handles : public ::testing::Test {
 protected:
  // Declared before the runtime, so it is built first and destroyed last and is in place for the
  // runtime's whole life.
  tw_test::LogCapture capture;
  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/handles", 1}};
  // Bound to the runtime's scene, so it must stay declared after rt.
  engine::Scene& scene = rt.GetScene();
  void Frame() { rt.Tick(kFrame); }
};

TEST_F(Handles, ReachingThroughAnEmptyRefThrowsAnErrorNamingTheType) {
  engine::GameObject* go = scene.CreateObject("Gone");
  engine::Ref<Holder> gone(go->AddComponent<Holder>());
  scene.Destroy(go);
  // The frame carries out the destruction, after which the handle must count as empty.
  Frame();
  // A handle that never held an object must fail in the same way as one that lost it.
  engine::Ref<Holder> never;
  // Covers both operators, the arrow and the star, since each has to make the check itself.
  const std::function<void()> reaches[] = {
      [&] { (void)gone->value; },
      [&] { (void)(*gone).value; },
      [&] { (void)never->value; },
  };
  for (const auto& reach : reaches) {
    try {
      reach();
      ADD_FAILURE() << "no error";
    } catch (const engine::Error& e) {
      EXPECT_NE(std::string(e.what()).find("Holder"), std::string::npos) << e.what();
    }
  }
}

TEST_F(Handles, TheRegistryForgetsAManagerWhoseObjectIsGone) {
  ManagerService registry;
  engine::GameObject* go = scene.CreateObject("Duplicate");
  // Registered first and never initialised. While it lives it is the one found by type, and it
  // holds back GetAllInitialized.
  auto* duplicate = go->AddComponent<SceneManager>();
  auto* kept = scene.CreateObject("Kept")->AddComponent<SceneManager>();
  registry.RegisterManager(duplicate);
  registry.RegisterManager(kept);
  kept->SetInitialized(true);
  EXPECT_EQ(registry.GetManager<SceneManager>(), duplicate);
  EXPECT_FALSE(registry.GetAllInitialized());
  scene.Destroy(go);
  Frame();
  // The lookup passes on to the next manager of the type and does not return null.
  EXPECT_EQ(registry.GetManager<SceneManager>(), kept) << "never the freed one";
  EXPECT_TRUE(registry.GetAllInitialized()) << "the boot does not wait for what is gone";
  // The share is counted over the living managers only: one of one is 1, where counting the freed
  // one would give 0.5.
  EXPECT_FLOAT_EQ(registry.CheckForInitialized(), 1.0f);
  EXPECT_EQ(registry.Managers(), (std::vector<Tillwright::Manager::IManager*>{kept}));
  // These calls must cope with a registry that once held a freed manager.
  registry.AllRegistered();
  registry.DeregisterAllManager();
}

TEST_F(Handles, AValueTweenEndsWithItsOwner) {
  engine::GameObject* go = scene.CreateObject("Owner");
  auto* holder = go->AddComponent<Holder>();
  // The setter reaches into the owner: it must never run once the owner is gone.
  engine::tween::To(*holder, [holder] { return holder->value; }, [holder](float v) { holder->value = v; }, 1.0f, 1);
  Frame();
  // The tween has to be seen running first, or an ActiveCount of 0 at the end would prove nothing.
  EXPECT_GT(holder->value, 0.0f);
  EXPECT_EQ(engine::tween::ActiveCount(), 1u);
  // The tween lasts 1 s and only one frame has passed, so it can end here only because its owner
  // goes. Its lambdas hold a plain pointer to that owner.
  scene.Destroy(go);
  Frame();
  Frame();
  EXPECT_EQ(engine::tween::ActiveCount(), 0u);
}

}  // namespace
