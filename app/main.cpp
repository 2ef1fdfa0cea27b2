/*
 * Reads the command line and runs one mode of the program, whose result becomes the exit code.
 * Writing the manual page and charting saved reports come first and return before the content pack
 * is looked up. After that come the version and the icons, then content check, autoplay,
 * benchmark, headless driver, screenshot and window, tried in that order. The order matters
 * because some modes are given together with --headless and must be caught before the plain
 * driver.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <CLI/CLI.hpp>

#include "app/chart/balance_report.h"
#include "app/desktop/app_icon.h"
#include "app/desktop/chart_file.h"
#include "app/desktop/desktop.h"
#include "app/desktop/manual_page.h"
#include "app/driver/autoplay.h"
#include "app/driver/benchmark.h"
#include "app/driver/content_check.h"
#include "app/driver/headless_driver.h"
#include "core/version.h"
#include "engine/content.h"
#include "engine/log.h"

int main(int argc, char** argv) {
  CLI::App app{"Tillwright Farm: a calm farm game of fields, workers and buildings."};
  bool showVersion = false;
  app.add_flag("--version", showVersion, "Print the game's and the content pack's versions and quit");
  bool headless = false;
  std::string script;
  // CLI11 writes into the bound variables while parsing and leaves those of absent options alone,
  // so the defaults of this and the other option structs hold unless the player gives a value.
  Tillwright::Driver::DriverOptions options;
  // Option pointers are kept for two uses: later options name them in needs() and excludes(), so
  // they have to be added first, and after parsing they tell whether the option was given.
  auto* headlessFlag = app.add_flag("--headless", headless, "Run without a window, driven by commands (see README)");
  app.add_option("--data-dir", options.dataDir, "The persistent data folder (save file, analytics)")->type_name("DIR");
  app.add_option("--script", script, "Headless commands to run (default: standard input)")
      ->check(CLI::ExistingFile)
      ->type_name("FILE");
  app.add_option("--seed", options.seed, "Seed for the random numbers, for repeatable runs")->type_name("N");
  app.add_option("--lang", options.language, "Language code (en, de)")->type_name("CODE");
  app.add_option("--start-time", options.startTime,
                 "ISO 8601 UTC start of the headless virtual clock (default: now)")
      ->type_name("ISO8601");
  app.add_option("--content", options.contentDir, "The content pack (default: the installed one)")->type_name("DIR");
  Tillwright::Desktop::DesktopOptions desktop;
  std::string size;
  auto* screenshotOption = app.add_option("--screenshot", desktop.screenshotFile,
                 "Draw the game off screen (no display needed), write this PNG and quit")
      ->type_name("FILE");
  app.add_option("--color-blind", desktop.colourFilter,
                 "With --screenshot: the picture as a player with this colour blindness sees it "
                 "(deuteranopia, protanopia)")
      ->check(CLI::IsMember({"deuteranopia", "protanopia"}))
      ->needs(screenshotOption)
      ->type_name("TYPE");
  app.add_option("--frames", desktop.frames, "With --screenshot: frames of 1/60 s to play first (default 60)")
      ->check(CLI::Range(0, 10000000))
      ->type_name("N");
  app.add_option("--size", size, "Window or screenshot size WxH in pixels (default 540x960)")
      ->check([](const std::string& v) {
        // Exactly three fields must be read. "540x960" gives 540, x and 960; "540x960p" also fills
        // extra and makes four, and "540x" stops at two. The %c takes any character, so the
        // separator is compared afterwards.
        int w = 0, h = 0;
        char x = 0, extra = 0;
        if (std::sscanf(v.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 16 ||
            h < 16 || w > 8192 || h > 8192)
          return std::string("expected WxH, from 16x16 to 8192x8192, e.g. 540x960");
        // For a CLI11 check an empty string means the value is accepted; other text is the error
        // shown.
        return std::string();
      })
      ->type_name("WxH");
  app.add_option("--record", desktop.recordFile,
                 "Write the window session's input to FILE as headless commands; --headless --script FILE "
                 "replays it")
      ->excludes(headlessFlag)
      ->type_name("FILE");
  app.add_option("--frame-stats", desktop.frameStatsFile,
                 "Window: write each drawn frame's tick, draw and present times in milliseconds to FILE (CSV)")
      ->excludes(headlessFlag)
      ->type_name("FILE");
  Tillwright::Driver::BenchmarkOptions benchmark;
  bool runBenchmark = false;
  auto* benchmarkFlag = app.add_flag("--benchmark", runBenchmark,
                                     "Headless: play with a bot and print, as JSON, the boot time, simulated seconds "
                                     "per wall second and the cost of a frame")
                            ->needs(headlessFlag);
  app.add_option("--level", benchmark.level, "With --benchmark: the level to play (default: where the game starts)")
      ->check(CLI::NonNegativeNumber)
      ->type_name("N")
      ->needs(benchmarkFlag);
  app.add_option("--seconds", benchmark.seconds, "With --benchmark: simulated seconds to play (default 60)")
      ->check(CLI::Range(0.0, 1e6))
      ->type_name("S")
      ->needs(benchmarkFlag);
  Tillwright::Driver::AutoplayOptions autoplay;
  auto* autoplayOption =
      app.add_option("--autoplay", autoplay.levels,
                     "Headless: a bot plays a new game (or the save in --data-dir) through N levels and writes "
                     "one JSON line per level; exits 1 when a level is not won")
          ->check(CLI::Range(1, 1000))
          ->type_name("N")
          ->needs(headlessFlag)
          ->excludes(benchmarkFlag);
  app.add_option("--start-level", autoplay.startLevel,
                 "With --autoplay: start at level N (a new game started there has every tutorial done and "
                 "the coins the earlier levels reward)")
      ->check(CLI::NonNegativeNumber)
      ->type_name("N")
      ->needs(autoplayOption);
  app.add_option("--report", autoplay.reportFile, "With --autoplay: write the level lines to FILE")
      ->needs(autoplayOption)
      ->type_name("FILE");
  std::string chartFile, chartReport;
  std::vector<std::string> chartCompare;
  auto* chartOption =
      app.add_option("--chart", chartFile,
                     "Draw the balance report as one page of charts into FILE, .svg or .png: the --autoplay "
                     "run's, the saved --chart-report or the two --chart-compare side by side")
          ->type_name("FILE");
  // This option, --chart-compare and --autoplay exclude one another, so a chart has at most one
  // source. That it has at least one is checked after parsing.
  auto* chartReportOption =
      app.add_option("--chart-report", chartReport, "With --chart: chart this saved --report file instead of playing")
          ->needs(chartOption)
          ->excludes(autoplayOption)
          ->type_name("REPORT");
  app.add_option("--chart-compare", chartCompare,
                 "With --chart: two saved --report files side by side, before and after a content change")
      ->expected(2)
      ->needs(chartOption)
      ->excludes(autoplayOption)
      ->excludes(chartReportOption)
      ->type_name("BEFORE AFTER");
  std::string checkContent;
  // Zero or one value is accepted, so a bare --check-content leaves the string empty. Whether a
  // check was asked for must therefore be read from checkOption, not from the string.
  auto* checkOption = app.add_option("--check-content", checkContent,
                                     "Check every file and reference of the content pack DIR (default: the "
                                     "game's content folder), print each fault and exit 1 if there is one")
                          ->expected(0, 1)
                          ->type_name("DIR");
  // Build steps of the package, not for players: hidden from --help and the manual page.
  std::string manualFile, iconDir;
  app.add_option("--write-manual", manualFile, "Write the manual page (roff) to FILE")->group("");
  app.add_option("--write-icons", iconDir, "Write the icon set (hicolor PNGs and SVG) under DIR")->group("");
  // The macro returns from main by itself on --help and on a parse error, so the code below sees
  // only values that passed the checks and the needs and excludes rules above.
  CLI11_PARSE(app, argc, argv);
  if (!manualFile.empty()) {
    std::ofstream out(manualFile, std::ios::binary | std::ios::trunc);
    out << Tillwright::Desktop::ManualPage(app, Tillwright::Core::GameVersion());
    // Flushing before the test makes a failed write of buffered text count as well; a file that
    // could not be opened fails here too.
    if (out.flush()) return 0;
    std::cerr << "tillwright-farm: cannot write " << manualFile << "\n";
    return 1;
  }
  // Checked before anything is played or read, so a wrong chart name ends the program at once and
  // not after a long autoplay run.
  if (*chartOption) {
    std::string problem;
    std::error_code ec;
    // A bare name such as "balance.svg" has an empty parent path, meaning the current folder, and
    // skips the folder test. With the error code, is_directory answers false for a path it can't
    // examine and does not throw.
    std::filesystem::path folder = std::filesystem::path(chartFile).parent_path();
    if (!Tillwright::Desktop::IsChartFile(chartFile)) problem = chartFile + ": a chart is written as .svg or .png";
    else if (!folder.empty() && !std::filesystem::is_directory(folder, ec))
      problem = chartFile + ": cannot be written: there is no folder " + folder.string();
    else if (!*autoplayOption && chartReport.empty() && chartCompare.empty())
      problem = "says what to draw with --autoplay N, --chart-report REPORT or --chart-compare BEFORE AFTER";
    if (!problem.empty()) {
      std::cerr << "tillwright-farm: --chart: " << problem << "\n";
      return 1;
    }
  }
  // A saved report needs no game: drawn before the content pack is looked for.
  if (!chartReport.empty() || !chartCompare.empty()) {
    std::vector<Tillwright::Chart::BalanceReport> reports;
    try {
      // One saved report makes a list of one; a comparison makes a list of two, in the order
      // BEFORE, AFTER. The two options exclude each other, so testing one is enough to choose.
      for (const auto& file : chartReport.empty() ? chartCompare : std::vector<std::string>{chartReport})
        reports.push_back(Tillwright::Chart::ReadBalanceReport(file));
    } catch (const Tillwright::Chart::ReportError& e) {
      std::cerr << "tillwright-farm: " << e.what() << "\n";
      return 1;
    }
    return Tillwright::Desktop::WriteReportChart(reports, chartFile, std::cerr);
  }
  // options.contentDir stays as given: a recording's replay line names only a chosen pack.
  std::string contentDir;
  try {
    contentDir = engine::Content::Resolve(options.contentDir, argv[0]);
    engine::Content::SetRoot(contentDir);
  } catch (const std::exception& e) {
    // A pack named by --check-content DIR needs no other.
    if (!(*checkOption && !checkContent.empty())) {
      // The game's own version does not depend on a pack, so --version prints it even now, though
      // the exit code is still 1.
      if (showVersion) std::cout << "Tillwright Farm " << Tillwright::Core::GameVersion() << "\n";
      std::cerr << "tillwright-farm: " << e.what() << "\n";
      return 1;
    }
  }
  if (showVersion) {
    std::cout << "Tillwright Farm " << Tillwright::Core::GameVersion() << "\n";
    try {
      std::cout << "content pack " << engine::Content::PackVersion(contentDir) << " (" << contentDir << ")\n";
    } catch (const std::exception& e) {
      std::cerr << "tillwright-farm: " << e.what() << "\n";
      return 1;
    }
    return 0;
  }
  if (!iconDir.empty()) return Tillwright::Desktop::WriteIconSet(iconDir, std::cerr);
  // The %*c reads the separator without storing it. The option's check has already accepted the
  // text, so both numbers are there and lie between 16 and 8192. Without --size the struct's own
  // width and height stay.
  if (!size.empty()) std::sscanf(size.c_str(), "%d%*c%d", &desktop.width, &desktop.height);
  desktop.game = options;

  // The headless `screenshot FILE` command draws through the desktop renderer.
  Tillwright::Desktop::InstallScreenshotHook();
  // Removes the hook on every way out of the modes below, the caught exception included. It is
  // declared outside the try block, so the headless driver made inside is destroyed before the
  // hook is taken away.
  struct HookGuard {
    ~HookGuard() { Tillwright::Desktop::RemoveScreenshotHook(); }
  } hookGuard;

  try {
    if (*checkOption) {
      // A folder named with the option wins over the resolved pack.
      std::string dir = !checkContent.empty() ? checkContent : contentDir;
      return Tillwright::Driver::RunContentCheck(dir, std::cout);
    }
    // Autoplay requires --headless, as does the benchmark, so both are tested before the plain
    // headless branch; after it they would never be reached.
    if (*autoplayOption) {
      autoplay.game = options;
      std::ostringstream levels;
      // The lines are collected only when a chart is wanted. The stream lives in this block, so it
      // outlasts the run that writes to it through the pointer.
      if (*chartOption) autoplay.levelCopy = &levels;
      int code = Tillwright::Driver::RunAutoplay(autoplay, std::cout);
      if (*chartOption) {
        // Drawn from the very lines the report holds, lost level included.
        std::istringstream in(levels.str());
        // The chart's name for the run: a report file "out/run.txt" gives "run.txt"; with no
        // report file and 5 levels it is "autoplay of 5 levels".
        std::string name = autoplay.reportFile.empty()
                               ? "autoplay of " + std::to_string(autoplay.levels) + " levels"
                               : std::filesystem::path(autoplay.reportFile).filename().string();
        try {
          auto report = Tillwright::Chart::ParseBalanceReport(in, name);
          // A chart that can't be written replaces the run's exit code. Once it is written, the
          // code of the run is returned below, so a run that failed still reports that after its
          // chart is drawn.
          if (int written = Tillwright::Desktop::WriteReportChart({report}, chartFile, std::cerr)) return written;
        } catch (const Tillwright::Chart::ReportError& e) {
          std::cerr << "tillwright-farm: --chart: " << e.what() << "\n";
          return 1;
        }
      }
      return code;
    }
    if (runBenchmark) {
      benchmark.game = options;
      return Tillwright::Driver::RunBenchmark(benchmark, std::cout);
    }
    if (headless) {
      Tillwright::Driver::HeadlessDriver driver(options);
      if (!script.empty()) {
        // A script file and standard input are both handed over as streams, so the driver runs
        // them the same way. The file stream has to stay open until Run returns.
        std::ifstream in(script);
        return driver.Run(in, std::cout);
      }
      return driver.Run(std::cin, std::cout);
    }
    // Headless runs have returned by now; what is left is one picture drawn off screen or the
    // window.
    if (!desktop.screenshotFile.empty()) return Tillwright::Desktop::RunScreenshot(desktop);
    return Tillwright::Desktop::RunDesktop(desktop);
  } catch (const std::exception& e) {
    // A standard exception that escapes a mode ends here as one line on standard error and exit
    // code 1.
    std::cerr << "tillwright-farm: " << e.what() << "\n";
    return 1;
  }
}
