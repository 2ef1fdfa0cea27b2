/*
 * Finds the content pack's directory, holds it as the process-wide root that relative paths are
 * joined to, and reads the version from a pack. Resolve only returns a directory; it takes effect
 * once handed to SetRoot, and until then the root is the source tree's content.
 */
#include "engine/content.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "engine/error.h"

// Set by the build; the defaults keep a stray compile working.
#ifndef TW_INSTALLED_CONTENT_FROM_BINARY
#define TW_INSTALLED_CONTENT_FROM_BINARY "../share/tillwright-farm/content"
#endif
#ifndef TW_BUILD_DIR
#define TW_BUILD_DIR ""
#endif

namespace engine {
namespace fs = std::filesystem;
namespace {
std::string g_root = TW_SOURCE_CONTENT_DIR;

// Compares whole path components after resolving links, so /a/build2 does not count as inside
// /a/build. A path that cannot be resolved counts as outside.
bool Inside(const fs::path& file, const fs::path& dir) {
  std::error_code ec;
  fs::path d = fs::weakly_canonical(dir, ec);
  if (ec || d.empty()) return false;
  fs::path f = fs::weakly_canonical(file, ec);
  if (ec) return false;
  auto [end, unused] = std::mismatch(d.begin(), d.end(), f.begin(), f.end());
  return end == d.end();
}
}  // namespace

std::string Content::Resolve(const std::string& explicitDir, const std::string& argv0) {
  if (!explicitDir.empty()) return explicitDir;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  // Used only when the /proc link cannot be read; a relative argv0 is then taken from the current
  // directory.
  if (ec && !argv0.empty()) exe = fs::absolute(argv0, ec);
  if (exe.empty()) return TW_SOURCE_CONTENT_DIR;
  // Collapses ".." in the text alone: a binary in /usr/games with "../share" leads to /usr/share.
  fs::path installed = (exe.parent_path() / TW_INSTALLED_CONTENT_FROM_BINARY).lexically_normal();
  if (fs::is_directory(installed, ec)) return installed.string();
  if (std::string(TW_BUILD_DIR).empty() || Inside(exe, TW_BUILD_DIR)) return TW_SOURCE_CONTENT_DIR;
  throw Error("no content pack found (looked for " + installed.string() +
              "); reinstall the game or pass --content DIR");
}

void Content::SetRoot(std::string root) { g_root = std::move(root); }
const std::string& Content::Root() { return g_root; }
std::string Content::Path(const std::string& relative) { return g_root + "/" + relative; }

std::string Content::PackVersion(const std::string& dir) {
  std::string file = (fs::path(dir) / "pack.json").string();
  std::ifstream in(file);
  if (!in) throw Error(file + ": cannot read the content pack's description");
  // With exceptions off, bad JSON comes back as a discarded value, so the error thrown below can
  // name the file.
  engine::Json pack = engine::Json::parse(in, nullptr, false);
  if (pack.is_discarded() || !pack.is_object()) throw Error(file + ": not a JSON object");
  auto it = pack.find("version");
  if (it == pack.end() || !it->is_string() || it->get<std::string>().empty())
    throw Error(file + ": \"version\" must be a non-empty string");
  return it->get<std::string>();
}

}  // namespace engine
