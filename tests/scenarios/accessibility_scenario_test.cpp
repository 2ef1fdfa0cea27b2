// The accessibility settings: each survives a restart and is in effect after it; and at the
// largest text size every screen still reads: no text spills out of its box and none covers
// another, in English and in German.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/bank_manager.h"
#include "core/game_manager.h"
#include "engine/motion.h"
#include "engine/scene.h"
#include "engine/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "presentation/player_settings.h"
#include "tests/support/scenario.h"
#include "tests/support/text_extent.h"

using nlohmann::json;
using tw_test::Scenario;

namespace {

// Common start of the paths to the controls in the settings popup; the control's name is appended.
constexpr const char* kPopup = "PopupCanvas/SettingsPopup(Clone)/Window/";

class Accessibility : public Scenario {
 protected:
  // The stream is a temporary, closed at the end of the statement, so the file is complete before
  // a driver starts and reads it.
  void WriteFile(const std::string& name, const json& j) { std::ofstream(DataFile(name)) << j.dump(); }
  // Starts from a save whose tutorials are finished, so no tutorial bubble gets in the way of
  // clicks or text checks. Both files have to be written before StartIn, which builds the driver
  // on this folder.
  void StartPlayed(const std::string& language, const std::string& textSize) {
    json save;
    save["TutorialSaveData"] = {{"AllTutorialFinished", true}, {"CurrentTutorialTemplateId", -1}, {"CurrentTutorialStepId", -1}};
    save["FieldSaveData"] = {{"LevelSaveData", {{"LevelID", 0}, {"CurrentBoxID", 0}, {"Fresh", true}}}};
    WriteFile("saveData.game", save);
    WriteFile("settings.json", {{"textSize", textSize}});
    StartIn(language);
  }
  // A fixed clock and seed make runs repeatable. The extra second after the game is ready lets the
  // opening screen settle before it is inspected.
  void StartIn(const std::string& language) {
    Tillwright::Driver::DriverOptions o;
    o.dataDir = dataDir;
    o.startTime = "2026-12-23T10:00:00Z";
    o.language = language;
    o.seed = 7;
    driver = std::make_unique<Tillwright::Driver::HeadlessDriver>(o);
    Ok("until-ready");
    Ok("seconds 1");
  }
  // Finds a root canvas by name and skips nested canvases; gives null when there is none. The
  // tests look it up anew at each use, so no pointer is carried over a restart.
  static engine::Canvas* Root(const std::string& name) {
    for (auto* c : engine::Runtime::Current().GetScene().FindObjectsOfType<engine::Canvas>())
      if (c->isRootCanvas() && c->gameObject()->name() == name) return c;
    return nullptr;
  }

  // Every shown text of these canvases: inside its own box, and clear of the others.
  void CheckTexts(const std::string& screen, const std::vector<std::string>& canvases) {
    SCOPED_TRACE(screen);
    for (const auto& name : canvases) {
      engine::Canvas* canvas = Root(name);
      ASSERT_NE(canvas, nullptr) << name;
      struct Shown {
        const engine::Text* text;
        engine::Rect drawn;
      };
      // Collected anew for each canvas, so texts are compared with others on the same canvas; a
      // popup lying over the HUD is not reported.
      std::vector<Shown> shown;
      for (auto* t : canvas->gameObject()->GetComponentsInChildren<engine::Text>(false)) {
        if (t->PlainText().empty() || !t->isActiveAndEnabled() || t->color.a < 0.05f) continue;
        // A text can be opaque itself and still be hidden by a faded group above it, so the
        // group's alpha is checked as well as the text's own.
        if (engine::CanvasGroup::EffectiveAlpha(t->gameObject()) < 0.05f) continue;
        if (t->transform().lossyScale().x < 0.5f) continue;  // popping in or out
        tw_test::TextLayout l = tw_test::LayOutText(*t);
        const engine::Rect& b = l.box;
        const engine::Rect& d = l.drawn;
        const std::string what = t->gameObject()->name() + " \"" + t->PlainText() + "\" under " +
                                 (t->gameObject()->parent() ? t->gameObject()->parent()->name() : "");
        // Spill allowed on each side, in canvas units: for a box from 10 to 110, text drawn as far
        // as 114 passes and 115 fails.
        constexpr float kSlack = 4;
        EXPECT_TRUE(d.x >= b.x - kSlack && d.y >= b.y - kSlack && d.x + d.width <= b.x + b.width + kSlack &&
                    d.y + d.height <= b.y + b.height + kSlack)
            << what << " needs " << d.width << "x" << d.height << " in a box of " << b.width << "x" << b.height;
        shown.push_back({t, d});
      }
      for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
          const engine::Rect &a = shown[i].drawn, &c = shown[j].drawn;
          // Rectangles must share more than 2 units on both axes to count. With one text from 0 to
          // 100, another starting at 99 passes on that axis and one starting at 97 does not.
          bool overlap = a.x < c.x + c.width - 2 && c.x < a.x + a.width - 2 && a.y < c.y + c.height - 2 &&
                         c.y < a.y + a.height - 2;
          EXPECT_FALSE(overlap) << "\"" << shown[i].text->PlainText() << "\" covers \"" << shown[j].text->PlainText()
                                << "\"";
        }
    }
  }
};

