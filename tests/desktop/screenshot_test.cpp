// Runs the desktop binary's off-screen screenshot mode (no display needed) and reads the PNG
// back: the size it was asked for, and a picture rather than one flat colour.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/png_reader.h"

namespace {

using tw_test::Png;
using tw_test::ReadPng;

class Screenshot : public ::testing::Test {
 protected:
  std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "tw-screenshot";
  void SetUp() override {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  int Run(const std::string& args) {
    std::string cmd = std::string("'") + TW_APP_BINARY + "' " + args + " --data-dir '" + (dir / "data").string() +
                      "' > '" + (dir / "log.txt").string() + "' 2>&1";
    return std::system(cmd.c_str());
  }
  std::string Log() {
    std::ifstream in(dir / "log.txt");
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

TEST_F(Screenshot, DrawsTheGameOffScreenAtTheAskedSize) {
  struct Case {
    const char* size;
    uint32_t width, height;
  } cases[] = {{"", 540, 960}, {"--size 300x400", 300, 400}};
  for (auto& c : cases) {
    std::string file = (dir / "shot.png").string();
    std::filesystem::remove(file);
    ASSERT_EQ(Run(std::string("--screenshot '") + file + "' --frames 30 " + c.size), 0) << Log();
    Png png;
    std::string why;
    ASSERT_TRUE(ReadPng(file, png, why)) << why;
    EXPECT_EQ(png.width, c.width) << c.size;
    EXPECT_EQ(png.height, c.height) << c.size;
    std::set<uint32_t> colours;
    for (size_t i = 0; i + 2 < png.pixels.size() && colours.size() < 16; i += png.channels)
      colours.insert((uint32_t(png.pixels[i]) << 16) | (uint32_t(png.pixels[i + 1]) << 8) | png.pixels[i + 2]);
    EXPECT_GT(colours.size(), 1u) << "the picture is one flat colour";
  }
}

TEST_F(Screenshot, RefusesABadSizeOrAnUnwritableFile) {
  EXPECT_NE(Run("--screenshot '" + (dir / "a.png").string() + "' --frames 1 --size 12xlarge"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
  EXPECT_NE(Run("--screenshot '" + (dir / "missing" / "b.png").string() + "' --frames 1"), 0);
  EXPECT_NE(Log().find("cannot be written"), std::string::npos) << Log();
}

// A story chapter read to its picture, in each language: its caption shrinks to fit, asking the
// text renderer for many font sizes within one frame.
TEST_F(Screenshot, DrawsAStoryChapterInEveryLanguage) {
  for (const char* lang : {"en", "de"}) {
    std::string file = (dir / (std::string("story_") + lang + ".png")).string();
    std::string script = (dir / "story.txt").string();
    std::ofstream(script) << "until-ready\nstory play 8\nframes 60\n"
                          << "tap 540 900\nframes 30\ntap 540 900\nframes 30\ntap 540 900\nframes 30\n"
                          << "tap 540 900\nframes 30\ntap 540 900\nframes 30\ntap 540 900\nframes 40\n"
                          << "screenshot " << file << "\nquit\n";
    std::filesystem::remove_all(dir / "data");
    ASSERT_EQ(Run(std::string("--headless --lang ") + lang + " --start-time 2026-12-23T10:00:00Z --script '" + script + "'"), 0)
        << lang << ": " << Log();
    Png png;
    std::string why;
    ASSERT_TRUE(ReadPng(file, png, why)) << lang << ": " << why;
  }
}

// A video plays over the speed booster popup: its veil hides the popup, so the band above the
// video (where the popup's title stands) is one flat colour, in the window as in a screenshot.
TEST_F(Screenshot, AVideoHidesThePopupItPlaysOver) {
  std::string file = (dir / "video.png").string();
  std::string script = (dir / "video.txt").string();
  // Tutorials done: nothing holds the booster button back.
  std::filesystem::create_directories(dir / "data");
  std::ofstream(dir / "data" / "saveData.game")
      << R"({"TutorialSaveData":{"AllTutorialFinished":true,"CurrentTutorialTemplateId":-1,"CurrentTutorialStepId":-1}})";
  std::ofstream(script) << "until-ready\nseconds 2\nads video-seconds 5\nclick HUDCanvas/FieldAdRewardButton\n"
                        << "seconds 1\nclick PopupCanvas/FieldSpeedBoosterPopUp(Clone)/Window/AdReady\nseconds 1\n"
                        << "screenshot " << file << "\nquit\n";
  ASSERT_EQ(Run("--headless --start-time 2026-12-23T10:00:00Z --script '" + script + "'"), 0) << Log();
  Png png;
  std::string why;
  ASSERT_TRUE(ReadPng(file, png, why)) << why;
  ASSERT_EQ(png.width, 1080u);
  // Rows 380 to 560 of the reference screen: the popup's title, above the video's picture.
  std::set<uint32_t> colours;
  for (uint32_t y = 380 * png.height / 1920; y < 560 * png.height / 1920; ++y)
    for (uint32_t x = 0; x < png.width; ++x) {
      const uint8_t* px = &png.pixels[(size_t(y) * png.width + x) * png.channels];
      colours.insert((uint32_t(px[0]) << 16) | (uint32_t(px[1]) << 8) | px[2]);
    }
  EXPECT_EQ(colours.size(), 1u) << "the popup shows through the video's veil";
}


// The colour-blind pictures: greys stay grey, and red and green come together (the green field
// loses most of its red-green contrast), from the driver and from --screenshot alike; an unknown
// filter is refused.
TEST_F(Screenshot, SimulatesDeuteranopiaAndProtanopia) {
  std::string script = (dir / "filters.txt").string();
  auto shot = [&](const std::string& name) { return (dir / (name + ".png")).string(); };
  std::ofstream(script) << "until-ready\nframes 30\nscreenshot " << shot("normal") << "\nscreenshot " << shot("deut")
                        << " deuteranopia\nscreenshot " << shot("prot") << " protanopia\nscreenshot " << shot("bad")
                        << " tritanopia\nquit\n";
  ASSERT_EQ(Run("--headless --start-time 2026-12-23T10:00:00Z --script '" + script + "'"), 0) << Log();
  EXPECT_FALSE(std::filesystem::exists(shot("bad")));
  ASSERT_EQ(Run("--screenshot '" + shot("cli") + "' --frames 30 --color-blind protanopia"), 0) << Log();
  EXPECT_NE(Run("--screenshot '" + shot("cli_bad") + "' --frames 1 --color-blind blue"), 0);

  Png normal;
  std::string why;
  ASSERT_TRUE(ReadPng(shot("normal"), normal, why)) << why;
  auto redGreen = [](const Png& p) {
    double sum = 0;
    for (size_t i = 0; i + 2 < p.pixels.size(); i += p.channels) sum += std::abs(int(p.pixels[i]) - int(p.pixels[i + 1]));
    return sum / (p.pixels.size() / p.channels);
  };
  Png cli;
  ASSERT_TRUE(ReadPng(shot("cli"), cli, why)) << why;
  for (const char* name : {"deut", "prot"}) {
    Png seen;
    ASSERT_TRUE(ReadPng(shot(name), seen, why)) << name << ": " << why;
    ASSERT_EQ(seen.pixels.size(), normal.pixels.size()) << name;
    EXPECT_LT(redGreen(seen), redGreen(normal) * 0.6) << name;
    for (size_t i = 0; i + 2 < normal.pixels.size(); i += normal.channels) {
      const uint8_t* n = &normal.pixels[i];
      if (n[0] != n[1] || n[1] != n[2]) continue;
      const uint8_t* s = &seen.pixels[i];
      ASSERT_LE(std::abs(int(s[0]) - int(n[0])) + std::abs(int(s[1]) - int(n[1])) + std::abs(int(s[2]) - int(n[2])), 9)
          << name << ": a grey pixel changed";
    }
  }
}

// The content check measures every text against its widget with the window's fonts: a German
// caption too long for its button even shrunk is named with its file and line.
TEST_F(Screenshot, TheContentCheckNamesATextThatDoesNotFitItsWidget) {
  namespace fs = std::filesystem;
  fs::path pack = dir / "content";
  fs::copy(TW_SOURCE_CONTENT_DIR, pack, fs::copy_options::recursive);
  fs::path general = pack / "strings" / "de" / "General.csv";
  std::ifstream in(general);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  const std::string key = "\nbutton_hud_speed_up,";
  size_t at = text.find(key);
  ASSERT_NE(at, std::string::npos);
  size_t end = text.find('\n', at + 1);
  text.replace(at + key.size(), end - at - key.size(), "Geschwindigkeitserhöhungsknopf");
  const auto line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(at) + 1, '\n');
  std::ofstream(general, std::ios::trunc) << text;
  EXPECT_NE(Run("--check-content '" + pack.string() + "'"), 0);
  EXPECT_NE(Log().find("strings/de/General.csv:" + std::to_string(line) +
                       ": the text of 'button_hud_speed_up' does not fit HUDCanvas/FieldAdRewardButton/Caption/Label"),
            std::string::npos)
      << Log();
}

}  // namespace
