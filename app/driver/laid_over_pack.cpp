/*
 * Makes a complete content folder in the system's temporary directory: a copy of the base pack
 * with the top folder's files copied over it. The constructor points the caller's string at that
 * copy and the destructor deletes it, so the object must outlive every use of the path.
 */
#include "app/driver/laid_over_pack.h"

#include <unistd.h>

#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "engine/error.h"

namespace Tillwright::Driver {

LaidOverPack::LaidOverPack(std::string& contentDir) {
  if (contentDir.empty() || !std::filesystem::exists(std::filesystem::path(contentDir) / "pack.json")) return;
  std::filesystem::path top = contentDir;
  std::ifstream in(top / "pack.json", std::ios::binary);
  auto pack = engine::Json::parse(in, nullptr, false);
  if (pack.is_discarded() || !pack.is_object()) throw engine::Error((top / "pack.json").string() + ": not a JSON object");
  // A whole pack names itself there; only one that names a base lies over another.
  if (!pack.contains("base")) return;
  if (!pack["base"].is_string())
    throw engine::Error((top / "pack.json").string() + ": \"base\": the folder of the pack below expected");
  std::filesystem::path base = top / pack["base"].get<std::string>();
  if (!std::filesystem::is_directory(base)) throw engine::Error((top / "pack.json").string() + ": no pack at " + base.string());
  path_ = std::filesystem::temp_directory_path() / ("tw-benchmark-content-" + std::to_string(::getpid()));
  // Clears what an earlier run with the same process id may have left; the copy below doesn't
  // overwrite and would fail on files already there.
  std::filesystem::remove_all(path_);
  std::filesystem::copy(base, path_, std::filesystem::copy_options::recursive);
  for (const auto& entry : std::filesystem::recursive_directory_iterator(top)) {
    std::filesystem::path rel = std::filesystem::relative(entry.path(), top);
    // The base's own pack.json stays in the copy, which then reads as a whole pack.
    if (rel == "pack.json" || rel == "benchmark.json") continue;
    if (entry.is_directory()) std::filesystem::create_directories(path_ / rel);
    else std::filesystem::copy_file(entry.path(), path_ / rel, std::filesystem::copy_options::overwrite_existing);
  }
  // Changed last, so a failed copy leaves the caller's string as it was.
  contentDir = path_.string();
}

LaidOverPack::~LaidOverPack() {
  std::error_code ec;
  if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

}  // namespace Tillwright::Driver
