/*
 * Reads and writes whole files by plain name inside one data folder. Names go through PathOf, and
 * a refused name is never opened. Whole-file writes go to a temporary neighbour that is renamed
 * over the target, and Copy is a read followed by such a write, while Append and Rename work on
 * the files directly. Failures come back as false or nullopt, with a reason where the caller gave
 * an error string.
 */
#include "engine/storage.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;

namespace {
void SetError(std::string* error, const std::string& what) {
  if (error) *error = what;
}
// Reads errno as it stands, so it must run before close or unlink can overwrite the value; the
// failure branches below keep that order.
std::string Errno() { return std::strerror(errno); }
}  // namespace

Storage::Storage(std::string dataPath) : dataPath_(std::move(dataPath)) {
  // A failure here is dropped; it shows up later, when a file in the folder cannot be opened.
  std::error_code ec;
  fs::create_directories(dataPath_, ec);
}

std::optional<std::string> Storage::PathOf(const std::string& name) const {
  // One plain name inside the folder: no separators, no "..", no NUL that would cut it short.
  if (name.empty() || name == "." || name.find('/') != std::string::npos ||
      name.find("..") != std::string::npos || name.find('\0') != std::string::npos)
    return std::nullopt;
  return (fs::path(dataPath_) / name).string();
}

bool Storage::Exists(const std::string& name) const {
  auto p = PathOf(name);
  std::error_code ec;
  return p && fs::is_regular_file(*p, ec);
}

std::optional<std::string> Storage::ReadAll(const std::string& name, std::string* error) const {
  auto p = PathOf(name);
  if (!p) {
    SetError(error, "invalid file name");
    return std::nullopt;
  }
  std::error_code ec;
  // On Linux a folder can be opened for reading and fails only at the read, so it is turned away
  // here with a clear reason.
  if (fs::is_directory(*p, ec)) {
    SetError(error, "cannot open " + *p + ": it is a folder");
    return std::nullopt;
  }
  std::ifstream in(*p, std::ios::binary);
  if (!in) {
    SetError(error, "cannot open: " + Errno());
    return std::nullopt;
  }
  std::ostringstream ss;
  // An empty file inserts nothing and sets failbit on ss. That flag is not tested, so the result
  // is an empty string and not nullopt.
  ss << in.rdbuf();
  if (in.bad()) {
    SetError(error, "read failed: " + Errno());
    return std::nullopt;
  }
  return ss.str();
}

bool Storage::WriteAtomic(const std::string& name, const std::string& bytes,
                          std::string* error) const {
  auto p = PathOf(name);
  if (!p) {
    SetError(error, "invalid file name");
    return false;
  }
  std::error_code ec;
  fs::create_directories(dataPath_, ec);
  // The temporary file sits beside its target because rename cannot cross file systems.
  std::string tmp = *p + ".tmp";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(error, "cannot create " + tmp + ": " + Errno());
    return false;
  }
  size_t off = 0;
  while (off < bytes.size()) {
    // write may take fewer bytes than asked: with 10 bytes and a first result of 4, off becomes 4
    // and the next call asks for the remaining 6.
    ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, "write failed: " + Errno());
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    off += static_cast<size_t>(n);
  }
  // The data must reach the disk before the rename, or a crash could leave the final name on an
  // incomplete file.
  if (::fsync(fd) != 0) {
    SetError(error, "flush failed: " + Errno());
    ::close(fd);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::close(fd) != 0) {
    SetError(error, "close failed: " + Errno());
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), p->c_str()) != 0) {
    SetError(error, "cannot replace " + *p + ": " + Errno());
    ::unlink(tmp.c_str());
    return false;
  }
  // Make the rename itself durable; a folder that cannot be synced changes nothing for us.
  int dir = ::open(dataPath_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return true;
}

bool Storage::Append(const std::string& name, const std::string& bytes, std::string* error) const {
  auto p = PathOf(name);
  if (!p) {
    SetError(error, "invalid file name");
    return false;
  }
  std::ofstream out(*p, std::ios::binary | std::ios::app);
  if (!out) {
    SetError(error, "cannot open: " + Errno());
    return false;
  }
  out << bytes;
  // Flushing brings buffered write errors out before the stream is tested.
  out.flush();
  if (!out) {
    SetError(error, "write failed");
    return false;
  }
  return true;
}

bool Storage::Rename(const std::string& from, const std::string& to, std::string* error) const {
  auto a = PathOf(from), b = PathOf(to);
  if (!a || !b) {
    SetError(error, "invalid file name");
    return false;
  }
  if (::rename(a->c_str(), b->c_str()) != 0) {
    SetError(error, Errno());
    return false;
  }
  return true;
}

// The read ends before the write begins, so the whole file is held in memory and an existing
// target stays whole if either step fails.
bool Storage::Copy(const std::string& from, const std::string& to, std::string* error) const {
  auto bytes = ReadAll(from, error);
  if (!bytes) return false;
  return WriteAtomic(to, *bytes, error);
}

// False covers a refused name, a missing file and a failed removal alike.
bool Storage::Remove(const std::string& name) const {
  auto p = PathOf(name);
  std::error_code ec;
  return p && fs::remove(*p, ec);
}

std::string Storage::DefaultDataPath() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
    return (fs::path(xdg) / "Tillwright" / "Farm").string();
  if (const char* home = std::getenv("HOME"); home && *home)
    return (fs::path(home) / ".local" / "share" / "Tillwright" / "Farm").string();
  return (fs::temp_directory_path() / "Tillwright" / "Farm").string();
}

}  // namespace engine
