#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/driver/headless_driver.h"
#include "core/version.h"
#include "engine/log.h"

int RunDesktop(const Tillwright::Driver::DriverOptions& options);

int main(int argc, char** argv) {
  CLI::App app{"Tillwright Farm: a calm farm game of fields, workers and buildings."};
  app.set_version_flag("--version", std::string("tillwright-farm ") + Tillwright::Core::GameVersion());
  bool headless = false;
  std::string script;
  Tillwright::Driver::DriverOptions options;
  app.add_flag("--headless", headless, "Run without a window, driven by commands (see README)");
  app.add_option("--data-dir", options.dataDir, "The persistent data folder (save file, analytics)");
  app.add_option("--script", script, "Headless commands to run (default: standard input)")
      ->check(CLI::ExistingFile);
  app.add_option("--seed", options.seed, "Seed for the random numbers, for repeatable runs");
  app.add_option("--lang", options.language, "Language code (en, de)");
  app.add_option("--start-time", options.startTime,
                 "ISO 8601 UTC start of the headless virtual clock (default: now)");
  app.add_option("--content", options.contentDir, "The content folder");
  CLI11_PARSE(app, argc, argv);

  try {
    if (headless) {
      Tillwright::Driver::HeadlessDriver driver(options);
      if (!script.empty()) {
        std::ifstream in(script);
        return driver.Run(in, std::cout);
      }
      return driver.Run(std::cin, std::cout);
    }
    return RunDesktop(options);
  } catch (const std::exception& e) {
    std::cerr << "tillwright-farm: " << e.what() << "\n";
    return 1;
  }
}
