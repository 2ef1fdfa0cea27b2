// The content pack's own description: its version, which --version prints.
#include "engine/content.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/error.h"

namespace {

namespace fs = std::filesystem;

// Every faulty pack must throw, with the full path of pack.json in the message. A default version
// would hide the fault.
TEST(ContentPack, VersionComesFromPackJsonAndEveryFaultNamesTheFile) {
  struct Case {
    const char* name;
    std::optional<std::string> file;  // none: no pack.json at all
    const char* version;              // null: an error naming pack.json
  } cases[] = {
      {"sound", R"({"name": "Tillwright Farm", "version": "0.3.1"})", "0.3.1"},
      {"missing", std::nullopt, nullptr},
      {"not json", "{\"version\": ", nullptr},
      {"an array", R"(["0.1"])", nullptr},
      {"no version", R"({"name": "x"})", nullptr},
      {"empty version", R"({"version": ""})", nullptr},
      {"number", R"({"version": 3})", nullptr},
  };
  fs::path root = fs::path(::testing::TempDir()) / "tw-content-pack";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the directory for each case. Otherwise the sound pack.json of the first case would
    // still be there for the one that expects none.
    fs::remove_all(root);
    fs::create_directories(root);
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before PackVersion reads it.
    if (c.file) std::ofstream(root / "pack.json") << *c.file;
    if (c.version) {
      EXPECT_EQ(engine::Content::PackVersion(root.string()), c.version);
      continue;
    }
    try {
      engine::Content::PackVersion(root.string());
      // Records the failure without throwing, so the handler below does not swallow it.
      ADD_FAILURE() << "no error";
    } catch (const engine::Error& e) {
      EXPECT_NE(std::string(e.what()).find((root / "pack.json").string()), std::string::npos) << e.what();
    }
  }
  fs::remove_all(root);
}

}  // namespace
