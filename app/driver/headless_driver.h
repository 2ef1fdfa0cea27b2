#pragma once
// The headless front end: runs the game with no window on a virtual clock, driven by one
// command per line, answering each with one line of JSON.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace Tillwright::Driver {

struct DriverOptions {
  std::string dataDir;
  std::string contentDir;
  std::string language;
  std::string startTime;  // ISO 8601; empty: the real time now
  unsigned long long seed = 0;
};

class HeadlessDriver {
 public:
  explicit HeadlessDriver(DriverOptions options);
  ~HeadlessDriver();
  // Runs one command line and returns its JSON answer (no trailing newline). Empty for lines
  // that are skipped (blank, comments).
  std::string Execute(const std::string& line);
  bool Finished() const;
  // Called after every frame with the frame's wall time in microseconds (the benchmark).
  void SetFrameObserver(std::function<void(double micros)> observer);
  // Play has started and the shown world can be played.
  bool IsReady() const;
  // Reads commands until `quit` or the end of the input; returns the exit code.
  int Run(std::istream& in, std::ostream& out);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace Tillwright::Driver
