// The game killed at random moments while it plays and saves: each time the save file reads and
// is never older than the last save the game reported done.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/save_text.h"
#include "engine/clock.h"
#include "tests/support/scenario.h"

namespace {

// The game as a child process reading commands from a pipe and answering on another.
class Child {
 public:
  Child(const std::string& dataDir, const std::string& startTime) {
    int in[2], out[2];
    if (pipe(in) != 0 || pipe(out) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      dup2(out[1], 1);
      close(in[1]);
      close(out[0]);
      execl(TW_APP_BINARY, TW_APP_BINARY, "--headless", "--data-dir", dataDir.c_str(), "--start-time",
            startTime.c_str(), "--seed", "5", "--lang", "en", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    to_ = fdopen(in[1], "w");
    from_ = fdopen(out[0], "r");
  }
  ~Child() {
    Kill();
    if (to_) fclose(to_);
    if (from_) fclose(from_);
  }
  void Send(const std::string& line) {
    std::fputs((line + "\n").c_str(), to_);
    std::fflush(to_);
  }
  // The next answer, parsed; null at the end of the output.
  nlohmann::json Answer() {
    std::string line;
    for (int c; (c = std::fgetc(from_)) != EOF && c != '\n';) line += static_cast<char>(c);
    return line.empty() ? nlohmann::json() : nlohmann::json::parse(line, nullptr, false);
  }
  nlohmann::json Run(const std::string& line) {
    Send(line);
    return Answer();
  }
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* to_ = nullptr;
  FILE* from_ = nullptr;
};

TEST(Kill, TheSaveAlwaysReadsAndIsNeverOlderThanTheLastSaveDone) {
  const std::string dir = tw_test::FreshDataDir("kill");
  // A game on its third level, past the tutorial step that allows saving.
  std::filesystem::copy_file(std::string(TW_SOURCE_CONTENT_DIR) + "/../tests/fuzz/save/level_02.game",
                             dir + "/saveData.game");
  std::mt19937 random(20);
  engine::UtcTime lastDone{};  // the stamp of the last save the game answered for
  auto start = *engine::ParseIso8601("2026-12-23T10:00:00Z");
  constexpr int kKills = 12;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // Each start later than the last, so stamps only grow.
    start += std::chrono::hours(1);
    Child game(dir, engine::FormatIso8601(start));
    ASSERT_EQ(game.Run("until-ready 3000")["ok"], true);
    for (int i = 0; i < 3; ++i) {
      game.Run("frames 30");
      if (game.Run("pause")["ok"] != true) break;
      auto state = game.Run("state")["state"];
      if (state["savingAllowed"] == true) lastDone = *engine::ParseIso8601(state["utc"].get<std::string>());
      game.Run("resume");
    }
    // Then a stream of play and saves, killed somewhere in it.
    for (int i = 0; i < 40; ++i) game.Send(i % 2 ? "pause\nresume" : "frames 20");
    std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 400)(random)));
    game.Kill();

    const std::string bytes = tw_test::ReadFile(dir + "/saveData.game");
    if (lastDone == engine::UtcTime{}) continue;  // nothing was ever saved
    nlohmann::ordered_json table;
    std::string reason;
    ASSERT_TRUE(Tillwright::Save::ParseSaveText(bytes, table, &reason)) << reason;
    auto stamp = engine::ParseIso8601(table["TimeManagerSaveData"]["LastLogout"].get<std::string>());
    ASSERT_TRUE(stamp.has_value());
    EXPECT_GE(*stamp, lastDone);
  }
  EXPECT_NE(lastDone, engine::UtcTime{}) << "the game never saved";
}

}  // namespace
