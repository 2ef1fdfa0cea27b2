/*
 * Opens the settings popup through the real shell and checks its switches, link buttons, texts and
 * the link file behind it. Presses on the toggles must arrive in the sound manager, and presses on
 * the links in a launcher that records its arguments instead of starting a browser. SetUp clears
 * the stored settings before the sound manager exists, so both switches start on. Launcher and
 * language are global to the process and are put back in TearDown. Tests that need translated
 * texts register a localization manager themselves and tick until it has loaded.
 */
#include "ui/settings_popup.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/content.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/runtime.h"
#include "engine/string_tables.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "engine/storage.h"
#include "presentation/localization_manager.h"
#include "presentation/player_settings.h"
#include "presentation/sound_manager.h"
#include "ui/popup_manager.h"
#include "ui/ui_canvas_controller.h"
#include "ui/toast.h"
#include "ui/ui_shell.h"

namespace Core {
namespace {

using engine::GameObject;
using Tillwright::Core::SoundManager;
namespace UI = Tillwright::UI;

class SettingsPopupTest : public ::testing::Test {
 protected:
  engine::Runtime rt{{nullptr, ::testing::TempDir() + "/settings", 1}};
  engine::Scene& scene = rt.GetScene();
  SoundManager* sound = nullptr;
  UI::UiShellRefs shell;
  // One argument list for each launch, in the order of the presses.
  std::vector<std::vector<std::string>> launched;

  void SetUp() override {
    // Returning true reports the link as opened. The lambda holds this fixture's address, so it
    // must be taken out again before the fixture goes.
    engine::Platform::SetLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return true;
    });
    // The temporary folder outlives a single test, and a switch turned off by an earlier one would
    // otherwise be loaded here.
    rt.GetStorage().Remove(Tillwright::Core::PlayerSettings::FileName);  // a first start
    sound = scene.CreateObject("Sound")->AddComponent<SoundManager>();
    sound->Register();
    shell = UI::BuildUiShell(scene, nullptr);
    shell.popupManager->Register();
    for (int i = 0; i < 5 && !shell.popupManager->IsInitialized(); ++i) rt.Tick(1 / 60.f);
    ASSERT_TRUE(shell.popupManager->IsInitialized());
  }
  void TearDown() override {
    engine::Platform::SetLauncher(nullptr);
    // The German test changes the language for the whole process; later tests expect English.
    engine::StringTables::SetLanguage("en");
  }

  SettingsPopup* Open() { return shell.popupManager->OpenPopup<SettingsPopup>("SettingsPopup"); }
  // Widgets sit below the popup's Window object. A misspelt name makes Find return nothing to call
  // GetComponent on, so the test would crash here and not fail neatly.
  static engine::Toggle* ToggleOf(SettingsPopup* p, const char* name) {
    return p->gameObject()->Find(std::string("Window/") + name)->GetComponent<engine::Toggle>();
  }
  static engine::Button* ButtonOf(SettingsPopup* p, const char* name) {
    return p->gameObject()->Find(std::string("Window/") + name)->GetComponent<engine::Button>();
  }
};

TEST_F(SettingsPopupTest, TogglesSwitchMusicAndSoundsIndependently) {
  SettingsPopup* popup = Open();
  ASSERT_NE(popup, nullptr);
  engine::Toggle* music = ToggleOf(popup, "MusicToggle");
  engine::Toggle* sounds = ToggleOf(popup, "SoundToggle");
  EXPECT_TRUE(music->isOn());
  EXPECT_TRUE(sounds->isOn());

  // Press flips the toggle as a tap would, so the popup's own listener has to carry the change to
  // the sound manager.
  music->Press();
  EXPECT_FALSE(sound->MusicOn);
  EXPECT_TRUE(sound->SoundsOn) << "music off leaves the sounds alone";

  sounds->Press();
  EXPECT_FALSE(sound->SoundsOn);
  EXPECT_FALSE(sound->MusicOn);
  // Turned on again while the sounds are still off; one shared switch for both could not give this
  // result.
  music->Press();
  EXPECT_TRUE(sound->MusicOn);
  EXPECT_FALSE(sound->SoundsOn) << "music on leaves the sounds alone";
}

TEST_F(SettingsPopupTest, OpeningAgainShowsTheCurrentSwitches) {
  // Changed before the popup exists, so the toggle can only be right if the popup reads the sound
  // manager when it opens.
  sound->ToggleMusic(false);
  SettingsPopup* popup = Open();
  EXPECT_FALSE(ToggleOf(popup, "MusicToggle")->isOn());
  EXPECT_TRUE(ToggleOf(popup, "SoundToggle")->isOn());
}

