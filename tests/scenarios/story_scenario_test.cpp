/*
 * Plays the real game through the headless driver and checks when a story chapter shows, what it
 * says and whether it comes back after a restart. The tests send text commands with Ok, let game
 * time pass with "seconds", and read the result from the "story" part of State(): the chapter on
 * show and a triggered flag for each chapter. Screens and popups need that time to open and close,
 * so a check straight after a click would see the old state. Restarts lean on the save file, so
 * saving must be allowed or a save written beforehand.
 */
#include "tests/support/scenario.h"

#include <fstream>

#include "core/bank_manager.h"
#include "core/save_manager.h"

namespace {

using nlohmann::json;

class StoryScenario : public tw_test::Scenario {
 protected:
  // Null while no chapter is on show. Each call fetches a new state, so a result kept across a tap
  // is out of date.
  json Showing() { return State()["story"]["showing"]; }
  // Null for an unknown ID; reading "triggered" as a bool from that throws, which fails the test.
  json Chapter(int id) {
    json chapters = State()["story"]["chapters"];
    for (const auto& c : chapters)
      if (c["id"] == id) return c;
    return nullptr;
  }
  // A new game played by the bot until the first chapter shows (the first level won).
  void PlayToTheFirstChapter() {
    // Saving is allowed by hand, as a new game holds it back until its tutorial permits it and the
    // later restarts need a file. The save manager is reached only after the boot. Level IDs count
    // from 0, so ID 1 is the level after the one just won.
    Start();
    Ok("until-ready");
    Tillwright::Save::SaveManager::Instance()->AllowSaving();
    auto bot = Bot();
    ASSERT_TRUE(bot.PlayUntil([](const json& s) { return !s["story"]["showing"].is_null(); }, 3000));
    ASSERT_EQ(Showing()["chapter"], 1);
    EXPECT_EQ(State()["field"]["levelID"], 1) << "told over the next level";
  }
  // Waits at most 60 x 0.1 = 6 seconds of game time and gives up silently, so callers must check
  // Showing() themselves.
  void WaitForTheChapter() {
    for (int i = 0; i < 60 && Showing().is_null(); ++i) Ok("seconds 0.1");
  }
};

TEST_F(StoryScenario, ALevelWonTellsItsChapterOnceWhileTheWorldWaitsBelow) {
  PlayToTheFirstChapter();
  json s = State();
  EXPECT_TRUE(s["story"]["showing"]["speaker"].is_null()) << "the chapter opens with the narrator";
  EXPECT_NE(s["story"]["showing"]["text"].get<std::string>().find("wheat"), std::string::npos);

  // A tap on the box generator reaches the story, not the field.
  json ui = Ok("ui")["ui"];
  for (const auto& e : ui)
    if (e["path"].get<std::string>().find("GeneratorButton") != std::string::npos) {
      // Taps the middle of the button: a rect of [100, 40, 60, 20] gives the point 130 50. A
      // point, unlike a path, names no target, so whatever lies on top there receives it.
      Ok("tap " + std::to_string(e["rect"][0].get<double>() + e["rect"][2].get<double>() / 2) + " " +
         std::to_string(e["rect"][1].get<double>() + e["rect"][3].get<double>() / 2));
      break;
    }
  Ok("seconds 0.5");
  s = State();
  EXPECT_EQ(s["field"]["currentBoxID"], 0) << "no box bought through the story";
  EXPECT_EQ(s["story"]["showing"]["message"], 1) << "the tap went on to the next message";

  int messages = s["story"]["showing"]["messages"];
  // A chapter that is fading out still counts as showing, hence the check of "closing". Three taps
  // per message leave room for taps that do not advance, and keep a stuck chapter from looping
  // forever.
  for (int i = 0; i < 3 * messages && !Showing().is_null() && !Showing()["closing"].get<bool>(); ++i) {
    Ok("click StoryScreen(Clone)/Background");
    Ok("seconds 0.5");
  }
  Ok("seconds 1.5");
  EXPECT_TRUE(Showing().is_null());
  EXPECT_TRUE(Chapter(1)["triggered"].get<bool>());
  EXPECT_FALSE(Chapter(2)["triggered"].get<bool>());

  Ok("restart");
  Ok("until-ready");
  // Long enough for a chapter to appear if one were still due.
  Ok("seconds 4");
  EXPECT_TRUE(Showing().is_null()) << "a told chapter never comes back";
  EXPECT_TRUE(Chapter(1)["triggered"].get<bool>());
}

TEST_F(StoryScenario, AChapterCutShortByAQuitIsShownAgainAndSkipEndsIt) {
  PlayToTheFirstChapter();
  // Moves past the first message, so that starting again at message 0 differs from resuming.
  Ok("click StoryScreen(Clone)/Background");
  Ok("restart");
  Ok("until-ready");
  WaitForTheChapter();
  ASSERT_FALSE(Showing().is_null());
  EXPECT_EQ(Showing()["chapter"], 1);
  EXPECT_EQ(Showing()["message"], 0) << "from its beginning";

  Ok("click StoryScreen(Clone)/SkipButton");
  Ok("seconds 1.5");
  EXPECT_TRUE(Showing().is_null());
  EXPECT_TRUE(Chapter(1)["triggered"].get<bool>());
  // Read with no quit in between, so the skip itself must have caused the save.
  json saved = json::parse(tw_test::ReadFile(DataFile("saveData.game")));
  EXPECT_EQ(saved["StorySaveData"]["ChapterSaveDatas"][0], (json{{"ChapterID", 1}, {"IsTriggered", true}}));
}

TEST_F(StoryScenario, AChapterIsToldInTheLanguageChosenDuringPlay) {
  // With the tutorials marked as finished, none of them gets in the way of the clicks. The file
  // must be there before Start.
  std::ofstream(DataFile("saveData.game"))
      << R"({"TutorialSaveData":{"AllTutorialFinished":true,"CurrentTutorialTemplateId":-1,"CurrentTutorialStepId":-1}})";
  Start();
  Ok("until-ready");
  Ok("click HUDCanvas/SettingsButton");
  Ok("seconds 1");
  Ok("click PopupCanvas/SettingsPopup(Clone)/Window/LanguageButton");  // English -> German
  Ok("seconds 0.5");
  Ok("story play 2");
  WaitForTheChapter();
  ASSERT_FALSE(Showing().is_null());
  EXPECT_EQ(Showing()["speaker"], "Finn");
  EXPECT_EQ(Showing()["text"], "Hast du Pip gesehen? Das ist unsere Gans. Sie ist heute früh schon wieder ausgebüxt.");
  json ui = Ok("ui")["ui"];
  // Stays empty if the screen has no title, and the comparison then fails.
  std::string title;
  for (const auto& e : ui)
    if (e["path"].get<std::string>().ends_with("StoryScreen(Clone)/Title")) title = e["text"];
  EXPECT_EQ(title, "Die Ausreißer-Gans");
}

TEST_F(StoryScenario, TheFarmsFirstBuildingTellsItsChaptersAndOneCutShortComesBackOnTheFarm) {
  std::ofstream(DataFile("saveData.game"))
      << R"({"TutorialSaveData":{"AllTutorialFinished":true,"CurrentTutorialTemplateId":-1,"CurrentTutorialStepId":-1}})";
  Start();
  Ok("until-ready");
  Tillwright::Save::SaveManager::Instance()->AllowSaving();
  // Pays for the skin bought below; a new game would not have earned enough on the farm's first
  // visit.
  BankSpace::BankManager::Instance()->Add(BankSpace::CurrencyAmount(BankSpace::CurrencyType::Coin, 1000));
  Ok("click HUDCanvas/FarmOpenButton");
  Ok("seconds 5");
  ASSERT_EQ(State()["gameState"], "Farm");

  // The first tap on the coop tells its chapter; the skin popup waits below it.
  Ok("tap-object building_chicken_coop");
  WaitForTheChapter();
  ASSERT_EQ(Showing()["chapter"], 3);
  Ok("click StoryScreen(Clone)/SkipButton");
  Ok("seconds 1.5");
  ASSERT_EQ(State()["popups"], json::array({"SkinSelectPopup"}));
  std::string skin;
  json farm = State()["farm"];
  // Takes the coop's first skin from the state, so the test does not depend on a skin's name.
  for (const auto& b : farm["buildings"])
    if (b["id"] == "building_chicken_coop") skin = b["skins"][0]["skin"];
  Ok("click PopupCanvas/SkinSelectPopup(Clone)/Window/Skins/" + skin);
  Ok("click PopupCanvas/SkinSelectPopup(Clone)/Window/Skins/" + skin + "/BuyButton");
  WaitForTheChapter();
  ASSERT_EQ(Showing()["chapter"], 4);

  // Quit in the middle: the coop keeps its skin, and the farm tells the chapter again.
  Ok("click StoryScreen(Clone)/Background");
  Ok("restart");
  Ok("until-ready");
  Ok("seconds 2");
  // The restart lands on the field, and a chapter of the farm has to wait until the farm is open
  // again.
  EXPECT_TRUE(Showing().is_null()) << "not over the field";
  Ok("click HUDCanvas/FarmOpenButton");
  Ok("seconds 5");
  WaitForTheChapter();
  ASSERT_FALSE(Showing().is_null());
  EXPECT_EQ(Showing()["chapter"], 4);
  EXPECT_TRUE(Chapter(3)["triggered"].get<bool>());
}

}  // namespace
