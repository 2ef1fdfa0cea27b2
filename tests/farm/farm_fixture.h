/*
 * Runs a real farm headless in a gtest fixture, with time that moves by hand. Boot creates the
 * runtime and registers the skins, then adds the save store, bank, popups and farm to its scene,
 * in that order, and ticks until the farm reports itself initialised. After that a test moves time
 * through Frames or Seconds and reads the farm through the small accessors. Log lines land in
 * `logs`, so a test can check for warnings with Logged. The plain pointers refer to objects in the
 * scene of `rt` and last no longer than that runtime.
 */
#pragma once
// A tiny farm for tests: a runtime on a virtual clock, the bank, the popup manager, the save
// store and a farm of two buildings written here: a producing coop (60 s cycles, two crops
// that grow) that is the start building, and a barn without production that the coop opens.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/bank_manager.h"
#include "core/save_manager.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "farm/farm_building_controller.h"
#include "farm/farm_data.h"
#include "farm/farm_manager.h"
#include "farm/farm_model_controller.h"
#include "farm/farm_production_controller.h"
#include "farm/farm_scene.h"
#include "field/building_skin_data.h"
#include "field/field_data_assets.h"
#include "ui/popup_manager.h"

namespace tw_farm_test {

// One tick of virtual time; Seconds relies on 60 of these making one second.
constexpr float kFrame = 1 / 60.f;

// Joins the JSON by hand without escaping, so names must not contain quotes or backslashes. The
// closing "}}" ends UnlockCost first and then the object itself.
inline std::string Skin(const std::string& building, const std::string& model, int cost) {
  return R"({"Type": "BuildingSkinData", "BuildingName": ")" + building + R"(", "SkinName": "S", "modelPrefab": ")" +
         model + R"(", "UnlockCost": {"CurrencyType": "Coin", "Amount": )" + std::to_string(cost) + "}}";
}

// The prices of the skins are not in this table: Boot registers them under the "t/..." addresses
// that the models and buildings refer to. Coop_A has two growables and Coop_B has none, so tests
// that look at crops need the first skin. The locked models have no production, which leaves a
// building without a cycle until it is bought.
inline const char* kTinyFarm = R"({
  "origin": [100, 0, 0],
  "StartBuilding": "coop",
  "productions": {"t/eggs": {"ProductionTime": 60, "ProductionAmount": {"CurrencyType": "Egg", "Amount": 3},
                             "FinishProductionCost": {"CurrencyType": "Diamond", "Amount": 2}}},
  "models": {
    "T/Coop_Locked": {"look": "farm_coop", "skin": "t/coop_a"},
    "T/Coop_A": {"look": "farm_coop", "skin": "t/coop_a", "production": "t/eggs",
                 "growables": {"look": "farm_egg", "at": [[0, -1], [1, -1]]}, "ready": "icon_egg"},
    "T/Coop_B": {"look": "farm_coop", "skin": "t/coop_b", "production": "t/eggs"},
    "T/Barn_Locked": {"look": "farm_barn", "skin": "t/barn_a"},
    "T/Barn_A": {"look": "farm_barn", "skin": "t/barn_a"}
  },
  "buildings": [
    {"BuildingID": "coop", "type": "Main", "position": [0, 0], "TargetResource": {"CurrencyType": "Coin", "Amount": 100},
     "skins": ["t/coop_a", "t/coop_b"], "lockedModel": "T/Coop_Locked", "ConnectedBuildings": ["barn"]},
    {"BuildingID": "barn", "type": "Side", "position": [5, 0], "TargetResource": {"CurrencyType": "Coin", "Amount": 300},
     "skins": ["t/barn_a"], "lockedModel": "T/Barn_Locked"}
  ]
})";

class FarmFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetLevel(engine::LogLevel::Warning);
    // The sink captures `this`, so it has to be taken out again before the fixture is destroyed;
    // TearDown does that.
    engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { logs.emplace_back(line); });
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test's name keeps the folders apart, and clearing the folder first stops a save from an
    // earlier run from turning a fresh start into a restore.
    dir = (std::filesystem::path(::testing::TempDir()) / "tw_farm" / info->name()).string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override {
    // The runtime goes first, while the sink is still in place, so lines logged during its
    // shutdown still reach a living `logs`.
    rt.reset();
    engine::Log::SetSink(nullptr);
    engine::Log::SetLevel(engine::LogLevel::Info);
  }

  // Builds the farm; with a record, the save store holds it as "FarmSaveData" first.
  // `whileStarting` runs once the farm has begun its start, before its first frame.
  void Boot(const nlohmann::ordered_json& record = nullptr, const std::function<void()>& whileStarting = {}) {
    // The fixed start time makes runs repeatable. In a second Boot the new runtime would be built
    // before the assignment destroys the old one, so a test that boots in a loop resets `rt`
    // itself.
    rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{
        std::make_shared<engine::VirtualClock>(*engine::ParseIso8601("2026-12-23T10:00:00Z")), dir, 1});
    auto& assets = rt->GetAssets();
    // The skins have to be registered before the farm is built, because its JSON names them by
    // address.
    for (auto [address, text] : {std::pair{"t/coop_a", Skin("coop", "T/Coop_A", 100)},
                                 std::pair{"t/coop_b", Skin("coop", "T/Coop_B", 250)},
                                 std::pair{"t/barn_a", Skin("barn", "T/Barn_A", 300)}})
      Field::RegisterFieldDataJson(assets, address, text);
    engine::Scene& scene = rt->GetScene();
    save = scene.CreateObject("SaveManager")->AddComponent<Tillwright::Save::SaveManager>();
    // The record must be in the store before the farm starts, or the start would find nothing to
    // restore.
    if (!record.is_null()) save->SetSaveDataJson("FarmSaveData", record);
    root = scene.CreateObject("Game");
    bank = root->AddComponent<BankSpace::BankManager>();
    bank->Register();
    popups = root->AddComponent<PopUpManager>();
    popups->Register();
    refs = Farm::BuildFarmFromJson(scene, root, kTinyFarm, "tiny farm");
    farm = refs.farmManager;
    farm->Register();
    if (whileStarting) whileStarting();
    // The start may take several frames. The limit of ten turns a start that hangs into a failed
    // assertion instead of an endless loop.
    for (int i = 0; i < 10 && !farm->IsInitialized(); ++i) Frames(1);
    ASSERT_TRUE(farm->IsInitialized());
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) rt->Tick(kFrame);
  }
  // Adding 0.5 before the cast rounds to the nearest frame: 0.4 s gives 24 frames even if the
  // float product lands just under 24.
  void Seconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

  Farm::FarmBuildingController* Coop() const { return farm->GetBuilding("coop"); }
  Farm::FarmBuildingController* Barn() const { return farm->GetBuilding("barn"); }
  // A skin change replaces the production along with the model, so fetch this again after one
  // instead of keeping the old pointer.
  Farm::FarmProductionController* Production() const { return Coop()->FarmProduction.Get(); }
  std::shared_ptr<Farm::BuildingSkinData> SkinOf(const std::string& address) const {
    return Field::LoadBuildingSkinData(address);
  }
  void Coins(int n) { bank->Add(BankSpace::CurrencyAmount(BankSpace::CurrencyType::Coin, n)); }
  int Balance(BankSpace::CurrencyType t) const { return bank->GetBalance(t).Amount; }
  // Buys the coop by its first skin, as the skin popup does.
  void BuyCoop() {
    // Exactly the price of the first skin, so the balance ends where it was before the call.
    Coins(100);
    Coop()->PurchaseBuilding(SkinOf("t/coop_a"));
    Frames(1);
  }
  bool Logged(const std::string& part) const {
    // Searches what was logged since SetUp; a second Boot in the same test does not clear the
    // lines.
    for (const auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  std::string dir;
  std::unique_ptr<engine::Runtime> rt;
  Tillwright::Save::SaveManager* save = nullptr;
  engine::GameObject* root = nullptr;
  BankSpace::BankManager* bank = nullptr;
  PopUpManager* popups = nullptr;
  Farm::FarmRefs refs;
  Farm::FarmManager* farm = nullptr;
  std::vector<std::string> logs;
};

}  // namespace tw_farm_test
