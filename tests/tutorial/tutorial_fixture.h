/*
 * Runs a whole game on simulated time for the tutorial tests and gives them helpers for taps,
 * scene objects and saved data. A test fills in tutorialsJson, and if needed bindingsJson,
 * withTexts or beforeStart, and then calls Boot, which reads them. Taps are queued on the engine's
 * pointer and take effect in the frames that Tick runs. The data folder, the clock and the
 * collected log lines outlive a Restart, while the scene and its objects do not.
 */
#pragma once
#include <unistd.h>
// Boots the game manager with a save store, the statistic and analytics services, an input
// manager over a top-down field camera, and the tutorial built from tutorials written in the
// test. There is no field: the test raises the field's events through the relay. Restart()
// quits and boots again over the same data folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/appsflyer_service.h"
#include "analytics/firebase_service.h"
#include "analytics/statistic_service.h"
#include "core/game_manager.h"
#include "core/save_manager.h"
#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/pointer.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "presentation/localization_manager.h"
#include "tutorial/field_event_relay.h"
#include "tutorial/tutorial_canvas.h"
#include "tutorial/tutorial_content.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_scene.h"
#include "tutorial/tutorial_scene_binder.h"
#include "ui/input_scene.h"

namespace tw_test {

// The raw pointers below belong to the scene in rt. Boot sets them again after a Restart, but a
// pointer that a test kept itself, such as the result of HudButton, is then stale.
class TutorialFixture : public ::testing::Test {
 protected:
  static constexpr float kDt = 1 / 60.f;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Suite, test and process ID together keep tests that run at the same time out of each other's
    // folder.
    std::string name = std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(::getpid());
    // Parameterized tests have slashes in their names, which would otherwise make nested folders.
    for (char& c : name)
      if (c == '/') c = '_';
    dataDir = (std::filesystem::path(::testing::TempDir()) / "tw_tutorial" / name).string();
    // Process IDs come round again, so a save left by an earlier run could otherwise be loaded as
    // this test's own.
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    clock = std::make_shared<engine::VirtualClock>(*engine::ParseIso8601("2026-12-23T10:00:00Z"));
    engine::Log::SetLevel(engine::LogLevel::Off);
    engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { logs.emplace_back(line); });
  }

  void TearDown() override {
    // The runtime goes first so that lines logged while it shuts down still reach logs. The sink
    // captures this fixture and must be gone before the fixture is.
    rt.reset();
    engine::Log::SetSink(nullptr);
    engine::Log::SetLevel(engine::LogLevel::Info);
  }

  // Boots the game and runs frames until play has started (the first game-state change).
  void Boot() {
    // The old HUD went with the previous scene. HudButton creates a new one when it finds null.
    hud = nullptr;
    rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{clock, dataDir, 1});
    engine::Scene& scene = rt->GetScene();
    save = scene.CreateObject("SaveManager")->AddComponent<Tillwright::Save::SaveManager>();

    engine::GameObject* camObj = scene.CreateObject("FieldCamera");
    // Looks straight down from a height of 20. With orthographicSize 5 it shows 10 units of the
    // ground from top to bottom.
    camObj->transform().SetPosition({0, 20, 0});
    camObj->transform().SetEulerAngles({90, 0, 0});
    camera = camObj->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 5;

    root = scene.CreateObject("GameManager");
    game = root->AddComponent<Tillwright::Manager::Games::GameManager>();
    if (withTexts) scene.CreateObject("LocalizationManager", root)->AddComponent<Tillwright::Manager::LocalizationManager>();
    Tillwright::Manager::InputSettings input;
    input.fieldCamera = camera;
    inputManager = Tillwright::Manager::BuildInputManager(scene, root, input);
    engine::GameObject* services = scene.CreateObject("Analytics");
    stats = services->AddComponent<Tillwright::Statistics::StatisticService>();
    game->DirectServices.emplace_back(stats);
    game->DirectServices.emplace_back(services->AddComponent<Tillwright::AppsFlyerIntegration::AppsFlyerService>());
    game->DirectServices.emplace_back(services->AddComponent<Tillwright::FirebaseIntegration::FirebaseService>());

    Tillwright::Tutorial::TutorialContent content;
    Tillwright::Tutorial::ParseTutorials(tutorialsJson, "tutorials", content);
    if (!bindingsJson.empty()) Tillwright::Tutorial::ParseBindings(bindingsJson, "bindings", content);
    // The message is evaluated only if the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(content.errors.empty()) << content.errors.front();
    auto refs = Tillwright::Tutorial::BuildTutorial(scene, root, std::move(content));
    manager = refs.manager;
    binder = refs.binder;
    canvas = refs.canvas;
    // Emptied at each boot, so that front() is the first step started in this run.
    stepUpdates.clear();
    subs.Clear();
    // Runs after subs is cleared and before the first tick, so a test can subscribe here to events
    // raised during start-up, such as OnLoaded.
    if (beforeStart) beforeStart();
    subs += manager->TutorialStepUpdated.Subscribe([this](int t, int s) { stepUpdates.push_back({t, s}); });
    // Waits at most 600 frames, ten seconds of game time, so a start that never comes fails the
    // test instead of hanging it.
    for (int i = 0; i < 600 && !game->GameStarted(); ++i) Tick();
    ASSERT_TRUE(game->GameStarted());
  }

  // Quit comes first because the game saves while quitting, and the subscriptions are dropped
  // while the objects they listen to still exist. Boot then finds the saved files in the same
  // dataDir.
  void Restart() {
    rt->Quit();
    subs.Clear();
    rt.reset();
    Boot();
  }

  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) rt->Tick(kDt);
  }

  // The field is shown: the first time, the active tutorial starts. Then the step's delays.
  void ShowField() {
    manager->FieldEvents().ShowField();
    Tick(3);
  }

  // Press and release get a frame each, so the game sees the finger down before it sees it lifted.
  void Tap(engine::Vec2 screen) {
    engine::Pointer::Current().QueuePress(screen);
    Tick();
    engine::Pointer::Current().QueueRelease(screen);
    Tick();
  }
  void TapObject(engine::GameObject* obj) { Tap(ScreenOf(obj)); }

  // An object with a RectTransform on a canvas gives the centre of its screen rectangle.
  // Everything else is projected through the field camera.
  engine::Vec2 ScreenOf(engine::GameObject* obj) const {
    if (auto* rect = obj->GetComponent<engine::RectTransform>(); rect && rect->canvas())
      return rect->GetScreenRect().center();
    engine::Vec3 s = camera->WorldToScreenPoint(obj->transform().position());
    return {s.x, s.y};
  }

  // A thing on the ground that taps hit.
  engine::GameObject* WorldThing(const std::string& name, engine::Vec3 at) {
    engine::GameObject* go = rt->GetScene().CreateObject(name);
    go->transform().SetPosition(at);
    go->AddComponent<engine::BoxCollider>();
    return go;
  }

  // A button on a HUD canvas of its own.
  engine::GameObject* HudButton(const std::string& name, engine::Vec2 anchored) {
    // The first button creates the canvas and later ones share it.
    if (!hud) {
      hud = rt->GetScene().CreateObject("Hud");
      hud->AddComponent<engine::Canvas>()->sortingOrder = 20;
      hud->AddComponent<engine::GraphicRaycaster>();
    }
    engine::GameObject* b = rt->GetScene().CreateObject(name, hud);
    auto* r = engine::RectTransform::Ensure(*b);
    r->SetSizeDelta({240, 160});
    r->SetAnchoredPosition(anchored);
    b->AddComponent<engine::Image>();
    b->AddComponent<engine::Button>();
    return b;
  }

  // -1 stands for none: (0, -1) is tutorial 0 active with no step started, and (-1, -1) is no
  // active tutorial.
  std::pair<int, int> ActiveStep() const {
    auto* t = manager->ActiveTutorial();
    auto* s = t ? t->ActiveStep() : nullptr;
    return {t ? t->TutorialId : -1, s ? s->StepId : -1};
  }

  bool Exists(const std::string& file) const { return std::filesystem::exists(dataDir + "/" + file); }
  // Gives an empty string if the file does not exist.
  std::string Read(const std::string& file) const {
    std::ifstream in(dataDir + "/" + file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Parsing throws if there is no save file, so check Exists first. A save without tutorial data
  // gives a null value.
  nlohmann::json SavedRecord() const {
    auto j = nlohmann::json::parse(Read("saveData.game"));
    return j.value("TutorialSaveData", nlohmann::json());
  }
  // Searches everything logged since SetUp, including lines from before a Restart.
  bool Logged(const std::string& part) const {
    for (auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::string tutorialsJson;
  std::string bindingsJson;
  bool withTexts = false;
  std::function<void()> beforeStart;  // after the scene exists, before the first frame

  std::string dataDir;
  std::shared_ptr<engine::VirtualClock> clock;
  std::unique_ptr<engine::Runtime> rt;
  engine::GameObject* root = nullptr;
  engine::GameObject* hud = nullptr;
  engine::Camera* camera = nullptr;
  Tillwright::Save::SaveManager* save = nullptr;
  Tillwright::Manager::Games::GameManager* game = nullptr;
  Tillwright::Manager::InputManager* inputManager = nullptr;
  Tillwright::Statistics::StatisticService* stats = nullptr;
  Tillwright::Tutorial::TutorialManager* manager = nullptr;
  Tillwright::Tutorial::TutorialSceneBinder* binder = nullptr;
  Tillwright::Tutorial::TutorialCanvas* canvas = nullptr;
  std::vector<std::pair<int, int>> stepUpdates;
  std::vector<std::string> logs;
  engine::SubscriptionBag subs;
};

}  // namespace tw_test
