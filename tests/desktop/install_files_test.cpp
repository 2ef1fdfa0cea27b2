// What the package installs beside the binary, made by the binary itself: the manual page from
// the command line `--help` prints, and the icon set from the content's `app_icon`.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/png_reader.h"

namespace {

namespace fs = std::filesystem;

// Gives each test an emptied directory of its own under the test temp directory, so a file found
// there was written by that test and not left over from an earlier run.
class InstallFiles : public ::testing::Test {
 protected:
  fs::path dir = fs::path(::testing::TempDir()) / "tw-install-files";
  void SetUp() override {
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  // Puts the command through the shell with stdout and stderr both sent to the file named by out.
  // args goes in unquoted, so callers quote their own paths. The result is the raw status of
  // std::system, so compare it only with zero.
  int Run(const std::string& args, const std::string& out = "log.txt") {
    std::string cmd = std::string("'") + TW_APP_BINARY + "' " + args + " > '" + (dir / out).string() + "' 2>&1";
    return std::system(cmd.c_str());
  }
  // A file that cannot be opened reads as an empty string, so its absence shows up in the caller's
  // checks.
  std::string Read(const std::string& name) {
    std::ifstream in(dir / name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

std::set<std::string> HelpOptions(const std::string& help) {
  std::set<std::string> out;
  // An option line starts with exactly two spaces after a newline: "\n  -h,--help" yields "help"
  // and "\n  --data-dir" yields "data-dir". Deeper indented lines do not match.
  static const std::regex line(R"(\n  (?:-[a-z],)?--([a-z-]+))");
  for (auto it = std::sregex_iterator(help.begin(), help.end(), line); it != std::sregex_iterator(); ++it)
    out.insert((*it)[1].str());
  return out;
}

std::set<std::string> ManualOptions(const std::string& man) {
  std::set<std::string> out;
  // The manual escapes its hyphens, so "\-\-data\-dir" is captured as "data\-dir" and then
  // unescaped to "data-dir", which makes it comparable with HelpOptions. The capture stops at the
  // "\fR" that ends the bold text.
  static const std::regex entry(R"(\.TP\n\\fB(?:\\-[a-z], )?\\-\\-((?:[a-z]|\\-)+))");
  for (auto it = std::sregex_iterator(man.begin(), man.end(), entry); it != std::sregex_iterator(); ++it)
    out.insert(std::regex_replace((*it)[1].str(), std::regex(R"(\\-)"), "-"));
  return out;
}

TEST_F(InstallFiles, TheManualPageDocumentsExactlyTheOptionsOfHelp) {
  // The help gets its own file because the next Run overwrites log.txt.
  ASSERT_EQ(Run("--help", "help.txt"), 0) << Read("help.txt");
  ASSERT_EQ(Run("--write-manual '" + (dir / "tillwright-farm.6").string() + "'"), 0) << Read("log.txt");
  std::string help = Read("help.txt"), man = Read("tillwright-farm.6");
  std::set<std::string> inHelp = HelpOptions(help), inManual = ManualOptions(man);
  // Without this, two empty sets would pass the equality check below.
  EXPECT_GT(inHelp.size(), 10u) << help;
  EXPECT_EQ(inManual, inHelp);
  // Build steps stay out of both.
  for (const char* hidden : {"write-manual", "write-icons"}) {
    EXPECT_EQ(inHelp.count(hidden), 0u) << hidden;
    EXPECT_EQ(man.find(std::string("\\-\\-") + hidden), std::string::npos) << hidden;
  }
  // rfind from position 0 can match only at the very start of the page.
  EXPECT_EQ(man.rfind(".TH TILLWRIGHT\\-FARM 6 ", 0), 0u) << man.substr(0, 80);
  // An argument is named as in help, and an optional one is bracketed.
  EXPECT_NE(man.find("\\fB\\-\\-data\\-dir\\fR\\fI DIR\\fR"), std::string::npos);
  EXPECT_NE(man.find("\\fB\\-\\-check\\-content\\fR\\fI [DIR]\\fR"), std::string::npos);
}

TEST_F(InstallFiles, TheIconSetHasEverySizeAsARoundedBadgeAndAScalableTwin) {
  ASSERT_EQ(Run("--write-icons '" + (dir / "icons").string() + "'"), 0) << Read("log.txt");
  for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
    SCOPED_TRACE(size);
    std::string name = std::to_string(size) + "x" + std::to_string(size);
    tw_test::Png png;
    std::string why;
    ASSERT_TRUE(tw_test::ReadPng((dir / "icons" / name / "apps" / "tillwright-farm.png").string(), png, why)) << why;
    ASSERT_EQ(png.width, uint32_t(size));
    ASSERT_EQ(png.height, uint32_t(size));
    ASSERT_EQ(png.channels, 4);
    // Pixels lie row by row, four bytes each with alpha last, which is why the channel count is
    // asserted first. In the 16 pixel icon the last corner is byte (15 * 16 + 15) * 4 + 3 = 1023.
    auto alpha = [&](uint32_t x, uint32_t y) { return png.pixels[(y * png.width + x) * 4 + 3]; };
    // Transparent rounded corners around an opaque picture.
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(alpha(png.width - 1, png.height - 1), 0);
    EXPECT_EQ(alpha(png.width / 2, png.height / 2), 255);
  }
  std::ifstream svg(dir / "icons" / "scalable" / "apps" / "tillwright-farm.svg");
  std::string text((std::istreambuf_iterator<char>(svg)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  EXPECT_NE(text.find("<polygon points="), std::string::npos);
  EXPECT_NE(text.find("stroke-linecap=\"round\""), std::string::npos);
  EXPECT_NE(text.rfind("</svg>\n"), std::string::npos);
}

}  // namespace