// Changes the settings by clicking through the popup, checks them live, then restarts and checks
// the same values in the running game, in the stored settings and in the reopened popup.
TEST_F(Accessibility, EverySettingSurvivesARestartAndIsInEffectAfterIt) {
  StartPlayed("en", "normal");
  Ok("click HUDCanvas/SettingsButton");
  Ok("seconds 0.5");
  ASSERT_EQ(State()["popups"], json::array({"SettingsPopup"}));
  EXPECT_EQ(Root("HUDCanvas")->textScale, 1.0f);
  EXPECT_FALSE(engine::motion::Reduced());
  // Normal -> large -> larger, reduced motion on; each takes effect at once.
  Ok(std::string("click ") + kPopup + "TextSizeButton");
  EXPECT_EQ(Root("HUDCanvas")->textScale, Tillwright::Core::TextScale(Tillwright::Core::TextSize::Large));
  Ok(std::string("click ") + kPopup + "TextSizeButton");
  Ok(std::string("click ") + kPopup + "MotionToggle");
  Ok(std::string("click ") + kPopup + "MusicToggle");
  // The expected scale comes from the game's own table; the check against 1.2 makes sure that
  // larger is a real enlargement and the comparisons below mean something.
  const float larger = Tillwright::Core::TextScale(Tillwright::Core::TextSize::Larger);
  EXPECT_GT(larger, 1.2f);
  for (const char* canvas : {"HUDCanvas", "PopupCanvas", "TutorialCanvas", "StoryCanvas"})
    EXPECT_EQ(Root(canvas)->textScale, larger) << canvas;
  EXPECT_EQ(Root("PanelCanvas")->textScale, 1.0f) << "world panels keep to their cells";
  EXPECT_TRUE(engine::motion::Reduced());

  // Nothing is saved explicitly beforehand, so each click must have stored its own change.
  Ok("restart");
  Ok("until-ready");
  Ok("seconds 1");
  EXPECT_EQ(Root("HUDCanvas")->textScale, larger);
  EXPECT_TRUE(engine::motion::Reduced());
  auto settings = Tillwright::Core::PlayerSettings::Current();
  EXPECT_EQ(settings.TextSize, Tillwright::Core::TextSize::Larger);
  EXPECT_TRUE(settings.ReducedMotion);
  EXPECT_FALSE(settings.MusicOn);
  // The popup shows them as they are.
  Ok("click HUDCanvas/SettingsButton");
  Ok("seconds 0.5");
  json ui = Ok("ui")["ui"];
  // Stays empty if the button is not listed, and the comparison then fails.
  std::string sizeLabel;
  for (const auto& e : ui)
    if (e["path"] == std::string(kPopup) + "TextSizeButton") sizeLabel = e["text"];
  EXPECT_EQ(sizeLabel, "Larger");
  auto* motion = engine::Runtime::Current().GetScene().Find("MotionToggle");
  ASSERT_NE(motion, nullptr);
  EXPECT_TRUE(motion->GetComponent<engine::Toggle>()->isOn());
  // And once more round: larger -> normal.
  Ok(std::string("click ") + kPopup + "TextSizeButton");
  EXPECT_EQ(Root("HUDCanvas")->textScale, 1.0f);
  EXPECT_EQ(Tillwright::Core::PlayerSettings::Current().TextSize, Tillwright::Core::TextSize::Normal);
}

