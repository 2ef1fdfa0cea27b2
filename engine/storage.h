#pragma once
// The persistent data folder: whole-file reads and atomic writes.
#include <optional>
#include <string>

namespace engine {

class Storage {
 public:
  explicit Storage(std::string dataPath);
  const std::string& DataPath() const { return dataPath_; }
  // A name inside the data folder; names with "/" or ".." are refused (nullopt).
  std::optional<std::string> PathOf(const std::string& name) const;

  bool Exists(const std::string& name) const;
  // The whole file, or nullopt (with the reason in *error) when it cannot be read.
  std::optional<std::string> ReadAll(const std::string& name, std::string* error = nullptr) const;
  // Writes a temporary file, flushes it to disk, then renames it over the old one, so a failed
  // write leaves the old file whole. False (and the reason in *error) on failure.
  bool WriteAtomic(const std::string& name, const std::string& bytes,
                   std::string* error = nullptr) const;
  bool Append(const std::string& name, const std::string& bytes, std::string* error = nullptr) const;
  bool Rename(const std::string& from, const std::string& to, std::string* error = nullptr) const;
  bool Copy(const std::string& from, const std::string& to, std::string* error = nullptr) const;
  bool Remove(const std::string& name) const;

  // The default folder: $XDG_DATA_HOME/Tillwright/Farm, else ~/.local/share/Tillwright/Farm.
  static std::string DefaultDataPath();

 private:
  std::string dataPath_;
};

}  // namespace engine
