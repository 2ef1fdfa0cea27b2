/*
 * Plays the first tutorial from start to finish on a fully wired game, driven by pointer input and
 * simulated frames. SetUp builds a runtime on an empty data folder with a fixed clock, assembles
 * the managers, UI, field and tutorial, and ticks until the game reports that it has started. The
 * test then alternates between acting, ticking and reading a JSON snapshot of the tutorial state,
 * and mostly taps where that snapshot says the pointer is. It ends when the second tutorial
 * begins, which is also when a save file first appears.
 */
#include "tutorial/tutorial_scene.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "analytics/appsflyer_service.h"
#include "analytics/firebase_service.h"
#include "analytics/statistic_service.h"
#include "app/driver/field_commands.h"
#include "app/driver/tutorial_commands.h"
#include "core/bank_manager.h"
#include "core/game_manager.h"
#include "core/save_manager.h"
#include "core/time_manager.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/pointer.h"
#include "engine/runtime.h"
#include "field/cell_controller.h"
#include "field/field_data_assets.h"
#include "field/field_manager.h"
#include "field/field_scene.h"
#include "field/grid_controller.h"
#include "field/object_factory.h"
#include "field/worker_controller.h"
#include "presentation/localization_manager.h"
#include "tutorial/tutorial_disabled_game_object.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_step_trigger_component.h"
#include "ui/input_scene.h"
#include "ui/ui_shell.h"

namespace Tillwright::Tutorial {
namespace {

// The shipped tutorial on the game's own field, HUD and first level.
class TutorialOnTheFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetLevel(engine::LogLevel::Off);
    // The test name and process id keep runs side by side from sharing a save folder.
    std::string dir = (std::filesystem::path(::testing::TempDir()) / "tw_tutorial_scene" /
                       (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
                        std::to_string(::getpid())))
                          .string();
    // A process id can come round again, so leftovers go first: the test later relies on
    // saveData.game not being there yet.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    auto clock = std::make_shared<engine::VirtualClock>(*engine::ParseIso8601("2026-12-23T10:00:00Z"));
    rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{clock, dir, 7});
    engine::Scene& scene = rt->GetScene();
    scene.CreateObject("SaveManager")->AddComponent<Save::SaveManager>();
    engine::GameObject* root = scene.CreateObject("GameManager");
    auto* game = root->AddComponent<Manager::Games::GameManager>();
    scene.CreateObject("BankManager", root)->AddComponent<BankSpace::BankManager>();
    scene.CreateObject("TimeManager", root)->AddComponent<Manager::Time::TimeManager>();
    scene.CreateObject("LocalizationManager", root)->AddComponent<Manager::LocalizationManager>();
    Manager::BuildInputManager(scene, root, {});
    UI::BuildUiShell(scene, root, {});
    Field::BuildField(scene, root);
    BuildTutorial(scene, root);
    // Analytics hangs outside the game root, and its services are handed to the game manager
    // through DirectServices.
    engine::GameObject* services = scene.CreateObject("Analytics");
    game->DirectServices.emplace_back(services->AddComponent<Statistics::StatisticService>());
    game->DirectServices.emplace_back(services->AddComponent<AppsFlyerIntegration::AppsFlyerService>());
    game->DirectServices.emplace_back(services->AddComponent<FirebaseIntegration::FirebaseService>());
    // At most 1200 frames, which is 20 simulated seconds. The assertion below tells a start from a
    // timeout, and its failure keeps the test body from running.
    for (int i = 0; i < 1200 && !game->GameStarted(); ++i) Tick();
    ASSERT_TRUE(game->GameStarted());
    Tick(30);
  }
  void TearDown() override {
    // The runtime goes while logging is still off, so its shutdown stays silent too.
    rt.reset();
    engine::Log::SetLevel(engine::LogLevel::Info);
  }
  void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) rt->Tick(1 / 60.f);
  }
  // Press and release fall in separate frames so that the game sees the pointer held; the four
  // frames afterwards give the step change time to show.
  void Tap(engine::Vec2 p) {
    engine::Pointer::Current().QueuePress(p);
    Tick();
    engine::Pointer::Current().QueueRelease(p);
    Tick(4);
  }
  // Returns a copy, so a value read before a tap or tick is stale and has to be fetched again.
  nlohmann::ordered_json State() { return Driver::TutorialState(); }

  std::unique_ptr<engine::Runtime> rt;
};

