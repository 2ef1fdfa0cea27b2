// Whole-game boots through the headless driver: new game, save and restore, bad save files,
// analytics lines and the driver's own protocol.
#include <gtest/gtest.h>

#include "core/bank_manager.h"
#include "core/save_manager.h"
#include "tests/support/scenario.h"

using tw_test::Scenario;

// The bank opens a new game with 300 suns; the first level then sets its own start suns.
TEST_F(Scenario, NewGameStartsInTheFieldWithSunsOnlyAndWritesNothing) {
  Start();
  auto before = State();
  // The driver can report state before the game has started, so this reading has to come before
  // until-ready runs the boot to its end.
  EXPECT_FALSE(before["started"].get<bool>());
  Ok("until-ready");
  auto s = State();
  EXPECT_TRUE(s["started"].get<bool>());
  EXPECT_EQ(s["gameState"], "Field");
  EXPECT_DOUBLE_EQ(s["initialized"].get<double>(), 1.0);
  // The fixed size keeps the loop below from passing on an empty or shortened bank.
  ASSERT_EQ(s["bank"].size(), 11u);
  for (auto& [name, amount] : s["bank"].items()) {
    if (name == "Sun") {
      // Only a positive amount is asked for, since the level's start suns replace the bank's own.
      EXPECT_GT(amount.get<int>(), 0);
    } else {
      EXPECT_EQ(amount.get<int>(), 0) << name;
    }
  }
  Ok("quit");
  EXPECT_FALSE(Exists("saveData.game")) << "nothing is written before saving is allowed";
}

TEST_F(Scenario, ASaveRestoresEveryRecordUnchangedOnRestart) {
  Start();
  Ok("until-ready");
  auto* save = Tillwright::Save::SaveManager::Instance();
  ASSERT_NE(save, nullptr);
  // Without this call nothing reaches the disk, as the test above shows, and the read after the
  // restart would find no file.
  save->AllowSaving();
  BankSpace::BankManager::Instance()->Add(BankSpace::CurrencyAmount(BankSpace::CurrencyType::Coin, 125));
  int suns = State()["bank"]["Sun"].get<int>();
  Ok("seconds 2");
  Ok("restart");
  // Read before the second run may save: the quit further down writes the same file again, and
  // this copy is what it is compared with.
  std::string first = tw_test::ReadFile(DataFile("saveData.game"));
  ASSERT_FALSE(first.empty());
  Ok("until-ready");
  auto s = State();
  EXPECT_EQ(s["bank"]["Coin"].get<int>(), 125);
  EXPECT_EQ(s["bank"]["Sun"].get<int>(), suns);

  // Saving the restored game again gives the same records (the clock's stamps aside).
  Tillwright::Save::SaveManager::Instance()->AllowSaving();
  Ok("quit");
  // The ordered parser keeps members as written, so comparing the dumps also catches records that
  // change their order.
  auto a = nlohmann::ordered_json::parse(first);
  auto b = nlohmann::ordered_json::parse(tw_test::ReadFile(DataFile("saveData.game")));
  a.erase("TimeManagerSaveData");
  b.erase("TimeManagerSaveData");
  EXPECT_EQ(a.dump(), b.dump());
}

TEST_F(Scenario, ACorruptSaveIsSetAsideAndTheGameStarts) {
  {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Start. The text stops inside an open array and cannot parse.
    std::ofstream(DataFile("saveData.game")) << "{\"BankSaveData\": {\"BankSaveDatas\": [";
  }
  Start();
  Ok("until-ready");
  auto s = State();
  EXPECT_TRUE(s["started"].get<bool>());
  EXPECT_EQ(s["bank"]["Coin"].get<int>(), 0);
  EXPECT_TRUE(Exists("saveData.game.corrupt"));
  // The set-aside copy must hold the broken text byte for byte.
  EXPECT_EQ(tw_test::ReadFile(DataFile("saveData.game.corrupt")), "{\"BankSaveData\": {\"BankSaveDatas\": [");
}

TEST_F(Scenario, TheAnalyticsSinkGetsTheLoginEvent) {
  Start();
  Ok("until-ready");
  Ok("frames 5");
  std::string lines = tw_test::ReadFile(DataFile("analytics.jsonl"));
  // This is a raw text search, so it depends on the members' order and on there being no spaces
  // between them.
  EXPECT_NE(lines.find("\"service\":\"analytics\",\"event\":\"login\""), std::string::npos) << lines;
}

TEST_F(Scenario, TheDriverAnswersEveryLineWithOneJsonLine) {
  Start();
  // Blank lines and comments are the exception: they get no answer at all.
  EXPECT_TRUE(driver->Execute("").empty());
  EXPECT_TRUE(driver->Execute("# a comment").empty());
  struct Case {
    const char* line;
    bool ok;
  } cases[] = {
      {"frames 3", true},   {"seconds 0.5", true}, {"frames", false},     {"frames x", false},
      {"frames -1", false}, {"bogus", false},      {"tap 10", false},     {"tap 540 960", true},
      {"press 1 2", true},  {"release", true},     {"clock 30", true},    {"pause", true},
      {"resume", true},     {"click Nowhere/At/All", false}, {"ui", true}, {"state", true},
      // Pictures need the desktop binary's renderer, which this program does not link.
      {"screenshot shot.png", false},
  };
  // One driver takes the cases in order, so state carries over: press comes before release, and
  // pause before resume.
  for (const auto& c : cases) {
    std::string out = driver->Execute(c.line);
    EXPECT_EQ(out.find('\n'), std::string::npos) << c.line;
    auto j = nlohmann::json::parse(out);
    EXPECT_EQ(j["ok"].get<bool>(), c.ok) << c.line << " -> " << out;
    if (!c.ok) {
      EXPECT_FALSE(j["error"].get<std::string>().empty());
    }
  }
  // seconds 0.5 is 30 frames; frames 3 before it; tap runs two.
  Ok("quit");
  EXPECT_FALSE(driver->Execute("state").empty());
}

TEST_F(Scenario, FramesAndTheClockMoveTogether) {
  Start("2026-12-23T10:00:00Z");
  // Sixty frames make one second of game time, so 10:00:00 becomes 10:00:01.
  Ok("frames 60");
  EXPECT_EQ(State()["utc"], "2026-12-23T10:00:01Z");
  // The clock jumps an hour without running frames: the time reads 11:00:01 while the count stays
  // at 60.
  Ok("clock 3600");
  auto s = State();
  EXPECT_EQ(s["utc"], "2026-12-23T11:00:01Z");
  EXPECT_EQ(s["frame"].get<int>(), 60);
}
