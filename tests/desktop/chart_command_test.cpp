// The binary's chart options end to end: a saved report drawn as SVG and as PNG, two compared,
// the autoplay run's own chart, and bad input answered with a clear message and exit code 1.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/png_reader.h"

namespace {

// Gives each test an emptied folder with two small reports and a way to run the real binary in a
// shell.
class ChartCommand : public ::testing::Test {
 protected:
  // The folder has a fixed name and SetUp deletes it, so these tests must run one after another,
  // not in parallel processes.
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "tw-chart";
  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    // The unnamed stream is destroyed at the end of the statement, which closes the file before
    // the binary reads it. This report has two levels and the other only one, so the comparison
    // also meets reports of unequal length.
    std::ofstream(dir / "before.jsonl")
        << "{\"level\":0,\"seconds\":60,\"sunsSpent\":20,\"sunsEarned\":5,\"coinsEarned\":10,\"missionsShipped\":0,"
           "\"won\":true,\"farmCoinsSpent\":0,\"buildingsBought\":0,\"goodsProduced\":0}\n"
           "{\"level\":1,\"seconds\":200,\"sunsSpent\":40,\"sunsEarned\":30,\"coinsEarned\":100,\"missionsShipped\":1,"
           "\"won\":true,\"farmCoinsSpent\":90,\"buildingsBought\":1,\"goodsProduced\":3}\n";
    std::ofstream(dir / "after.jsonl")
        << "{\"level\":0,\"seconds\":50,\"sunsSpent\":20,\"sunsEarned\":5,\"coinsEarned\":10,\"missionsShipped\":0,"
           "\"won\":true,\"farmCoinsSpent\":0,\"buildingsBought\":0,\"goodsProduced\":0}\n";
  }
  // Returns the raw status of std::system, not the exit code: on POSIX the code sits in the second
  // byte, so exit code 1 comes back as 256. Both output streams go to log.txt, which each run
  // overwrites.
  int Run(const std::string& args) {
    std::string cmd = std::string("'") + TW_APP_BINARY + "' " + args + " > '" + (dir / "log.txt").string() + "' 2>&1";
    return std::system(cmd.c_str());
  }
  // Gives an empty string when the file cannot be opened, so a chart that was not written shows up
  // as a failed search.
  std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::string Log() { return Read(dir / "log.txt"); }
  // Quoted for the shell, so use it only inside the arguments of Run and not for opening files.
  std::string Path(const char* name) { return "'" + (dir / name).string() + "'"; }
};

TEST_F(ChartCommand, DrawsASavedReportAsSvgAndPngAndComparesTwo) {
  ASSERT_EQ(Run("--chart-report " + Path("before.jsonl") + " --chart " + Path("one.svg")), 0) << Log();
  std::string svg = Read(dir / "one.svg");
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("Balance report: before.jsonl"), std::string::npos);
  EXPECT_NE(svg.find("</svg>"), std::string::npos);

  // The PNG is the same page: its size is the SVG's, and it is a picture, not a flat colour.
  ASSERT_EQ(Run("--chart-report " + Path("before.jsonl") + " --chart " + Path("one.PNG")), 0) << Log();
  tw_test::Png png;
  std::string why;
  ASSERT_TRUE(tw_test::ReadPng((dir / "one.PNG").string(), png, why)) << why;
  size_t at = svg.find("width=\"");
  ASSERT_NE(at, std::string::npos);
  // The text width=" is seven characters long, so the number starts at at + 7 and runs to the next
  // quote.
  EXPECT_EQ(std::to_string(png.width), svg.substr(at + 7, svg.find('"', at + 7) - at - 7));
  // Packs red, green and blue into one number per pixel and stops at 32 different ones, since more
  // would prove nothing further.
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 2 < png.pixels.size() && colours.size() < 32; i += png.channels)
    colours.insert((uint32_t(png.pixels[i]) << 16) | (uint32_t(png.pixels[i + 1]) << 8) | png.pixels[i + 2]);
  EXPECT_GE(colours.size(), 32u) << "bars, lines and text in their colours";

  ASSERT_EQ(Run("--chart-compare " + Path("before.jsonl") + " " + Path("after.jsonl") + " --chart " + Path("two.svg")), 0)
      << Log();
  std::string two = Read(dir / "two.svg");
  EXPECT_NE(two.find("Before: before.jsonl"), std::string::npos);
  EXPECT_NE(two.find("After: after.jsonl"), std::string::npos);
}

TEST_F(ChartCommand, BadInputGetsAClearMessageAndWritesNothing) {
  // The line is valid JSON but ends after "seconds", so the message must name the first absent
  // member and the line number, 1.
  std::ofstream(dir / "broken.jsonl") << "{\"level\":0,\"seconds\":60}\n";
  // Each case breaks one thing: an unreadable report, an incomplete one, a bad second report, an
  // unsupported ending, an absent folder, and a chart with no source.
  struct Case {
    std::string args, message;
  } cases[] = {
      {"--chart-report " + Path("missing.jsonl") + " --chart " + Path("out.svg"), "missing.jsonl: cannot be read"},
      {"--chart-report " + Path("broken.jsonl") + " --chart " + Path("out.svg"),
       "broken.jsonl:1: the level line has no \"sunsSpent\""},
      {"--chart-compare " + Path("before.jsonl") + " " + Path("missing.jsonl") + " --chart " + Path("out.svg"),
       "missing.jsonl: cannot be read"},
      {"--chart-report " + Path("before.jsonl") + " --chart " + Path("out.pdf"), "out.pdf: a chart is written as .svg or .png"},
      {"--chart-report " + Path("before.jsonl") + " --chart " + (dir / "no" / "out.svg").string(), "there is no folder"},
      {"--chart " + Path("out.svg"), "--chart: says what to draw"},
  };
  for (const Case& c : cases) {
    // 1 << 8 is exit code 1 as std::system reports it; a crash by a signal would give another
    // value.
    EXPECT_EQ(Run(c.args), 1 << 8) << c.args << "\n" << Log();
    EXPECT_NE(Log().find(c.message), std::string::npos) << c.args << "\n" << Log();
    // No half-written or empty chart may remain. SetUp emptied the folder, so a file found here
    // comes from one of these runs.
    EXPECT_FALSE(std::filesystem::exists(dir / "out.svg")) << c.args;
  }
}

TEST_F(ChartCommand, ChartsTheAutoplayRunFromItsLevelLines) {
  // Plays one level without a window, from a fixed start time and with its own data folder, so
  // neither the machine's clock nor an earlier save affects the run.
  ASSERT_EQ(Run("--headless --autoplay 1 --start-time 2026-12-23T10:00:00Z --data-dir " + Path("data") + " --report " +
                Path("run.jsonl") + " --chart " + Path("run.svg")),
            0)
      << Log();
  std::string svg = Read(dir / "run.svg");
  EXPECT_NE(svg.find("Balance report: run.jsonl"), std::string::npos);
  // Also covers the singular "level". On failure only the first 2000 characters of the SVG are
  // printed.
  EXPECT_NE(svg.find("1 level played, 1 won"), std::string::npos) << svg.substr(0, 2000);
}

}  // namespace
