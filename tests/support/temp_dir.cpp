// Every test process gets a scratch folder of its own: CTest runs tests in parallel
// processes, and folders named only after a test would be shared between them.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

struct ProcessTempDir {
  std::string path;
  ProcessTempDir() {
    std::string base = std::filesystem::temp_directory_path().string();
    std::string pattern = base + "/tw-tests-XXXXXX";
    if (char* made = ::mkdtemp(pattern.data())) {
      path = made;
      ::setenv("TEST_TMPDIR", path.c_str(), 1);
    }
  }
  ~ProcessTempDir() {
    if (path.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const ProcessTempDir g_tempDir;

}  // namespace