TEST_F(SettingsPopupTest, LinkButtonsOpenTheConfiguredPages) {
  SettingsPopup* popup = Open();
  // The pieces are joined with exactly one slash: the site has none at its end, the privacy page
  // brings its own and the terms page does not. The mail address gets the mailto: prefix.
  popup->Links = SettingsLinks::FromSite("https://maker.example", "/privacy.html", "agb.html", "help@maker.example");
  struct Case {
    const char* button;
    const char* url;
  } cases[] = {
      {"ImprintButton", "https://maker.example/"},
      {"PrivacyButton", "https://maker.example/privacy.html"},
      {"TermsButton", "https://maker.example/agb.html"},
      {"SupportButton", "mailto:help@maker.example"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    // Emptied for each button, so a size of one means that this press launched once.
    launched.clear();
    ASSERT_TRUE(ButtonOf(popup, c.button)->Press());
    ASSERT_EQ(launched.size(), 1u);
    // The address is the last argument; what stands before it depends on the command used to open
    // links.
    EXPECT_EQ(launched[0].back(), c.url);
  }
}

TEST_F(SettingsPopupTest, ALinkNothingCanOpenIsShownWithItsAddress) {
  // Replaces the recording launcher from SetUp, so each attempt to open a link now fails. TearDown
  // removes this one as well.
  engine::Platform::SetLauncher([](const std::vector<std::string>&) { return false; });
  auto* loc = scene.CreateObject("Localization")->AddComponent<Tillwright::Manager::LocalizationManager>();
  loc->Register();
  for (int i = 0; i < 10 && !loc->IsInitialized(); ++i) rt.Tick(1 / 60.f);
  SettingsPopup* popup = Open();
  popup->Links = SettingsLinks::FromSite("https://maker.example", "privacy.html", "agb.html", "help@maker.example");
  for (const char* button : {"PrivacyButton", "SupportButton"}) {
    SCOPED_TRACE(button);
    // Press still returns true: it tells that the button reacted, not that the link was opened.
    ASSERT_TRUE(ButtonOf(popup, button)->Press());
    auto* toast = UI::Toast::Get();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->gameObject()->activeSelf());
    const std::string address = std::string(button) == "SupportButton" ? "help@maker.example" : "https://maker.example/privacy.html";
    // Looks for the address anywhere in the toast, so the wording around it can change. The full
    // text is printed on failure.
    EXPECT_NE(toast->Shown().find(address), std::string::npos) << toast->Shown();
  }
}

TEST_F(SettingsPopupTest, CloseButtonClosesThePopup) {
  SettingsPopup* popup = Open();
  ButtonOf(popup, "CloseButton")->Press();
  EXPECT_TRUE(shell.popupManager->Popups().empty());
}

TEST_F(SettingsPopupTest, TextsComeFromTheGeneralTableOfTheChosenLanguage) {
  // Chosen before the localization manager registers, so that the tables are loaded in German from
  // the start.
  ASSERT_TRUE(engine::StringTables::SetLanguage("de"));
  auto* loc = scene.CreateObject("Localization")->AddComponent<Tillwright::Manager::LocalizationManager>();
  loc->Register();
  for (int i = 0; i < 10 && !loc->IsInitialized(); ++i) rt.Tick(1 / 60.f);
  ASSERT_TRUE(loc->IsInitialized());
  SettingsPopup* popup = Open();
  rt.Tick(1 / 60.f);
  // Looks the text up anew on each call, so it can be used again after the toggle has changed the
  // state label.
  auto text = [&](const std::string& path) {
    return popup->gameObject()->Find("Window/" + path)->GetComponent<engine::Text>()->text;
  };
  EXPECT_EQ(text("Title"), "Einstellungen");
  EXPECT_EQ(text("MusicLabel"), "Musik");
  EXPECT_EQ(text("SoundLabel"), "Geräusche");
  EXPECT_EQ(text("ImprintButton/Label"), "Impressum");
  EXPECT_EQ(text("TermsButton/Label"), "AGB");
  EXPECT_EQ(text("CloseButton/Label"), "Schließen");
  EXPECT_EQ(text("MusicToggle/State"), "An");
  ToggleOf(popup, "MusicToggle")->Press();
  // Gives the state label a frame to follow the press before it is read again.
  rt.Tick(1 / 60.f);
  EXPECT_EQ(text("MusicToggle/State"), "Aus");
  // The HUD was built before the texts loaded; its captions follow once they are shown.
  shell.hud->ShowFieldUI();
  EXPECT_EQ(shell.hudCanvas->gameObject()->Find("FarmOpenButton/Caption/Label")->GetComponent<engine::Text>()->text,
            "Hof");
}

TEST(SettingsLinksFile, ShippedLinksAndFallbacks) {
  // Compares the links with each other and not with fixed addresses, so the site in the file can
  // change without breaking the test. Appending the page name directly also means that Imprint has
  // to end in a slash.
  SettingsLinks shipped = SettingsLinks::Load(engine::Content::Path("settings/links.json"));
  EXPECT_EQ(shipped.Privacy, shipped.Imprint + "privacy.html");
  EXPECT_EQ(shipped.Terms, shipped.Imprint + "agb.html");
  // Searching backwards from position 0 can match at the start alone, which makes this a prefix
  // test.
  EXPECT_EQ(shipped.Support.rfind("mailto:", 0), 0u);
  EXPECT_TRUE(engine::Platform::IsOpenableUrl(shipped.Imprint));

  std::string path = ::testing::TempDir() + "/links_broken.json";
  // The JSON stops before its value. The unnamed stream is destroyed at the end of the statement,
  // so the file is written and closed before Load reads it.
  std::ofstream(path) << "{\"site\": ";
  engine::LogLevel level = engine::Log::Level();
  // Both loads below are meant to fail; logging is off just around them so their messages do not
  // clutter the test output.
  engine::Log::SetLevel(engine::LogLevel::Off);
  SettingsLinks broken = SettingsLinks::Load(path);
  SettingsLinks missing = SettingsLinks::Load(path + ".none");
  engine::Log::SetLevel(level);
  // A file that cannot be parsed and one that does not exist must both end with the values of a
  // freshly constructed object.
  SettingsLinks defaults;
  EXPECT_EQ(broken.Imprint, defaults.Imprint);
  EXPECT_EQ(missing.Support, defaults.Support);
}

}  // namespace
}  // namespace Core
