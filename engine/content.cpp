#include "engine/content.h"

#include <unistd.h>

#include <filesystem>

namespace engine {
namespace fs = std::filesystem;
namespace {
std::string g_root = TW_SOURCE_CONTENT_DIR;
}

std::string Content::Resolve(const std::string& explicitDir, const std::string& argv0) {
  if (!explicitDir.empty()) return explicitDir;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && !argv0.empty()) exe = fs::absolute(argv0, ec);
  if (!exe.empty()) {
    fs::path installed = exe.parent_path().parent_path() / "share" / "tillwright-farm" / "content";
    if (fs::is_directory(installed, ec)) return installed.string();
  }
  return TW_SOURCE_CONTENT_DIR;
}

void Content::SetRoot(std::string root) { g_root = std::move(root); }
const std::string& Content::Root() { return g_root; }
std::string Content::Path(const std::string& relative) { return g_root + "/" + relative; }

}  // namespace engine
