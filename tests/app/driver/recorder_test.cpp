// A session played as the window plays it while recording (a 540x960 screen, taps, a drag,
// time in the background) replays headless, in a fresh data folder, to the same state.
#include "app/driver/recorder.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/driver/field_commands.h"
#include "app/driver/headless_driver.h"
#include "app/driver/state_snapshot.h"
#include "app/driver/ui_listing.h"
#include "engine/camera.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "field/field_manager.h"
#include "tests/support/scenario.h"

namespace {

using nlohmann::json;
using Tillwright::Driver::RecordedPlay;

class RecordedWindow {
 public:
  RecordedWindow(const std::string& dataDir, engine::UtcTime start, std::ostream& out)
      : play_(Options(dataDir), start, out) {
    play_.SetScreenSize({540, 960});
  }

  RecordedPlay& Play() { return play_; }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) play_.Step();
  }
  bool UntilPlayable() {
    for (int i = 0; i < 1200; ++i) {
      if (Tillwright::Driver::IsPlayable(play_.Session())) return true;
      play_.Step();
    }
    return false;
  }
  void Tap(engine::Vec2 p) {
    play_.Press(p);
    Frames(1);
    play_.Release(p);
    Frames(1);
  }
  engine::Vec2 Ui(const std::string& path) {
    auto all = Tillwright::Driver::ListUi();
    const auto* e = Tillwright::Driver::FindUi(all, path);
    EXPECT_NE(e, nullptr) << path;
    return e ? e->rect.center() : engine::Vec2{};
  }
  engine::Vec2 Cell(int x, int y) {
    auto* cell = engine::Runtime::Current().GetScene().Find("Cell_" + std::to_string(x) + "_" + std::to_string(y));
    auto* field = Tillwright::Manager::Games::FieldManager::Instance();
    EXPECT_TRUE(cell && field && field->FieldCamera());
    if (!cell || !field || !field->FieldCamera()) return {};
    engine::Vec3 s = field->FieldCamera()->ProjectToScreen(cell->transform().position());
    return {s.x, s.y};
  }
  // The held pointer travels in steps, as a mouse does, and lets go off the last step.
  void Drag(engine::Vec2 from, engine::Vec2 to) {
    play_.Press(from);
    Frames(2);
    for (int i = 1; i <= 8; ++i) {
      play_.Move(from + (to - from) * (i / 8.0f));
      Frames(1);
    }
    play_.Release(to + engine::Vec2{1.5f, -0.5f});
    Frames(3);
  }
  json State() { return json::parse(Tillwright::Driver::StateSnapshot(play_.Session(), play_.Clock())); }

 private:
  static Tillwright::App::GameOptions Options(const std::string& dataDir) {
    Tillwright::App::GameOptions o;
    o.dataDir = dataDir;
    o.language = "en";
    return o;  // no seed: the recording picks one and says so
  }
  RecordedPlay play_;
};

class RecorderTest : public tw_test::Scenario {};

TEST_F(RecorderTest, AWindowSessionReplaysHeadlessToTheSameState) {
  const auto start = *engine::ParseIso8601("2026-12-23T10:00:00Z");
  std::ostringstream script;
  json recorded;
  unsigned long long seed = 0;
  {
    RecordedWindow window(tw_test::FreshDataDir("window"), start, script);
    seed = window.Play().Seed();
    ASSERT_TRUE(window.UntilPlayable());
    window.Tap(window.Ui("HUDCanvas/GeneratorButton"));  // buy a box
    window.Frames(90);
    auto boxes = Tillwright::Driver::FieldState()["objects"];
    json box;
    for (const auto& o : boxes)
      if (o["kind"] == "box") box = o;
    ASSERT_FALSE(box.is_null()) << boxes;
    window.Tap(window.Cell(box["cell"][0], box["cell"][1]));  // open it into a worker
    window.Frames(90);
    // Next to the crop at (2, 2), then time in the background while it works.
    window.Drag(window.Cell(box["cell"][0], box["cell"][1]), window.Cell(2, 1));
    window.Frames(120);
    window.Play().Pause();
    window.Play().Resume(95.25);
    window.Frames(900);
    window.Tap(window.Cell(2, 2));  // collect the harvest
    window.Frames(120);
    // Keys: the focus round the HUD and back, the worker picked up and put down a cell over.
    for (const char* key : {"shift-tab", "tab", "right", "space", "left", "space"}) {
      window.Play().Key(key);
      window.Frames(5);
    }
    recorded = window.State();
    window.Play().Quit();
  }
  // The recording really drove the game: a box bought, a crop harvested and collected.
  ASSERT_LT(recorded["bank"]["Sun"].get<int>(), 25) << recorded["bank"];
  ASSERT_GT(recorded["bank"]["FieldGoal"].get<int>(), 0) << recorded["bank"];
  std::string text = script.str();
  for (const char* line : {"\npause\n", "\nclock 95.25\nresume\n", "\nrelease\n", "\nkey shift-tab\n", "\nkey space\n"})
    EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
  EXPECT_EQ(text.substr(text.size() - 5), "quit\n");

  Tillwright::Driver::DriverOptions o;
  o.dataDir = tw_test::FreshDataDir("replay");
  o.language = "en";
  o.seed = seed;
  o.startTime = engine::FormatIso8601(start);
  Tillwright::Driver::HeadlessDriver replay(o);
  std::istringstream lines(text);
  json replayed;
  for (std::string line; std::getline(lines, line);) {
    if (line == "quit") replayed = json::parse(replay.Execute("state"))["state"];
    std::string answer = replay.Execute(line);
    if (!answer.empty()) {
      ASSERT_TRUE(json::parse(answer)["ok"].get<bool>()) << line << " -> " << answer;
    }
  }
  ASSERT_FALSE(replayed.is_null());
  EXPECT_EQ(replayed["bank"], recorded["bank"]);
  EXPECT_EQ(replayed["field"]["levelID"], recorded["field"]["levelID"]);
  EXPECT_EQ(replayed["field"]["objects"], recorded["field"]["objects"]);
  EXPECT_EQ(replayed["frame"], recorded["frame"]);
  EXPECT_EQ(replayed["utc"], recorded["utc"]);
}

}  // namespace
