#pragma once
// A content folder that lays a few files over another pack, made whole in a scratch copy for a
// tool run (the benchmark; its Google Benchmark cousins).
#include <filesystem>
#include <string>

namespace Tillwright::Driver {

// A content folder whose pack.json names a "base" DIR holds only what differs from the pack DIR
// (relative to it): the benchmark plays a copy of the base with those files laid over it.
class LaidOverPack {
 public:
  // Points contentDir at the whole copy when it names such a folder; leaves it alone otherwise.
  explicit LaidOverPack(std::string& contentDir);
  ~LaidOverPack();
  LaidOverPack(const LaidOverPack&) = delete;
  LaidOverPack& operator=(const LaidOverPack&) = delete;

 private:
  std::filesystem::path path_;
};

}  // namespace Tillwright::Driver
