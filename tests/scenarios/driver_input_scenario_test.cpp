// Lines a clumsy user or an attacker may send: every one gets exactly one JSON answer, bad
// ones a clear error, and the game goes on answering afterwards.
#include "tests/support/scenario.h"

namespace {

struct BadLine {
  const char* line;
  const char* error;  // a part of the error
};

class DriverInput : public tw_test::Scenario {};

TEST_F(DriverInput, RefusesBadLinesAndKeepsAnswering) {
  Start();
  Ok("until-ready");
  Ok("ads ok");
  const BadLine lines[] = {
      {"frames \xff", "not valid UTF-8"},
      {"ads show \xff", "not valid UTF-8"},
      {"click HUDCanvas/\xc0\xaf", "not valid UTF-8"},
      {"tap \xed\xa0\x80 1", "not valid UTF-8"},
      {"frames 1e19", "out of range"},
      {"frames -1", "out of range"},
      {"seconds 10000000", "out of range"},
      {"seconds nan", "not a number"},
      {"until-ready 1e19", "out of range"},
      {"clock 1e18", "out of range"},
      {"clock -1e18", "out of range"},
      {"clock 300000000000", "out of range"},
      {"tap-cell 2147483647 -2147483648", "out of range"},
      {"drag-cell 0 0 1e19 0", "out of range"},
      {"tap 1e39 5", "out of range"},
      {"move inf 5", "not a number"},
      {"frames", "usage"},
  };
  for (const auto& bad : lines) {
    const std::string out = driver->Execute(bad.line);
    ASSERT_EQ(out.find('\n'), std::string::npos) << bad.line;
    auto j = nlohmann::json::parse(out);
    EXPECT_EQ(j["ok"], false) << bad.line;
    EXPECT_NE(j.value("error", "").find(bad.error), std::string::npos) << bad.line << " -> " << out;
  }
  auto state = State();
  EXPECT_EQ(state["utc"].get<std::string>().substr(0, 10), "2026-12-23");
  EXPECT_EQ(state["ads"]["pendingPlacement"], "");
  // The caps themselves are accepted.
  Ok("clock 86400");
  Ok("frames 0");
}

}  // namespace
