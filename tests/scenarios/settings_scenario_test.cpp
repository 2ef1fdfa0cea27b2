// The player's settings survive a restart: music and sounds as switched, and the language
// chosen in the settings popup (which wins over the system's, but not over --lang).
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/support/scenario.h"

using nlohmann::json;
using tw_test::Scenario;

namespace {

constexpr const char* kPopup = "PopupCanvas/SettingsPopup(Clone)/Window/";

class SettingsScenario : public Scenario {
 protected:
  // A game past its tutorials on the system's language (no --lang), or on `language`.
  void StartWith(const std::string& language) {
    if (!Exists("saveData.game"))
      std::ofstream(DataFile("saveData.game"))
          << R"({"TutorialSaveData":{"AllTutorialFinished":true,"CurrentTutorialTemplateId":-1,"CurrentTutorialStepId":-1}})";
    Tillwright::Driver::DriverOptions o;
    o.dataDir = dataDir;
    o.startTime = "2026-12-23T10:00:00Z";
    o.language = language;
    o.seed = 7;
    driver = std::make_unique<Tillwright::Driver::HeadlessDriver>(o);
    Ok("until-ready");
    Ok("seconds 0.5");
  }
  json Element(const std::string& path) {
    const json ui = Ok("ui");
    for (const auto& e : ui["ui"])
      if (e["path"] == path) return e;
    return nullptr;
  }
  // The settings popup opened over the bubble of the first tutorial.
  void OpenSettings() {
    Ok("click HUDCanvas/SettingsButton");
    Ok("seconds 1");
    ASSERT_FALSE(Element(std::string(kPopup) + "MusicToggle").is_null()) << Ok("ui").dump();
  }
  std::string LanguageShown() { return Element(std::string(kPopup) + "LanguageButton/Label")["text"]; }
};

TEST_F(SettingsScenario, MusicSoundAndLanguageAreKeptOverARestart) {
  StartWith("");
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  const std::string first = LanguageShown();
  Ok(std::string("click ") + kPopup + "MusicToggle");
  Ok(std::string("click ") + kPopup + "LanguageButton");
  Ok("seconds 0.5");
  const std::string second = LanguageShown();
  EXPECT_NE(second, first) << "the button names the language now in use";
  const std::string title = Element(std::string(kPopup) + "Title")["text"];

  Ok("restart");
  Ok("until-ready");
  Ok("seconds 0.5");
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  EXPECT_EQ(LanguageShown(), second);
  EXPECT_EQ(Element(std::string(kPopup) + "Title")["text"], title);
  json music = Element(std::string(kPopup) + "MusicToggle/State");
  json sound = Element(std::string(kPopup) + "SoundToggle/State");
  EXPECT_NE(music["text"], sound["text"]) << "music off, sounds still on";

  // --lang still wins over the kept choice.
  driver.reset();
  StartWith("en");
  ASSERT_NO_FATAL_FAILURE(OpenSettings());
  EXPECT_EQ(LanguageShown(), "English");
}

}  // namespace
