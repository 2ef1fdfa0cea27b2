#pragma once
#include <unistd.h>
// A small boot of the core managers for tests: a runtime on a virtual clock over a temporary
// data folder, the save store, bank, clock, statistics and analytics services and the feature
// manager, registered the way the game manager does it. Restart() quits and boots again over
// the same folder, as the player restarting the app.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analytics/appsflyer_service.h"
#include "analytics/firebase_service.h"
#include "analytics/statistic_service.h"
#include "core/bank_manager.h"
#include "core/feature_manager.h"
#include "core/manager.h"
#include "core/save_manager.h"
#include "core/time_manager.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace tw_test {

inline engine::UtcTime At(const std::string& iso) { return *engine::ParseIso8601(iso); }

class CoreFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    // One folder per process too: two test runs at once must not share a save file.
    name += "_" + std::to_string(::getpid());
    dataDir = (std::filesystem::path(::testing::TempDir()) / "tw_core" / name).string();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    clock = std::make_shared<engine::VirtualClock>(At("2026-12-23T10:00:00Z"));
    engine::Log::SetLevel(engine::LogLevel::Off);
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view line) {
      logs.push_back({level, std::string(line)});
    });
  }

  void TearDown() override {
    Shutdown();
    engine::Log::SetSink(nullptr);
    engine::Log::SetLevel(engine::LogLevel::Info);
  }

  // Creates the managers; the save store reads the file as it is created.
  void Boot() {
    rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{clock, dataDir, 1});
    root = rt->GetScene().CreateObject("Managers");
    save = root->AddComponent<Tillwright::Save::SaveManager>();
    bank = root->AddComponent<BankSpace::BankManager>();
    time = root->AddComponent<Tillwright::Manager::Time::TimeManager>();
    stats = root->AddComponent<Tillwright::Statistics::StatisticService>();
    attribution = root->AddComponent<Tillwright::AppsFlyerIntegration::AppsFlyerService>();
    analytics = root->AddComponent<Tillwright::FirebaseIntegration::FirebaseService>();
    if (beforeRegister) beforeRegister();

    registry = std::make_unique<ManagerService>();
    registry->RegisterManager(bank);
    registry->RegisterManager(time);
    stats->Register();
    attribution->Register();
    analytics->Register();
    features = std::make_unique<Tillwright::Manager::Feature::FeatureManager>();
    registry->RegisterManager(features.get());
    registry->AllRegistered();

    saveReady = noSave = 0;
    subs += save->OnSaveDataReady.Subscribe([this] { ++saveReady; });
    subs += save->OnNoSaveFound.Subscribe([this] { ++noSave; });
    save->Initialize();  // asked again, as the game manager does when it starts
  }

  // What OnGameStarted does for the clock.
  void StartPlay() { time->StartOfPlay(); }

  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) rt->Tick(1 / 60.f);
  }

  void Shutdown() {
    subs.Clear();
    features.reset();
    registry.reset();
    rt.reset();
  }

  // Quits as the app does, then starts again over the same data folder.
  void Restart() {
    rt->Quit();
    Shutdown();
    Boot();
  }

  std::string Path(const std::string& name) const {
    return (std::filesystem::path(dataDir) / name).string();
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dataDir))
      out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  bool Logged(engine::LogLevel level, const std::string& part) const {
    for (auto& [l, text] : logs)
      if (l == level && text.find(part) != std::string::npos) return true;
    return false;
  }

  std::string dataDir;
  std::shared_ptr<engine::VirtualClock> clock;
  std::unique_ptr<engine::Runtime> rt;
  engine::GameObject* root = nullptr;
  Tillwright::Save::SaveManager* save = nullptr;
  BankSpace::BankManager* bank = nullptr;
  Tillwright::Manager::Time::TimeManager* time = nullptr;
  Tillwright::Statistics::StatisticService* stats = nullptr;
  Tillwright::AppsFlyerIntegration::AppsFlyerService* attribution = nullptr;
  Tillwright::FirebaseIntegration::FirebaseService* analytics = nullptr;
  std::unique_ptr<Tillwright::Manager::Feature::FeatureManager> features;
  std::unique_ptr<ManagerService> registry;
  std::function<void()> beforeRegister;  // runs after the components exist, before Register
  int saveReady = 0;
  int noSave = 0;
  engine::SubscriptionBag subs;
  std::vector<std::pair<engine::LogLevel, std::string>> logs;
};

}  // namespace tw_test
