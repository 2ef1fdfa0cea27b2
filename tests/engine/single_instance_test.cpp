/*
 * Checks, for each manager type in a list, that the first component made becomes the type's
 * instance and that later ones remove themselves, then checks the save store, where the newer one
 * wins. Each test builds its own runtime, adds rivals to fresh objects, and ticks a frame before
 * looking at what is left. A log sink held for the whole test gathers the warnings.
 */
#include "engine/single_instance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/ad_reward_manager.h"
#include "core/bank_manager.h"
#include "core/game_manager.h"
#include "core/save_manager.h"
#include "core/time_manager.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "field/object_factory.h"
#include "field/recipe_manager.h"
#include "missions/mission_manager.h"
#include "presentation/effect_manager.h"
#include "presentation/sound_manager.h"
#include "story/story_manager.h"
#include "ui/canvas_manager.h"
#include "ui/input_manager.h"
#include "ui/loading_screen_manager.h"
#include "ui/popup_manager.h"

namespace {

// Collects warnings while alive and keeps stderr quiet.
struct Warnings {
  std::vector<std::string> lines;
  // Member initializers run before the constructor body, so this holds the level from before the
  // change, and the destructor can put it back.
  engine::LogLevel was = engine::Log::Level();
  Warnings() {
    engine::Log::SetLevel(engine::LogLevel::Off);
    // The level is already Off here, yet the typed test expects to find a warning, so the sink has
    // to be called whatever the level. It captures this, which is why the destructor clears it
    // before lines goes away.
    engine::Log::SetSink([this](engine::LogLevel l, std::string_view m) {
      if (l == engine::LogLevel::Warning) lines.emplace_back(m);
    });
  }
  ~Warnings() {
    engine::Log::SetSink(nullptr);
    engine::Log::SetLevel(was);
  }
  bool Has(const std::string& part) const {
    for (const auto& l : lines)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
};

// Makes an object shared, so that removing one component can be told from removing the whole
// object.
class Sibling : public engine::Component {};

constexpr float kFrame = 1 / 60.f;

// Every hand-written single instance claimed at creation follows the one rule.
template <typename T>
class SingleInstanceRule : public ::testing::Test {
 protected:
  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/single_instance", 1}};
};

using ClaimedAtCreation =
    ::testing::Types<BankSpace::BankManager, Tillwright::Manager::Time::TimeManager,
                     Tillwright::Core::SoundManager, EffectManager, Tillwright::Manager::InputManager,
                     PopUpManager, Tillwright::LoadingScreens::LoadingScreenManager,
                     Tillwright::Manager::Canvas::CanvasManager, Field::ObjectFactory, Field::RecipeManager,
                     Tillwright::AdRewards::AdRewardManager, Tillwright::Manager::Games::GameManager,
                     Tillwright::MissionSystem::MissionManager, Tillwright::Story::StoryManager>;
TYPED_TEST_SUITE(SingleInstanceRule, ClaimedAtCreation);

TYPED_TEST(SingleInstanceRule, TheFirstStaysAndASecondRemovesItselfWithALogLine) {
  Warnings warnings;
  engine::Scene& scene = this->rt.GetScene();
  auto* first = scene.CreateObject("First")->AddComponent<TypeParam>();
  engine::GameObject* alone = scene.CreateObject("Alone");
  // The newcomers are held by Ref because they should be gone after the tick, when a raw pointer
  // would dangle; the Ref then tests false.
  engine::Ref<TypeParam> second(alone->AddComponent<TypeParam>());
  engine::Ref<engine::GameObject> aloneRef(alone);
  engine::GameObject* shared = scene.CreateObject("Shared");
  auto* sibling = shared->AddComponent<Sibling>();
  engine::Ref<TypeParam> third(shared->AddComponent<TypeParam>());
  // Checked before any tick: the claim is settled and the warning logged while the components are
  // being added.
  EXPECT_EQ(TypeParam::Instance(), first);
  EXPECT_TRUE(warnings.Has("a second instance was removed; the first stays in charge"));

  this->rt.Tick(kFrame);
  EXPECT_FALSE(aloneRef) << "a newcomer alone on its object takes the object with it";
  EXPECT_FALSE(third) << "a newcomer on a shared object goes";
  EXPECT_EQ(shared->GetComponent<Sibling>(), sibling) << "and leaves the object's other components";
  EXPECT_EQ(TypeParam::Instance(), first);

  scene.Destroy(first->gameObject());
  this->rt.Tick(kFrame);
  EXPECT_EQ(TypeParam::Instance(), nullptr) << "a destroyed instance is no longer the instance";
}

TEST(SingleInstance, TheSaveStoreIsTheExceptionTheNewerTakesOver) {
  Warnings warnings;
  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/single_instance_save", 1}};
  // Here the older one is expected to go, so it is the one held by Ref.
  engine::Ref<Tillwright::Save::SaveManager> older(
      rt.GetScene().CreateObject("Older")->AddComponent<Tillwright::Save::SaveManager>());
  auto* newer = rt.GetScene().CreateObject("Newer")->AddComponent<Tillwright::Save::SaveManager>();
  EXPECT_EQ(Tillwright::Save::SaveManager::Instance(), newer);
  rt.Tick(kFrame);
  EXPECT_FALSE(older);
  // Checked again after the tick, since the removal of the older store must not clear the pointer
  // the newer one has taken.
  EXPECT_EQ(Tillwright::Save::SaveManager::Instance(), newer);
}

}  // namespace
