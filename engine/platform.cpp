#include "engine/platform.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>

#include "engine/log.h"

extern char** environ;

namespace engine {
namespace {

bool Spawn(const std::vector<std::string>& args) {
  if (args.empty()) return false;
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (rc != 0) {
    Log::Warning("Could not start " + args[0] + ": " + std::strerror(rc));
    return false;
  }
  // Reap the child when it ends so no zombie stays behind; the game never waits for it.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

Platform::Launcher& CurrentLauncher() {
  static Platform::Launcher launcher;
  return launcher;
}

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

}  // namespace

bool Platform::IsOpenableUrl(std::string_view url) {
  // Spaces and control characters have no place in a link and would only serve mischief.
  for (char c : url) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  for (std::string_view scheme : {"https://", "http://", "mailto:"})
    if (StartsWithNoCase(url, scheme)) return url.size() > scheme.size();
  return false;
}

bool Platform::OpenUrl(const std::string& url) {
  if (!IsOpenableUrl(url)) {
    std::string shown = url;  // keep the log on one line
    for (char& c : shown)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    Log::Warning("Refusing to open link: " + shown);
    return false;
  }
  std::vector<std::string> argv{"xdg-open", url};
  const Launcher& launcher = CurrentLauncher();
  return launcher ? launcher(argv) : Spawn(argv);
}

void Platform::SetLauncher(Launcher launcher) { CurrentLauncher() = std::move(launcher); }

}  // namespace engine
