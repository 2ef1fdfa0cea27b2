#pragma once
// The wall clock (UTC). Every use of "now" in the game goes through one.
#include <chrono>
#include <optional>
#include <string>

namespace engine {

using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;

class Clock {
 public:
  virtual ~Clock() = default;
  virtual UtcTime UtcNow() const = 0;
};

class SystemClock : public Clock {
 public:
  UtcTime UtcNow() const override;
};

// Moves only when told: the headless driver advances it with the frames.
class VirtualClock : public Clock {
 public:
  explicit VirtualClock(UtcTime start) : now_(start) {}
  UtcTime UtcNow() const override { return now_; }
  void Advance(double seconds);
  void Set(UtcTime t) { now_ = t; }

 private:
  UtcTime now_;
  double fraction_ = 0;  // sub-millisecond remainder carried between advances
};

// "2026-12-23T10:00:00Z" (milliseconds are written only when not zero).
std::string FormatIso8601(UtcTime t);
// Accepts "YYYY-MM-DDTHH:MM:SS[.fff][Z|+HH:MM]"; nullopt for anything else.
std::optional<UtcTime> ParseIso8601(const std::string& text);
// The seconds from a to b (negative when b is earlier).
double SecondsBetween(UtcTime a, UtcTime b);

}  // namespace engine
