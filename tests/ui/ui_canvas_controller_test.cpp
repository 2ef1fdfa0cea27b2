/*
 * Checks the HUD of the complete shell: counters, goal panel, buttons for each world, targets for
 * flying currency and whether a tap really reaches a button. Balance changes are made in the bank,
 * and the tests read back what the HUD wrote into its text objects. The HUD subscribes when it
 * starts, so a test about balance events must Tick once before adding anything. Log lines go to a
 * sink, because some reactions can be seen nowhere else.
 */
#include "ui/ui_canvas_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/driver/ui_listing.h"
#include "core/bank_manager.h"
#include "core/helpers.h"
#include "engine/log.h"
#include "engine/pointer.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_input.h"
#include "field/field_data.h"
#include "ui/bank_panel_controller.h"
#include "ui/field_goal_panel.h"
#include "ui/popup_manager.h"
#include "ui/ui_panel_component.h"
#include "ui/ui_shell.h"
#include "ui/ui_style.h"

namespace Tillwright::Manager::Canvas {
namespace {

using BankSpace::CurrencyType;
using engine::GameObject;

// The shell as the game builds it, with a bank and a preloaded popup manager.
class HudTest : public ::testing::Test {
 protected:
  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/hud", 1}};
  engine::Scene& scene = rt.GetScene();
  BankSpace::BankManager* bank = nullptr;
  UI::UiShellRefs shell;
  UICanvasController* hud = nullptr;
  // Lines are copied into strings, since the sink is handed mere views of them.
  std::vector<std::string> log;

  void SetUp() override {
    // The sink is global and writes into this fixture, so TearDown has to remove it before log is
    // destroyed.
    engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { log.emplace_back(line); });
    bank = scene.CreateObject("Bank")->AddComponent<BankSpace::BankManager>();
    bank->Register();
    shell = UI::BuildUiShell(scene, nullptr);
    hud = shell.hud;
    shell.popupManager->Register();
    for (int i = 0; i < 5 && !shell.popupManager->IsInitialized(); ++i) Tick();
    ASSERT_TRUE(shell.popupManager->IsInitialized());
    // Drops the lines written during setup, so that Logged reports what the test itself caused.
    log.clear();
  }
  void TearDown() override { engine::Log::SetSink(nullptr); }

