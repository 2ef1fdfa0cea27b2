// Every tap that cannot do what it asks is answered on screen: a one-line reason in the toast.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scenario.h"

using nlohmann::json;
using tw_test::Scenario;

namespace {

class RefusalScenario : public Scenario {
 protected:
  // A level started fresh from a save past the tutorials.
  void StartOnLevel(int level) {
    json save;
    save["TutorialSaveData"] = {{"AllTutorialFinished", true}, {"CurrentTutorialTemplateId", -1}, {"CurrentTutorialStepId", -1}};
    save["FieldSaveData"] = {{"LevelSaveData", {{"LevelID", level}, {"CurrentBoxID", 0}, {"Fresh", true}}}};
    std::ofstream(DataFile("saveData.game")) << save.dump();
    Start();
    Ok("until-ready");
    Ok("seconds 0.5");
    ASSERT_EQ(State()["field"]["levelID"], level);
  }
  std::string Toast() {
    const json ui = Ok("ui");
    for (const auto& e : ui["ui"])
      if (e["path"] == "ToastCanvas/Toast/Text") return e["text"];
    return "";
  }
};

TEST_F(RefusalScenario, ATapThatCannotActSaysWhy) {
  struct Case {
    const char* name;
    int level;
    std::vector<std::string> commands;
    const char* says;  // a part of the reason
  } cases[] = {
      // Level 3 starts with 25 suns; its boxes cost 10 and 12: the third cannot be paid.
      {"a box the suns cannot pay", 3,
       {"click HUDCanvas/GeneratorButton", "frames 2", "tap-cell 0 0", "frames 40", "click HUDCanvas/GeneratorButton",
        "frames 2", "tap-cell 1 0", "frames 40", "click HUDCanvas/GeneratorButton", "frames 2"},
       "Not enough suns"},
      // A farmer put beside wood (and nothing else it works) stands idle.
      {"a worker beside what it cannot work", 3,
       {"click HUDCanvas/GeneratorButton", "seconds 1", "tap-cell 0 0", "seconds 1", "drag-cell 0 0 4 3", "frames 5"},
       "can't work that"},
      // Two farmers of different levels do not merge.
      {"a refused merge", 3,
       {"click HUDCanvas/GeneratorButton", "seconds 1", "tap-cell 0 0", "seconds 1", "click HUDCanvas/GeneratorButton",
        "seconds 1", "tap-cell 1 0", "seconds 1", "drag-cell 1 0 0 0", "seconds 1", "drag-cell 0 0 3 3", "seconds 1",
        "ads show SpawnBox", "frames 3", "tap-cell 0 0", "seconds 1", "drag lumberjack_1 3 3", "frames 5"},
       "merge"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    driver.reset();
    dataDir = tw_test::FreshDataDir(std::string("refusal_") + std::to_string(&c - cases));
    ASSERT_NO_FATAL_FAILURE(StartOnLevel(c.level));
    for (const auto& line : c.commands) {
      if (line.rfind("drag ", 0) != 0) {
        Ok(line);
        continue;
      }
      // "drag WORKER X Y": the worker of that description, wherever it stands.
      std::istringstream words(line.substr(5));
      std::string worker, to;
      words >> worker;
      std::getline(words, to);
      const json field = State()["field"];
      std::string from;
      for (const auto& o : field["objects"])
        if (o["kind"] == "worker" && o["data"].get<std::string>().find(worker) != std::string::npos)
          from = std::to_string(o["cell"][0].get<int>()) + " " + std::to_string(o["cell"][1].get<int>());
      ASSERT_FALSE(from.empty()) << worker << " in " << field["objects"].dump();
      Ok("drag-cell " + from + to);
    }
    EXPECT_NE(Toast().find(c.says), std::string::npos) << "toast: '" << Toast() << "'\n" << State()["field"]["objects"].dump();
  }
}

// Level 3's second box holds the first lumberjack: one line says what it works on, once.
TEST_F(RefusalScenario, AWorkerKindMetForTheFirstTimeIsIntroduced) {
  ASSERT_NO_FATAL_FAILURE(StartOnLevel(3));
  Ok("click HUDCanvas/GeneratorButton");
  Ok("seconds 1");
  Ok("tap-cell 0 0");
  Ok("seconds 0.5");
  EXPECT_EQ(Toast(), "") << "farmers are no news on level 3";
  Ok("click HUDCanvas/GeneratorButton");
  Ok("seconds 1");
  Ok("tap-cell 1 0");
  Ok("seconds 0.5");
  EXPECT_NE(Toast().find("stone"), std::string::npos) << Toast();
  EXPECT_NE(Toast().find("wood"), std::string::npos) << Toast();
}

}  // namespace
