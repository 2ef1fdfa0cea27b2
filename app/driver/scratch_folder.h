#pragma once
// A data folder for a tool run that was given none: made fresh, removed afterwards.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace Tillwright::Driver {

class ScratchFolder {
 public:
  // Leaves a given `dataDir` alone; fills an empty one with a fresh folder of this process.
  ScratchFolder(std::string& dataDir, const std::string& tag) {
    if (!dataDir.empty()) return;
    namespace fs = std::filesystem;
    path_ = (fs::temp_directory_path() / ("tw-" + tag + "-" + std::to_string(::getpid()))).string();
    fs::remove_all(path_);
    fs::create_directories(path_);
    dataDir = path_;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

 private:
  std::string path_;
};

}  // namespace Tillwright::Driver
