/*
 * Checks which links OpenUrl passes to the launcher and which it turns down with a log line. SetUp
 * replaces the launcher and the log sink with lambdas that append to the fixture's vectors; a test
 * calls OpenUrl and then reads those vectors. Both hooks are static and outlast a single test, so
 * they are set and cleared around each one.
 */
#include "engine/platform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"

namespace engine {
namespace {

// Captures what would be started instead of starting it.
class PlatformTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::SetLauncher([this](const std::vector<std::string>& argv) {
      launched.push_back(argv);
      return true;
    });
    Log::SetSink([this](LogLevel, std::string_view line) { log.emplace_back(line); });
  }
  void TearDown() override {
    // The lambdas hold this fixture's address, so they must be gone before it is destroyed.
    Platform::SetLauncher(nullptr);
    Log::SetSink(nullptr);
  }
  std::vector<std::vector<std::string>> launched;
  std::vector<std::string> log;
};

TEST_F(PlatformTest, OpensWebAndMailLinksAsOneArgument) {
  const char* urls[] = {
      "https://tillwright.example/privacy.html",
      "http://tillwright.example/?a=1&b=2;c=$(id)",
      "HTTPS://TILLWRIGHT.EXAMPLE/",
      "mailto:support@tillwright.example",
  };
  for (const char* url : urls) {
    SCOPED_TRACE(url);
    launched.clear();
    EXPECT_TRUE(Platform::OpenUrl(url));
    ASSERT_EQ(launched.size(), 1u);
    // The whole vector is compared: the link stays one argument, with its &, ; and $( ) untouched
    // and its upper-case scheme unchanged.
    EXPECT_EQ(launched[0], (std::vector<std::string>{"xdg-open", url}));
  }
}

TEST_F(PlatformTest, RefusesEverythingElseWithALogLine) {
  const char* urls[] = {
      "file:///etc/passwd",
      "; rm -rf ~",
      "https://tillwright.example/; rm -rf ~",
      "https://tillwright.example/\nsecond line",
      "javascript:alert(1)",
      "--help",
      "https://",
      "",
  };
  for (const char* url : urls) {
    SCOPED_TRACE(url);
    log.clear();
    EXPECT_FALSE(Platform::OpenUrl(url));
    ASSERT_EQ(log.size(), 1u);
    // rfind with position 0 can match only at the very start, which makes this a prefix test.
    EXPECT_EQ(log[0].rfind("Refusing to open link: ", 0), 0u);
    // One row holds a line break, which must not split the log entry.
    EXPECT_EQ(log[0].find('\n'), std::string::npos);
  }
  // Not cleared in the loop, so this covers all the rows together.
  EXPECT_TRUE(launched.empty());
}

}  // namespace
}  // namespace engine
