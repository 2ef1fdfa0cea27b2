/*
 * Surrounds a test's field with a working UI, so that opening a box or tapping a chest runs
 * through the real panel and popup managers. SetUp registers the data and UI templates first, then
 * the managers that preload them, and last the field canvas and generator. A test then starts a
 * level, fills its box list if it needs one, and reads the open panels and popups back through the
 * lookup helpers. SetBoxes writes into the data of the current level, so it has to come after
 * StartBoxLevel.
 */
#pragma once
// The small field of field_fixture.h plus what boxes, chests, droppables and addons talk to:
// the panel and popup managers with the field's templates preloaded, the field canvas and the
// box generator. A level with boxes is a template naming "test/level" (box list set by the
// test, see SetBoxes).
#include <string>
#include <vector>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "field/box_controller.h"
#include "field/box_generator.h"
#include "field/field_canvas.h"
#include "field/level_controller.h"
#include "tests/field/field_fixture.h"
#include "ui/panel_manager.h"
#include "ui/popup_manager.h"
#include "ui/ui_builders.h"
#include "ui/ui_shell.h"
#include "ui/ui_template.h"

namespace tw_field_test {

class ObjectsFixture : public FieldFixture {
 protected:
  void SetUp() override {
    FieldFixture::SetUp();
    // The level starts with 0 suns, so a test sets the balance it needs with SetSuns.
    Field::RegisterFieldDataJson(rt->GetAssets(), "test/level",
                                 R"({"Type": "LevelData", "LevelID": 90, "StartSuns": {"CurrencyType": "Sun", "Amount": 0}})");
    // Three rows give this addon two steps beyond its first, with incomes 3, 5 and 9. The first
    // row costs 0 because the price of switching it on is the separate ActivateCost of 10.
    Field::RegisterFieldDataJson(rt->GetAssets(), "test/addon_center",
                                 R"({"Type": "AddonData", "AddonType": "Center", "TickDuration": 2, "UIImage": "sun",
                                     "ActivateCost": {"CurrencyType": "Sun", "Amount": 10},
                                     "CSV": "Income,Cost\n3,0\n5,20\n9,40\n"})");
    Field::RegisterFieldDataJson(rt->GetAssets(), "test/addon_left",
                                 R"({"Type": "AddonData", "AddonType": "Left", "TickDuration": 7, "UIImage": "sun",
                                     "ActivateCost": {"CurrencyType": "Sun", "Amount": 10},
                                     "CSV": "Income,Cost\n10,0\n20,15\n"})");
    engine::Scene& scene = rt->GetScene();
    // The templates have to be in the scene before the managers register, as those preload them by
    // label.
    Tillwright::UI::RegisterPanelLayerTemplate(scene);
    Field::RegisterFieldUiTemplates(scene, rt->GetAssets());

    engine::GameObject* canvas = scene.CreateObject("PanelCanvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* layers = Tillwright::UI::MakeRect(scene, canvas, "Layers", Tillwright::UI::Place::Fill(0));
    panels = scene.CreateObject("PanelManager", root)->AddComponent<Tillwright::Manager::Panel::PanelManager>();
    panels->canvasRect = engine::RectTransform::Ensure(*canvas);
    panels->layerParent = engine::RectTransform::Ensure(*layers);
    panels->layerPrefab = Tillwright::UI::kPanelLayer;
    panels->preloadKeys = {Tillwright::UI::kPanelsLabel};
    engine::GameObject* popupCanvas = scene.CreateObject("PopupCanvas");
    // Popups get a canvas of their own with a raised order, so they are drawn over the panels.
    popupCanvas->AddComponent<engine::Canvas>()->sortingOrder = 30;
    popups = scene.CreateObject("PopUpManager", root)->AddComponent<PopUpManager>();
    popups->popupParent = engine::RectTransform::Ensure(*popupCanvas);
    popups->preloadKeys = {Tillwright::UI::kPopupsLabel};
    panels->Register();
    popups->Register();
    // Preloading takes frames. The loop ends as soon as both managers are ready and gives up after
    // 10 frames.
    for (int i = 0; i < 10 && !(panels->IsInitialized() && popups->IsInitialized()); ++i) Frames(1);
    // A fatal failure in SetUp also keeps gtest from running the test body, so no test works with
    // half-loaded managers.
    ASSERT_TRUE(panels->IsInitialized() && popups->IsInitialized());

    canvasObject = scene.CreateObject("FieldCanvas");
    canvasObject->AddComponent<engine::Canvas>();
    fieldCanvas = canvasObject->AddComponent<Field::FieldCanvas>();
    // Init comes before any level is started, since the level start is what switches the canvas
    // on.
    fieldCanvas->Init();
    generator = scene.CreateObject("BoxGenerator")->AddComponent<Field::GeneratorController>();
  }