  void Tick() { rt.Tick(1 / 60.f); }
  // The name may be a path below the HUD canvas, such as "FieldGoal/ProgressBar". Hidden widgets
  // are found as well, which the checks for inactive buttons depend on.
  GameObject* Hud(const std::string& name) { return shell.hudCanvas->gameObject()->Find(name); }
  engine::Text* Amount(const std::string& panel) { return Hud(panel)->Find("Amount")->GetComponent<engine::Text>(); }
  bool Logged(const std::string& prefix) const {
    for (auto& l : log)
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }
  // Queues press and release at the same point, then runs two rounds so that both can be taken
  // from the queue. Input is processed after the tick of its round.
  void Tap(engine::Vec2 at) {
    engine::Pointer::Current().QueuePress(at);
    engine::Pointer::Current().QueueRelease(at);
    for (int i = 0; i < 2; ++i) {
      Tick();
      engine::UiInput::Current().Process();
    }
  }
};

TEST_F(HudTest, BalanceEventsRefreshOnlyTheMatchingCounter) {
  struct Case {
    CurrencyType currency;
    const char* panel;  // null: no counter changes
  } cases[] = {
      {CurrencyType::Coin, "Bank_Coin"},  {CurrencyType::Diamond, "Bank_Diamond"},
      {CurrencyType::Sun, "Bank_Sun"},    {CurrencyType::FieldGoal, "FieldGoal"},
      {CurrencyType::Tomato, nullptr},    {CurrencyType::SunFlower, nullptr},
      {CurrencyType::Lemon, nullptr},
  };
  Tick();  // the HUD subscribes when it starts
  const char* counters[] = {"Bank_Coin", "Bank_Diamond", "Bank_Sun"};
  for (const Case& c : cases) {
    SCOPED_TRACE(Tillwright::Core::EnumToString(c.currency));
    // A marker that no balance produces. A counter that still shows it was not written, even where
    // a rewrite would have given the same number.
    for (const char* name : counters) Amount(name)->text = "-";
    log.clear();
    bank->Add({c.currency, 1500});
    // Taken from the balance and not from the 1500 just added, because an account can start with
    // something in it: the sun counter shows 300 in the Init test below.
    std::string shown = Utils::NiceNumber(bank->GetBalance(c.currency).Amount);
    for (const char* name : counters)
      EXPECT_EQ(Amount(name)->text, c.panel && std::string(c.panel) == name ? shown : "-") << name;
    // The goal has no counter of its own kind in the list above, so its refresh is recognised by
    // the log line, and the line must be missing for the other currencies.
    EXPECT_EQ(Logged("Updating field goal panel with: "), c.panel && std::string(c.panel) == "FieldGoal");
  }
}

TEST_F(HudTest, GoalPanelShowsLevelNumberDifficultyAndProgress) {
  Tick();
  auto level = std::make_shared<Field::LevelData>();
  // Level ids count from 0, so 0 is shown as 1 and 4 further down as 5.
  level->LevelID = 0;
  level->LevelDifficulty = "Easy";
  level->TargetResource = {CurrencyType::FieldGoal, 40};
  hud->InitFieldGoalPanel(level);
  auto text = [&](const char* path) { return Hud("FieldGoal")->Find(path)->GetComponent<engine::Text>()->text; };
  auto* bar = Hud("FieldGoal/ProgressBar")->GetComponent<engine::Slider>();
  EXPECT_EQ(text("LevelBadge/LevelText"), "1") << "levels count from 1 on screen";
  EXPECT_EQ(text("LevelDifficultyText"), "Easy");
  EXPECT_EQ(text("ProgressBar/ProgressBarText"), "0 / 40");
  EXPECT_FLOAT_EQ(bar->value(), 0);

  bank->Add({CurrencyType::FieldGoal, 10});
  // No tick is needed: the bank's event updates the panel inside Add. 10 of 40 fills the bar to
  // 0.25.
  EXPECT_EQ(text("ProgressBar/ProgressBarText"), "10 / 40");
  EXPECT_FLOAT_EQ(bar->value(), 0.25f);

  level->LevelID = 4;
  // There is nothing to divide by here. The bar has to show full, value 1, while the text still
  // gives the plain numbers.
  level->TargetResource.Amount = 0;  // a level without goal resources
  // The HUD shares this level object, but the panel is filled in again by this call and not by
  // changing the fields.
  hud->InitFieldGoalPanel(level);
  EXPECT_EQ(text("LevelBadge/LevelText"), "5");
  EXPECT_EQ(text("ProgressBar/ProgressBarText"), "10 / 0");
  EXPECT_FLOAT_EQ(bar->value(), 1);
}

TEST_F(HudTest, InitFillsTheCountersAndShowsTheBucket) {
  hud->Init();
  // Nothing has been added in this test, so 300 is what the sun account starts with; coins start
  // at 0.
  EXPECT_EQ(Amount("Bank_Sun")->text, Utils::NiceNumber(300));
  EXPECT_EQ(Amount("Bank_Coin")->text, Utils::NiceNumber(0));
  EXPECT_TRUE(Hud("BucketPanel")->activeSelf());
  EXPECT_FALSE(Hud("SettingsButton")->activeSelf()) << "widgets wait for their world";
}

TEST_F(HudTest, EachWorldShowsItsOwnButtons) {
  struct Row {
    const char* name;
    bool onField, onFarm;
  } rows[] = {
      {"Bank_Coin", true, true},         {"Bank_Diamond", true, true},       {"Bank_Sun", true, true},
      {"SettingsButton", true, true},    {"FieldGoal", true, false},         {"GeneratorButton", true, false},
      {"AdGeneratorButton", true, false}, {"FarmOpenButton", true, false},   {"FieldAdRewardButton", true, false},
      {"FieldOpenButton", false, true},  {"FarmAdRewardButton", false, true},
  };
  hud->ShowFieldUI();
  for (const Row& r : rows) EXPECT_EQ(Hud(r.name)->activeSelf(), r.onField) << r.name << " on the field";
  hud->ShowFarmUI();
  for (const Row& r : rows) EXPECT_EQ(Hud(r.name)->activeSelf(), r.onFarm) << r.name << " on the farm";
  // Returns to the field after the farm, which catches a widget that is hidden on the way out and
  // never shown again.
  hud->ShowFieldUI();
  for (const Row& r : rows) EXPECT_EQ(Hud(r.name)->activeSelf(), r.onField) << r.name << " back on the field";
}

TEST_F(HudTest, FlyingCurrencyTargets) {
  struct Case {
    CurrencyType currency;
    const char* panel;
  } cases[] = {
      {CurrencyType::Coin, "Bank_Coin"},        {CurrencyType::Diamond, "Bank_Diamond"},
      {CurrencyType::Sun, "Bank_Sun"},          {CurrencyType::FieldGoal, "FieldGoal"},
      {CurrencyType::SunFlower, "FieldGoal"},   {CurrencyType::Tomato, "BucketPanel"},
      {CurrencyType::Apple, "BucketPanel"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(hud->GetResourceTargetPosition(c.currency), Hud(c.panel)->GetComponent<engine::RectTransform>())
        << Tillwright::Core::EnumToString(c.currency);
}

TEST_F(HudTest, EveryButtonCanBeTappedWhereTheDriverAimsInBothWorlds) {
  // Needed for the count at the end, because Init is what shows the bucket.
  hud->Init();
  for (bool field : {true, false}) {
    SCOPED_TRACE(field ? "field" : "farm");
    if (field) hud->ShowFieldUI();
    else hud->ShowFarmUI();
    Tick();
    int buttons = 0;
    for (const auto& e : Driver::ListUi()) {
      // The listing covers the whole interface, so other canvases and elements that take no taps
      // are skipped.
      if (e.path.rfind("HUDCanvas/", 0) != 0 || !e.clickable) continue;
      // Hud searches from the canvas, so its own name is cut off: "HUDCanvas/SettingsButton"
      // becomes "SettingsButton".
      GameObject* obj = Hud(e.path.substr(std::string("HUDCanvas/").size()));
      ASSERT_NE(obj, nullptr) << e.path;
      // Asks which control would receive a tap at the centre. If another one lies on top, that one
      // comes back and the comparison fails.
      EXPECT_EQ(engine::UiInput::SelectableAt(e.rect.center()), obj->GetComponent<engine::Selectable>())
          << e.path << " is covered";
      ++buttons;
    }
    // Settings, bucket and each world's own buttons (and the goal's bar on the field).
    EXPECT_EQ(buttons, field ? 7 : 4);
  }
}

TEST_F(HudTest, SettingsButtonOpensTheSettingsPopup) {
  hud->ShowFieldUI();
  Tick();
  // Kept in a variable so the element found in it is still there when its rectangle is read.
  auto all = Driver::ListUi();
  const Driver::UiElement* settings = Driver::FindUi(all, "HUDCanvas/SettingsButton");
  ASSERT_NE(settings, nullptr);
  // Goes through the pointer queue and hit testing, unlike the tests that call Press directly.
  Tap(settings->rect.center());
  EXPECT_EQ(shell.popupManager->PopupAddresses(), std::vector<std::string>{"SettingsPopup"});
}

TEST_F(HudTest, BoosterButtonsLogWhileTheirPopupsAreMissing) {
  hud->ShowFieldUI();
  Hud("FieldAdRewardButton")->GetComponent<engine::Button>()->Press();
  // This is the popup manager's error text. It ends up in the log and does not leave Press as an
  // exception, so a missing popup costs no more than the tap.
  EXPECT_TRUE(Logged("Popup not preloaded FieldSpeedBoosterPopUp"));
  hud->ShowFarmUI();
  Hud("FarmAdRewardButton")->GetComponent<engine::Button>()->Press();
  EXPECT_TRUE(Logged("Popup not preloaded FarmSpeedBoosterPopUp"));
  EXPECT_TRUE(shell.popupManager->Popups().empty());
}

TEST_F(HudTest, NoTextOfTheShellIsSmallerThanTheMinimum) {
  hud->ShowFieldUI();
  // Opens the popup and adds a start screen so that the popup and loading canvases have texts to
  // measure as well.
  shell.popupManager->OpenPopup<::Core::SettingsPopup>("SettingsPopup");
  scene.Instantiate(UI::kStartLoadingScreen, shell.loadingCanvas->gameObject());
  for (auto* canvas : {shell.hudCanvas, shell.popupCanvas, shell.loadingCanvas})
    for (auto* text : canvas->gameObject()->template GetComponentsInChildren<engine::Text>(true))
      EXPECT_GE(text->fontSize, UI::Style::kFontSmall) << text->gameObject()->name();
}

}  // namespace
}  // namespace Tillwright::Manager::Canvas
