#pragma once
// The small field of field_fixture.h plus what a whole level needs around it: the save store,
// statistics, features, effects, popups (the level-finished and login bonus popups) and a level list of
// small levels written in the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analytics/statistic_service.h"
#include "core/feature_manager.h"
#include "core/save_manager.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "field/field_save_data.h"
#include "field/level_controller.h"
#include "field/level_finished_popup.h"
#include "field/login_bonus_manager.h"
#include "presentation/presentation_scene.h"
#include "tests/field/field_fixture.h"
#include "ui/popup_manager.h"
#include "ui/ui_template.h"

namespace tw_field_test {

// Two levels (their boxes are the shipped tables of levels 0 and 1): the first gives 40 suns
// and 25 coins, the second 60 suns and 30 coins.
inline const std::vector<std::pair<std::string, std::string>> kLevelData = {
    {"test/level_0", R"({"Type": "LevelData", "LevelID": 0, "StartSuns": {"CurrencyType": "Sun", "Amount": 40},
                          "LevelFinishedRewards": [{"CurrencyType": "Coin", "Amount": 25}]})"},
    {"test/level_1", R"({"Type": "LevelData", "LevelID": 1, "StartSuns": {"CurrencyType": "Sun", "Amount": 60},
                          "LevelFinishedRewards": [{"CurrencyType": "Coin", "Amount": 30},
                                                   {"CurrencyType": "Sun", "Amount": 5}]})"},
};

class LevelFixture : public FieldFixture {
 protected:
  void SetUp() override {
    FieldFixture::SetUp();
    for (const auto& [address, json] : kLevelData) Field::RegisterFieldDataJson(rt->GetAssets(), address, json);
    engine::Scene& scene = rt->GetScene();
    // The store reads the data folder at creation: start from nothing.
    std::filesystem::remove(std::filesystem::path(rt->GetStorage().DataPath()) / "saveData.game");
    save = scene.CreateObject("SaveManager")->AddComponent<Tillwright::Save::SaveManager>();
    save->AllowSaving();
    stats = root->AddComponent<Tillwright::Statistics::StatisticService>();
    stats->Register();
    features = std::make_unique<Tillwright::Manager::Feature::FeatureManager>();
    Tillwright::Presentation::BuildEffectManager(scene, root);

    ::Core::RegisterLevelFinishedPopup(scene, rt->GetAssets());
    Tillwright::Manager::LoginBonus::RegisterLoginBonusPopup(scene, rt->GetAssets());
    engine::GameObject* canvas = scene.CreateObject("PopupCanvas");
    canvas->AddComponent<engine::Canvas>();
    popups = scene.CreateObject("PopUpManager")->AddComponent<PopUpManager>();
    popups->popupParent = engine::RectTransform::Ensure(*canvas);
    popups->preloadKeys = {Tillwright::UI::kPopupsLabel};
    popups->Register();
    for (int i = 0; i < 5 && !popups->IsInitialized(); ++i) Frames(1);
    field->Init();
  }

  void TearDown() override {
    features.reset();
    FieldFixture::TearDown();
  }

  // A level template of `w` x `h` cells with these objects, of the level data at `data`
  // (none: a level without data, as the field fixture's).
  static Field::LevelTemplate Level(int id, const std::string& data, const std::string& objects, int w = 5, int h = 3) {
    std::string json = R"({"LevelID": )" + std::to_string(id) + R"(, "LevelData": ")" + data +
                       R"(", "grid": {"size": [)" + std::to_string(w) + ", " + std::to_string(h) +
                       R"(]}, "objects": [)" + objects + "]}";
    return Field::ParseLevelTemplate(json, "test level " + std::to_string(id));
  }
  // Starts the level of the list with that ID as the chain does.
  void StartListed(int id) {
    ASSERT_TRUE(field->StartLevel(id));
    input->HandleGameStateChanged(Tillwright::GameState::Field);
  }

  Field::LevelController* Level() const { return field->LevelController(); }
  std::vector<std::string> OpenPopups() const { return popups->PopupAddresses(); }
  template <typename T>
  T* Popup() const {
    for (auto* p : popups->Popups())
      if (auto* t = dynamic_cast<T*>(p)) return t;
    return nullptr;
  }
  // The field record the store holds now, as JSON.
  nlohmann::ordered_json StoredRecord() const {
    const auto* j = save->FindSaveData("FieldSaveData");
    return j ? *j : nlohmann::ordered_json();
  }

  Tillwright::Save::SaveManager* save = nullptr;
  Tillwright::Statistics::StatisticService* stats = nullptr;
  std::unique_ptr<Tillwright::Manager::Feature::FeatureManager> features;
  PopUpManager* popups = nullptr;
};

}  // namespace tw_field_test