  // A level of `w` x `h` cells sold from "test/level", with spawn cells and objects.
  Field::BuiltLevel StartBoxLevel(int w, int h, const std::string& spawnCells, const std::string& objects = "") {
    // Both strings are pasted between brackets as they are, so they must be comma-separated JSON
    // elements; an empty one gives an empty list. With w = 3 and h = 2 the size reads [3, 2].
    std::string json = R"({"LevelID": 90, "LevelData": "test/level", "grid": {"size": [)" + std::to_string(w) + ", " +
                       std::to_string(h) + R"(]}, "spawnCells": [)" + spawnCells + R"(], "objects": [)" + objects + "]}";
    Field::BuiltLevel built = field->StartLevel(Field::ParseLevelTemplate(json, "test level"));
    // The level is started directly on the field manager, so input and panels are told of the new
    // game state by hand.
    input->HandleGameStateChanged(Tillwright::GameState::Field);
    panels->GameStateChanged(Tillwright::GameState::Field);
    panels->_fieldCamera = field->FieldCamera();
    return built;
  }
  Field::LevelController* Level() const { return field->LevelController(); }
  // Boxes of `costs` suns each holding `content`, IDs 100, 101, ...
  void SetBoxes(const std::vector<int>& costs, const std::string& content = "test/farmer") {
    std::vector<Field::BoxData> boxes;
    for (size_t i = 0; i < costs.size(); ++i)
      boxes.emplace_back(100 + static_cast<int>(i), BankSpace::CurrencyAmount{BankSpace::CurrencyType::Sun, costs[i]},
                         Field::BoxType::Normal, Field::LoadFieldObjectData(content));
    // The whole list is replaced: boxes from an earlier call are gone from it, and empty `costs`
    // leave none.
    Level()->LevelData->BoxDataList = boxes;
  }
  void SetSuns(int amount) { bank->Set({BankSpace::CurrencyType::Sun, amount}, true); }

  std::vector<std::string> PanelNames() const { return panels->PanelAddresses(); }
  std::vector<std::string> PopupNames() const { return popups->PopupAddresses(); }
  // The first open popup that is a T or derives from it, or null if there is none, so a test
  // checks the result before using it.
  template <typename T>
  T* OpenPopup() const {
    for (auto* p : popups->Popups())
      if (auto* t = dynamic_cast<T*>(p)) return t;
    return nullptr;
  }
  // The button at `path` below `owner`'s object.
  static engine::Button* ButtonAt(const engine::Component* owner, const std::string& path) {
    engine::GameObject* obj = owner->gameObject()->Find(path);
    return obj ? obj->GetComponent<engine::Button>() : nullptr;
  }
  // Until the flyers have paid (they fly about a second).
  void LetFlyersLand() { Seconds(3); }

  Tillwright::Manager::Panel::PanelManager* panels = nullptr;
  PopUpManager* popups = nullptr;
  engine::GameObject* canvasObject = nullptr;
  Field::FieldCanvas* fieldCanvas = nullptr;
  Field::GeneratorController* generator = nullptr;
};

}  // namespace tw_field_test