TEST_F(Accessibility, AtTheLargestTextSizeEveryScreenKeepsItsTextsInTheirBoxesAndApart) {
  for (const std::string language : {"en", "de"}) {
    SCOPED_TRACE(language);
    // The old driver has to go first. StartIn assigns a new one, and the right-hand side is built
    // before the old object is released, so two games would exist for a moment.
    driver.reset();
    dataDir = tw_test::FreshDataDir("larger_" + language);
    // An assertion that fails inside a helper only returns from the helper; the wrapper makes it
    // end this test too.
    ASSERT_NO_FATAL_FAILURE(StartPlayed(language, "larger"));
    ASSERT_EQ(Root("HUDCanvas")->textScale, Tillwright::Core::TextScale(Tillwright::Core::TextSize::Larger));
    CheckTexts("the field", {"HUDCanvas", "PanelCanvas"});
    for (const char* opener : {"HUDCanvas/SettingsButton", "HUDCanvas/FieldAdRewardButton"}) {
      Ok(std::string("click ") + opener);
      Ok("seconds 1");
      json popups = State()["popups"];
      // Exactly one popup also proves that the one from the previous round was closed.
      ASSERT_EQ(popups.size(), 1u) << opener;
      CheckTexts(popups[0].get<std::string>(), {"PopupCanvas"});
      // Sent with Run because escape may leave a popup open; in that case its close button is
      // used.
      Run("key escape");
      Ok("seconds 1");
      if (!State()["popups"].empty()) {
        Run("click CloseButton");
        Ok("seconds 1");
      }
    }
    Ok("missions open");
    Ok("seconds 1");
    CheckTexts("the missions", {"PopupCanvas"});
    Run("key escape");
    Ok("seconds 1");

    // The farm, and a building's skins.
    Tillwright::Manager::Games::GameManager::Instance()->OnOpenFarmClick();
    // Time for the change of scene to finish; the assertion below confirms that the farm was
    // reached.
    Ok("seconds 4.5");
    ASSERT_EQ(State()["gameState"], "Farm");
    CheckTexts("the farm", {"HUDCanvas", "PanelCanvas"});
    BankSpace::BankManager::Instance()->Add(BankSpace::CurrencyAmount(BankSpace::CurrencyType::Coin, 1000));
    std::string id;
    const json buildings = State()["farm"]["buildings"];
    // The loop does not stop at a match, so the last available building is the one taken.
    for (const auto& b : buildings)
      if (b["state"] == "Available") id = b["id"];
    ASSERT_FALSE(id.empty());
    Ok("tap-object " + id);
    // Waits up to 10 seconds, in 40 steps of a quarter second, for a story chapter that the tap
    // may bring up.
    for (int i = 0; i < 40 && !State()["story"]["showing"].is_null(); ++i) Ok("seconds 0.25");
    // When a chapter came up it is checked and skipped, and the building is tapped a second time
    // to get to its popup.
    if (!State()["story"]["showing"].is_null()) {
      Ok("seconds 1");
      CheckTexts("a story chapter", {"StoryCanvas"});
      Ok("click StoryScreen(Clone)/SkipButton");
      Ok("seconds 1.5");
      Ok("tap-object " + id);
    }
    Ok("seconds 1");
    // The last popup in the list is checked; if the tap opened none, there is nothing to compare.
    if (!State()["popups"].empty()) CheckTexts(State()["popups"].back().get<std::string>(), {"PopupCanvas"});
  }
}

TEST_F(Accessibility, WithReducedMotionTheFirstLevelIsWonAsBefore) {
  // No save is written, so this is a new game and the bot has to play the first level, tutorial
  // included, with reduced motion on from the start.
  WriteFile("settings.json", {{"reducedMotion", true}});
  StartIn("en");
  ASSERT_TRUE(engine::motion::Reduced());
  auto bot = Bot();
  // Level 1 running means that level 0 has been completed and left behind, so its result is on the
  // bot's list of finished levels.
  ASSERT_TRUE(bot.PlayUntil([](const json& s) { return s["field"]["levelID"] == 1 && s["field"]["running"] == true; },
                            4000));
  ASSERT_FALSE(bot.Finished().empty());
  EXPECT_TRUE(bot.Finished().front().won);
  EXPECT_GT(State()["bank"]["Coin"].get<int>(), 0) << "the reward reached the bank";
}

// Writes settings but no save, unlike StartPlayed, so the first tutorial opens its bubble. That
// the bubble is showing is asserted first, as otherwise the text check could pass without it.
TEST_F(Accessibility, AtTheLargestTextSizeTheFirstTutorialBubbleFits) {
  for (const std::string language : {"en", "de"}) {
    SCOPED_TRACE(language);
    driver.reset();
    dataDir = tw_test::FreshDataDir("bubble_" + language);
    WriteFile("settings.json", {{"textSize", "larger"}});
    ASSERT_NO_FATAL_FAILURE(StartIn(language));
    ASSERT_TRUE(State()["tutorial"]["bubble"].get<bool>());
    CheckTexts("the tutorial", {"TutorialCanvas", "HUDCanvas"});
  }
}

}  // namespace
