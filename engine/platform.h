#pragma once
// The operating system services the game asks for directly.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Platform {
 public:
  // Opens an http(s) or mailto link with the desktop's handler (xdg-open), started with an
  // argument vector, never through a shell. Anything else is refused with a log line.
  // True when the handler was started.
  static bool OpenUrl(const std::string& url);
  static bool IsOpenableUrl(std::string_view url);

  // Starts a program from an argument vector (argv[0] is looked up on PATH). Tests and the
  // headless driver replace it so nothing is spawned; nullptr restores the real one.
  using Launcher = std::function<bool(const std::vector<std::string>& argv)>;
  static void SetLauncher(Launcher launcher);
};

}  // namespace engine