TEST_F(TutorialOnTheFieldTest, FirstLevelStartsTheFirstTutorialAndItsObjectsAreFound) {
  auto s = State();
  // The first level showed itself before the game state first changed: the tutorial still starts.
  ASSERT_EQ(s["tutorialId"], 0) << s.dump();
  EXPECT_EQ(s["stepId"], 1);
  EXPECT_TRUE(s["bubble"]);
  EXPECT_TRUE(s["canvasShown"]);
  auto* farmButton = FindObjectByName("FarmOpenButton", 0, true);
  ASSERT_NE(farmButton, nullptr);
  EXPECT_FALSE(farmButton->activeSelf()) << "hidden during the first tutorial";
  EXPECT_NE(FindObjectByName("resource_2_2")->GetComponent<TutorialStepTriggerComponent>(), nullptr);

  Tap({540, 960});  // the welcome bubble
  s = State();
  EXPECT_EQ(s["stepId"], 2);
  ASSERT_EQ(s["pointerTargets"], nlohmann::ordered_json::array({"GeneratorButton"})) << s.dump();
  // Each entry is an x, y pair. Tapping there ties the test to the pointer's place, not to the
  // layout.
  auto at = s["pointerScreen"][0];
  Tap({at[0].get<float>(), at[1].get<float>()});
  Tick(3);
  s = State();
  ASSERT_GE(s["stepId"].get<int>(), 3) << s.dump();

  // Whatever the box did, a farmer next to the nearest wheat finishes the drag step.
  if (s["stepId"] == 3) {
    auto* box = FindActiveOrClone("Box");
    ASSERT_NE(box, nullptr);
    Tap({s["pointerScreen"][0][0].get<float>(), s["pointerScreen"][0][1].get<float>()});
    Tick(60);
    s = State();
  }
  ASSERT_EQ(s["stepId"], 4) << s.dump();
  if (!FindActiveOrClone("Worker")) {
    // No box in the game yet: put a farmer on a spawn cell as an opened box would.
    auto data = Field::LoadFieldObject<Field::WorkerData>("field/workers/farmer_1");
    ASSERT_NE(data, nullptr);
    Field::WorkerController* w = Field::CreateWorkerObject(data);
    w->Init(data);
    // Cell (1, 0) is where the drag below picks the farmer up.
    w->Place(Manager::Games::FieldManager::Instance()->GridController->FindByPosition(1, 0));
    Tick(30);
    // The step looks for the worker when it shows its pointer; show it again for the new worker.
    TutorialManager::Instance()->DespawnTutorialPointer();
    TutorialManager::Instance()->ActiveTutorial()->ActiveStep()->ShowTextAndPointer(false);
  }
  s = State();
  ASSERT_EQ(s["pointerTargets"], nlohmann::ordered_json::array({"Worker(Clone)", "resource_2_2"})) << s.dump();
  // The drag runs from cell (1, 0) to cell (2, 1) and gets its frames from the callback, since the
  // test alone ticks the runtime.
  Driver::DragCell(1, 0, 2, 1, [this](int n) { Tick(n); });
  Tick(5);
  ASSERT_EQ(State()["stepId"], 5) << State().dump();

  // The farmer brings the wheat in; the harvest left on the field is the next target.
  for (int i = 0; i < 60 * 60 && State()["stepId"] == 5; ++i) Tick();
  Tick(5);
  s = State();
  ASSERT_EQ(s["stepId"], 6) << s.dump();
  // The pointer may come later than the step it belongs to, so wait for it up to 120 frames, or
  // two seconds.
  for (int i = 0; i < 120 && s["pointerTargets"].empty(); ++i) {
    Tick();
    s = State();
  }
  ASSERT_EQ(s["pointerTargets"], nlohmann::ordered_json::array({"FieldResource(Clone)"})) << s.dump();
  // Nothing may be written while the first tutorial runs; the same path is checked again after the
  // last tap.
  EXPECT_FALSE(std::filesystem::exists(rt->GetStorage().DataPath() + "/saveData.game"));
  Tap({s["pointerScreen"][0][0].get<float>(), s["pointerScreen"][0][1].get<float>()});
  Tick(5);
  s = State();
  EXPECT_EQ(s["tutorialId"], 1) << s.dump();
  EXPECT_EQ(s["stepId"], 1);
  EXPECT_TRUE(std::filesystem::exists(rt->GetStorage().DataPath() + "/saveData.game"))
      << "the second tutorial allows saving and writes at once";
  // One more frame lets the component that kept the button hidden go away.
  Tick();
  EXPECT_EQ(farmButton->GetComponent<TutorialDisabledGameObject>(), nullptr) << "no longer held down";
}

}  // namespace
}  // namespace Tillwright::Tutorial
