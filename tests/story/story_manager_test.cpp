/*
 * Tests the story manager on a bare runtime, without the rest of the game. A test first sets the
 * trigger list, the scripts, the active flag or a save file, because Boot() reads them; then it
 * ticks frames until the chapters are loaded, reports events such as LevelFinished, and taps the
 * screen that appears. Between two boots only the data folder and the fixture's own fields live
 * on, so what a chapter remembers after Restart() must have come from the save file. Pointers to
 * the manager, chapters, screens and boxes belong to the current runtime and end with it.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/save_manager.h"
#include "engine/animation.h"
#include "engine/assets.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui/rect_transform.h"
#include "story/story_manager.h"
#include "story/story_scene.h"
#include "story/story_screen.h"

namespace {

using namespace Tillwright::Story;

// A runtime with the save store and the story built from a trigger list and scripts written in
// the test (addresses "story/<name>"), spoken by Ann, Ben and Cid. Restart() quits and boots
// again over the same data folder.
class StoryTest : public ::testing::Test {
 protected:
  // One frame at 60 per second; waits given in seconds are turned into frames of this length.
  static constexpr float kDt = 1 / 60.f;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The process ID keeps apart runs of the same test that happen at the same time; whatever an
    // earlier run left under the same name is removed below.
    dataDir = (std::filesystem::path(::testing::TempDir()) / "tw_story" /
               (std::string(info->name()) + "_" + std::to_string(::getpid())))
                  .string();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    // Created once per test and shared with each runtime, so a restart does not set the time back.
    clock = std::make_shared<engine::VirtualClock>(*engine::ParseIso8601("2026-12-23T10:00:00Z"));
    engine::Log::SetLevel(engine::LogLevel::Off);
    // Keeps the lines for Logged(). The sink holds a pointer to this fixture and must be removed
    // before the fixture is destroyed.
    engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { logs.emplace_back(line); });
  }
  void TearDown() override {
    // The runtime goes first, while the sink is still there for anything logged on the way out.
    rt.reset();
    engine::Log::SetSink(nullptr);
    engine::Log::SetLevel(engine::LogLevel::Info);
  }

  // Builds the new runtime before the assignment lets go of an old one, so callers reset rt
  // beforehand. The save manager and the assets must be in place before Register(), which may
  // finish the initialisation within the call.
  void Boot() {
    rt = std::make_unique<engine::Runtime>(engine::RuntimeOptions{clock, dataDir, 1});
    engine::Scene& scene = rt->GetScene();
    save = scene.CreateObject("SaveManager")->AddComponent<Tillwright::Save::SaveManager>();
    save->AllowSaving();
    engine::Assets& assets = rt->GetAssets();
    // Without the registration the address leads to nothing, which is how a test plays a missing
    // list.
    if (registerList)
      assets.RegisterValue(StoryManager::TriggerListAddress,
                           std::make_shared<ChapterTextAsset>(ChapterTextAsset{"ChapterTriggerList", triggerList, {}}));
    for (const auto& [name, text] : scripts)
      assets.RegisterValue("story/" + name, std::make_shared<ChapterTextAsset>(ChapterTextAsset{name, text, {}}));
    StoryContent content;
    content.isActive = active;
    // Boxes take 0.2 s to move; the waits between taps in the tests are longer than this.
    content.messageBoxMovementDuration = 0.2f;
    for (const char* name : {"Ann", "Ben", "Cid"}) {
      auto c = std::make_shared<StoryCharacter>();
      c->CharacterName = name;
      content.characters.push_back(c);
    }
    engine::GameObject* root = scene.CreateObject("GameManager");
    manager = BuildStory(scene, root, std::move(content)).manager;
    manager->Register();
  }
  // Quits properly before the runtime is destroyed, unlike a bare rt.reset(), and boots over the
  // same folder.
  void Restart() {
    rt->Quit();
    rt.reset();
    Boot();
  }
  void Tick(int frames = 1) {
    for (int i = 0; i < frames; ++i) rt->Tick(kDt);
  }
  // Rounds to the nearest frame, so a product just short of a whole number does not lose one: 0.1
  // s gives 6 frames, 0.4 s gives 24.
  void Seconds(float s) { Tick(static_cast<int>(s * 60 + 0.5f)); }
  // Gives up after 100 frames, so loading that never ends fails the test instead of hanging it.
  void TickUntilLoaded() {
    for (int i = 0; i < 100 && !manager->ChapterLoadingFinished(); ++i) Tick();
    ASSERT_TRUE(manager->ChapterLoadingFinished());
  }
  StoryScreen* Screen() const { return manager->CurrentScreen(); }
  // Taps on until the chapter on show has ended; the taps it took.
  int TapThrough() {
    int taps = 0;
    for (int i = 0; i < 100 && Screen() && !Screen()->IsClosing(); ++i) {
      Seconds(0.5f);
      Screen()->OnContinueClick();
      ++taps;
    }
    return taps;
  }
  // Also null while the chapter has not been loaded, so tests load before they look one up.
  const ChapterData* Chapter(int id) const {
    for (const auto& c : manager->Chapters())
      if (c->ChapterID == id) return c.get();
    return nullptr;
  }
  // Returns null for a missing file, broken JSON or an absent record alike; parse is told not to
  // throw and gives a value that is no object.
  nlohmann::json SavedStory() const {
    std::ifstream in(dataDir + "/saveData.game");
    std::stringstream s;
    s << in.rdbuf();
    auto j = nlohmann::json::parse(s.str(), nullptr, false);
    return j.is_object() && j.contains("StorySaveData") ? j["StorySaveData"] : nlohmann::json();
  }
  // Must run before Boot(). The temporary stream closes at once, so the text is on disk when the
  // call returns.
  void WriteSave(const std::string& json) { std::ofstream(dataDir + "/saveData.game") << json; }
  bool Logged(const std::string& part) const {
    for (const auto& l : logs)
      if (l.find(part) != std::string::npos) return true;
    return false;
  }

  // Chapters 2 and 3 share a trigger, and three chapters share one script. The last two lines end
  // in \r\n, so a carriage return left on the parameter would keep building_barn from matching.
  std::string triggerList =
      "ChapterID,Script,Trigger,Parameter\n"
      "1,story/one,LevelTrigger,0\n"
      "2,story/two,LevelTrigger,3\n"
      "3,story/two,LevelTrigger,3\n"
      "4,story/one,BuildingFirstSelectTrigger,building_barn\r\n"
      "5,story/one,BuildingSkinSelectedTrigger,building_mill\r\n";
  std::map<std::string, std::string> scripts = {
      {"one", "Type,Text,Character,Emotion\nMessage,Morning.,Ann,Happy\nMessage,Hi.,Ben,Happy\nMessage,Bye.,Ann,Happy\n"},
      {"two", "Type,Text,Character,Emotion\nMessage,Only this.,Cid,Happy\n"},
  };
  bool registerList = true;
  bool active = true;
  std::string dataDir;
  std::shared_ptr<engine::VirtualClock> clock;
  std::unique_ptr<engine::Runtime> rt;
  Tillwright::Save::SaveManager* save = nullptr;
  StoryManager* manager = nullptr;
  std::vector<std::string> logs;
};

TEST_F(StoryTest, WithoutASavedRecordItIsReadyAtOnceAndLoadsTheChaptersInListOrder) {
  Boot();
  // No Tick has run yet: with no saved flags to apply, the boot need not wait for the chapters,
  // which load afterwards.
  EXPECT_TRUE(manager->IsInitialized()) << "ready in the same call as its registration";
  EXPECT_TRUE(manager->Chapters().empty());
  TickUntilLoaded();
  std::vector<int> ids;
  for (const auto& c : manager->Chapters()) ids.push_back(c->ChapterID);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 3, 4, 5}));
  ASSERT_NE(Chapter(4)->ChapterTextAsset, nullptr);
  EXPECT_EQ(Chapter(4)->ChapterTextAsset->name, "one");
}

TEST_F(StoryTest, TheChecksAnswerForUntoldChaptersOnly) {
  // Chapter 99 is not in the list; its flag must do no harm.
  WriteSave(R"({"StorySaveData":{"ChapterSaveDatas":[{"ChapterID":1,"IsTriggered":true},{"ChapterID":2,"IsTriggered":true},
               {"ChapterID":99,"IsTriggered":true}]}})");
  Boot();
  // The opposite of the test above: a saved record makes the initialisation wait for loading.
  EXPECT_FALSE(manager->IsInitialized()) << "not before the whole list and every script have loaded";
  TickUntilLoaded();
  Tick(2);
  EXPECT_TRUE(manager->IsInitialized());

  struct Case {
    const char* what;
    bool answer;
  };
  // The answers are taken while the array is filled, in the order of the expected values below.
  // Level 3 still answers true because chapter 3 is untold, Building_Barn fails on its capitals,
  // and building_mill has only a skin trigger.
  const Case cases[] = {
      {"level 0 (told)", manager->CheckLevelTriggersChapter(0)},
      {"level 3 (one of two told)", manager->CheckLevelTriggersChapter(3)},
      {"level 1 (no chapter)", manager->CheckLevelTriggersChapter(1)},
      {"first select building_barn", manager->CheckBuildingFirstSelect("building_barn")},
      {"first select Building_Barn", manager->CheckBuildingFirstSelect("Building_Barn")},
      {"first select building_mill", manager->CheckBuildingFirstSelect("building_mill")},
      {"skin for building_mill", manager->CheckBuildingPurchase("building_mill")},
      {"skin for building_barn", manager->CheckBuildingPurchase("building_barn")},
  };
  const bool expected[] = {false, true, false, true, false, false, true, false};
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].answer, expected[i]) << cases[i].what;
  EXPECT_FALSE(Chapter(3)->IsTriggered) << "checks change nothing";
}

TEST_F(StoryTest, ABrokenTriggerListNeverHoldsUpTheBoot) {
  struct Case {
    const char* what;
    bool registerList;
    std::string list;
    std::vector<int> chapters;
  };
  // In the second list chapter 2 has too few fields, x is no ID and zwei is no level, so these
  // lines drop out. Chapter 4 stays although its script does not exist: the line itself is in
  // order.
  const Case cases[] = {
      {"header only", true, "ChapterID,Script,Trigger,Parameter\n", {}},
      {"bad lines skipped", true, "h\n1,story/one,LevelTrigger,0\n2,story/one\nx,story/one,LevelTrigger,0\n3,story/one,LevelTrigger,zwei\n4,story/nope,LevelTrigger,1\n", {1, 4}},
      {"no list at all", false, "", {}},
  };
  for (const auto& c : cases) {
    // Cleared for each list, so the check after the loop sees only the lines of the last case, the
    // missing list.
    logs.clear();
    registerList = c.registerList;
    triggerList = c.list;
    // The record matters here: with one, the manager is ready only when loading has ended, so a
    // list that never finished would hold up the boot.
    WriteSave(R"({"StorySaveData":{"ChapterSaveDatas":[{"ChapterID":1,"IsTriggered":true}]}})");
    Boot();
    for (int i = 0; i < 100 && !manager->IsInitialized(); ++i) Tick();
    EXPECT_TRUE(manager->IsInitialized()) << c.what;
    std::vector<int> ids;
    for (const auto& ch : manager->Chapters()) ids.push_back(ch->ChapterID);
    EXPECT_EQ(ids, c.chapters) << c.what;
    EXPECT_FALSE(manager->CheckLevelTriggersChapter(1) && c.chapters.empty()) << c.what;
    rt.reset();
  }
  EXPECT_TRUE(Logged("could not be loaded")) << "a missing list is an error in the log";
}

TEST_F(StoryTest, ShortAndUnparsableTriggerLinesAreNamedWithTheirLine) {
  triggerList = "h\n1,story/one,LevelTrigger,0\n2,story/one\n3,story/one,LevelTrigger,zwei\n";
  Boot();
  TickUntilLoaded();
  EXPECT_TRUE(Logged("ChapterTriggerList:3:"));
  EXPECT_TRUE(Logged("ChapterTriggerList:4:"));
  EXPECT_EQ(manager->Chapters().size(), 1u);
  EXPECT_EQ(Chapter(4), nullptr);
}

TEST_F(StoryTest, ASaveWhileLoadingKeepsTheFlagsOfChaptersNotLoadedYet) {
  WriteSave(R"({"StorySaveData":{"ChapterSaveDatas":[{"ChapterID":4,"IsTriggered":true},{"ChapterID":5,"IsTriggered":true}]}})");
  Boot();
  // Few enough frames that loading is still under way; the assertion guards this assumption.
  Tick(2);
  ASSERT_FALSE(manager->ChapterLoadingFinished());
  save->ExternalSave();
  nlohmann::json saved = SavedStory()["ChapterSaveDatas"];
  // The two entries come from the old record. Writing only the chapters loaded so far would lose
  // both flags.
  ASSERT_EQ(saved.size(), 2u);
  EXPECT_TRUE(saved[0]["IsTriggered"].get<bool>());
  EXPECT_TRUE(saved[1]["IsTriggered"].get<bool>());

  TickUntilLoaded();
  Tick(2);
  save->ExternalSave();
  saved = SavedStory()["ChapterSaveDatas"];
  ASSERT_EQ(saved.size(), 5u) << "one entry per chapter, in list order, once loaded";
  // Index 3 is chapter 4, which still carries the flag from the file, while chapter 1 gets a new
  // entry with false.
  EXPECT_EQ(saved[3], (nlohmann::json{{"ChapterID", 4}, {"IsTriggered", true}}));
  EXPECT_EQ(saved[0], (nlohmann::json{{"ChapterID", 1}, {"IsTriggered", false}}));
}

TEST_F(StoryTest, AnInactiveStoryIsReadyAtOnceAndTellsNothing) {
  active = false;
  // With an active story even an empty record would make the boot wait for loading; switched off,
  // it does not.
  WriteSave(R"({"StorySaveData":{"ChapterSaveDatas":[]}})");
  Boot();
  EXPECT_TRUE(manager->IsInitialized());
  Tick(20);
  // The default list has chapter 1 on level 0, so an active story would show a screen here.
  manager->LevelFinished(0);
  Tick(5);
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_TRUE(manager->Chapters().empty());
}

TEST_F(StoryTest, AChapterToldToItsEndOrSkippedIsSavedAndNeverShownAgain) {
  for (bool skip : {false, true}) {
    // Otherwise the flag saved in the first round would keep the chapter from showing in the
    // second.
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    Boot();
    TickUntilLoaded();
    manager->LevelFinished(0);
    Tick(2);
    ASSERT_NE(Screen(), nullptr) << "skip " << skip << ", told " << Chapter(1)->IsTriggered << ", file "
                                 << std::filesystem::exists(dataDir + "/saveData.game");
    EXPECT_EQ(manager->CurrentChapter()->ChapterID, 1);
    if (skip) {
      Seconds(0.5f);
      Screen()->OnSkipClick();
    } else {
      EXPECT_EQ(TapThrough(), 3) << "two taps for the next messages, one to end";
    }
    // The flag is set as the chapter ends, while the screen is still fading, so a quit during the
    // fade does not bring it back.
    EXPECT_TRUE(Chapter(1)->IsTriggered);
    EXPECT_EQ(SavedStory()["ChapterSaveDatas"][0]["IsTriggered"], true) << "saved at once";
    Seconds(2);
    EXPECT_EQ(Screen(), nullptr) << "the screen has faded away";

    Restart();
    TickUntilLoaded();
    Tick(2);
    manager->LevelFinished(0);
    // More frames than the two in which the chapter appeared above.
    Tick(5);
    EXPECT_EQ(Screen(), nullptr) << (skip ? "skipped" : "told");
    rt.reset();
  }
}

TEST_F(StoryTest, AChapterCutShortByAQuitStaysUntold) {
  Boot();
  TickUntilLoaded();
  manager->LevelFinished(0);
  Tick(2);
  ASSERT_NE(Screen(), nullptr);
  Seconds(0.5f);
  // Shows the second of three messages, so the chapter is under way but not over.
  Screen()->OnContinueClick();
  Restart();
  TickUntilLoaded();
  Tick(2);
  EXPECT_FALSE(Chapter(1)->IsTriggered);
  manager->LevelFinished(0);
  Tick(2);
  EXPECT_NE(Screen(), nullptr);
}

TEST_F(StoryTest, ChaptersOfOneMomentPlayOneAfterTheOther) {
  Boot();
  TickUntilLoaded();
  manager->LevelFinished(3);
  manager->LevelFinished(3);  // asked twice: still once each
  Tick(2);
  ASSERT_NE(Screen(), nullptr);
  EXPECT_EQ(manager->CurrentChapter()->ChapterID, 2);
  // Chapter 2 is already on show and so not in the queue; the second call added neither of them
  // again.
  EXPECT_EQ(manager->Queue(), (std::deque<int>{3}));
  EXPECT_EQ(TapThrough(), 1) << "a chapter of one message ends on the first tap";
  // Covers the fade of the first screen and the start of the next chapter.
  Seconds(2);
  ASSERT_NE(Screen(), nullptr);
  EXPECT_EQ(manager->CurrentChapter()->ChapterID, 3);
  TapThrough();
  Seconds(2);
  EXPECT_EQ(Screen(), nullptr);
  EXPECT_TRUE(Chapter(2)->IsTriggered && Chapter(3)->IsTriggered);
}

TEST_F(StoryTest, SpeakersTakeTurnsInTheColumnsAndTapsWaitForTheBoxes) {
  // Eight entries: two speakers in turn, a third one, a message without a speaker, an image, and
  // then the first two again.
  scripts["one"] =
      "h\nMessage,a,Ann,Happy\nMessage,b,Ben,Happy\nMessage,c,Ann,Happy\nMessage,d,Cid,Happy\nMessage,e,,Happy\n"
      "Image,icon_star,caption\nMessage,g,Ben,Happy\nMessage,h,Ann,Happy\n";
  Boot();
  TickUntilLoaded();
  manager->LevelFinished(0);
  Tick(1);
  StoryScreen* screen = Screen();
  ASSERT_NE(screen, nullptr);
  // Each round waits out the movement and taps once to go on, then taps twice more in vain. In the
  // first round the ID goes from 1 to 2 and stays there; the last round ends on 8.
  for (int shown = 1; shown < 8; ++shown) {
    Seconds(0.4f);
    screen->OnContinueClick();
    EXPECT_EQ(screen->CurrentMessageID(), shown + 1);
    screen->OnContinueClick();  // the boxes are about to move
    Tick(2);
    screen->OnContinueClick();  // and moving
    EXPECT_EQ(screen->CurrentMessageID(), shown + 1);
  }
  Seconds(0.4f);
  std::vector<std::string> boxes;
  for (BaseMessageBox* b : screen->MessageBoxes()) boxes.push_back(b->gameObject()->name());
  // Ann stays left and Ben right whenever they return, even after the narrator and the image. Cid,
  // the third speaker, gets the left column although Ann has just spoken there.
  EXPECT_EQ(boxes, (std::vector<std::string>{"StoryTextBoxLeft(Clone)", "StoryTextBoxRight(Clone)",
                                             "StoryTextBoxLeft(Clone)", "StoryTextBoxLeft(Clone)",
                                             "StoryTextBoxNarrator(Clone)", "StoryImageBox(Clone)",
                                             "StoryTextBoxRight(Clone)", "StoryTextBoxLeft(Clone)"}));
  // Each box stands above the next one.
  auto all = screen->MessageBoxes();
  for (size_t i = 1; i < all.size(); ++i)
    EXPECT_GT(all[i - 1]->RectTransform.Get()->anchoredPosition().y, all[i]->RectTransform.Get()->anchoredPosition().y);

  // Closing: the five newest fade one after another, 0.05 s apart, then the screen goes.
  auto fading = [&](size_t i) {
    // Looks into the boxes directly, so it may be called only while the screen exists.
    auto* a = all[i]->GetComponent<engine::Animation>();
    return a && a->IsPlaying(TextBox::kFadeOutClip);
  };
  screen->OnSkipClick();
  Tick(1);
  // The newest box, index 7, starts first and the fades run back to index 3. After about 0.1 s box
  // 6 is fading but box 4, due at 0.15 s, is not; after about 0.2 s box 4 has started as well.
  EXPECT_TRUE(fading(7));
  EXPECT_FALSE(fading(6));
  Seconds(0.1f);
  EXPECT_TRUE(fading(6));
  EXPECT_FALSE(fading(4) || fading(3));
  Seconds(0.1f);
  EXPECT_TRUE(fading(4));
  EXPECT_FALSE(fading(2)) << "the boxes before the newest five do not play their fade";
  Seconds(1.5f);
  EXPECT_EQ(Screen(), nullptr);
}

}  // namespace
