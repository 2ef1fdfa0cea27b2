#pragma once
// The manual page, written from the very command line `--help` prints, so a new option lands in
// both at once.
#include <string>

namespace CLI {
class App;
}

namespace Tillwright::Desktop {

// roff source of tillwright-farm(6): every option the command line shows in `--help`.
std::string ManualPage(const CLI::App& app, const std::string& version);

}  // namespace Tillwright::Desktop
