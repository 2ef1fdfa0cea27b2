#pragma once
// Boots the whole game headless on a temporary data folder and drives it by command lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/driver/autoplay.h"
#include "app/driver/headless_driver.h"
#include "engine/log.h"

namespace tw_test {

// A data folder of its own for this test and this process.
inline std::string FreshDataDir(const std::string& tag) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = tag + "_" + (info ? std::string(info->test_suite_name()) + "_" + info->name() : "x") +
                     "_" + std::to_string(::getpid());
  for (char& c : name)
    if (c == '/') c = '_';
  auto dir = std::filesystem::path(::testing::TempDir()) / "tw_scenarios" / name;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

// A cell of the driver's state: an object's "cell" as (x, y), and as a command's arguments.
using Cell = std::pair<int, int>;
inline Cell CellOf(const nlohmann::json& o) { return {o["cell"][0].get<int>(), o["cell"][1].get<int>()}; }
inline std::string Args(Cell c) { return std::to_string(c.first) + " " + std::to_string(c.second); }

// A shipped field level's file: level_NN.json in the content.
inline std::filesystem::path LevelFile(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "level_%02d.json", n);
  return std::filesystem::path(TW_SOURCE_CONTENT_DIR) / "scenes" / "field" / name;
}

// How many levels ship: level_00.json upwards without gaps, as the level chain reads them.
inline int ShippedLevels() {
  int count = 0;
  while (std::filesystem::exists(LevelFile(count))) ++count;
  return count;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class Scenario : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetLevel(engine::LogLevel::Off);
    dataDir = FreshDataDir("game");
  }
  void TearDown() override {
    driver.reset();
    engine::Log::SetLevel(engine::LogLevel::Info);
  }

  void Start(const std::string& startTime = "2026-12-23T10:00:00Z") {
    Tillwright::Driver::DriverOptions o;
    o.dataDir = dataDir;
    o.startTime = startTime;
    o.language = "en";
    o.seed = 7;
    driver = std::make_unique<Tillwright::Driver::HeadlessDriver>(o);
  }

  // Runs one command and returns its parsed answer.
  nlohmann::json Run(const std::string& line) {
    std::string out = driver->Execute(line);
    return out.empty() ? nlohmann::json() : nlohmann::json::parse(out);
  }
  // Runs one command that must succeed.
  nlohmann::json Ok(const std::string& line) {
    auto j = Run(line);
    EXPECT_TRUE(j.value("ok", false)) << line << " -> " << j.dump();
    return j;
  }
  nlohmann::json State() { return Ok("state")["state"]; }
  // The autoplay bot on this scenario's driver: it plays through the same commands.
  Tillwright::Driver::AutoPlayer Bot() {
    return Tillwright::Driver::AutoPlayer([this](const std::string& line) { return Run(line); });
  }
  std::string DataFile(const std::string& name) const { return dataDir + "/" + name; }
  bool Exists(const std::string& name) const { return std::filesystem::exists(DataFile(name)); }

  std::string dataDir;
  std::unique_ptr<Tillwright::Driver::HeadlessDriver> driver;
};

}  // namespace tw_test
