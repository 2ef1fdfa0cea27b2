/*
 * Checks the ISO 8601 text form of UtcTime and the clock that tests move by hand. Tables pair
 * texts with times that At builds from calendar fields, so the expected values depend on neither
 * the formatter nor the parser. The clock is then advanced in frame-sized steps, and its total is
 * compared in whole milliseconds.
 */
#include "engine/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

namespace engine {
namespace {
using namespace std::chrono;

// The time of day is simply added to the date, so an hour of 24 would roll on to the next day
// here, although the parser refuses it.
UtcTime At(int y, unsigned mo, unsigned d, int h, int mi, int s, int ms = 0) {
  return time_point_cast<milliseconds>(sys_days{year{y} / mo / d}) + hours{h} + minutes{mi} +
         seconds{s} + milliseconds{ms};
}

TEST(Clock, FormatWritesUtcWithMillisecondsOnlyWhenThereAreSome) {
  struct Case {
    UtcTime t;
    const char* text;
  };
  // The last case lies 500 ms before the epoch. Its count is negative, so the split into seconds
  // and milliseconds has to round down: 23:59:59 and 500, not 00:00:00 and -500.
  const Case cases[] = {
      {At(2026, 12, 23, 10, 0, 0), "2026-12-23T10:00:00Z"},
      {At(2026, 12, 23, 10, 0, 0, 5), "2026-12-23T10:00:00.005Z"},
      {At(2024, 2, 29, 23, 59, 59, 999), "2024-02-29T23:59:59.999Z"},
      {At(1970, 1, 1, 0, 0, 0), "1970-01-01T00:00:00Z"},
      {At(1969, 12, 31, 23, 59, 59, 500), "1969-12-31T23:59:59.500Z"},
  };
  // Each text is also read back, so the two functions must agree on each case, such as .005 for 5
  // ms, where the zeros matter.
  for (const Case& c : cases) {
    EXPECT_EQ(FormatIso8601(c.t), c.text);
    EXPECT_EQ(ParseIso8601(c.text), c.t) << c.text;
  }
}

TEST(Clock, ParseReadsMillisAndOffsetsAndRefusesAnythingElse) {
  struct Case {
    const char* text;
    std::optional<UtcTime> expected;
  };
  const UtcTime ten = At(2026, 12, 23, 10, 0, 0);
  // An offset is taken away to reach UTC: 11:30 at +01:30 is 10:00, and 01:00 on the 24th at
  // +15:00 is 10:00 on the day before. A fraction counts as decimals, so .5 is 500 ms and not 5.
  // The refused texts mostly differ from a good one in a single place. Those with a stray sign
  // matter because common number readers accept one.
  const Case cases[] = {
      {"2026-12-23T10:00:00Z", ten},
      {"2026-12-23T10:00:00", ten},  // no designator: read as UTC
      {"2026-12-23T10:00:00.250Z", ten + milliseconds{250}},
      {"2026-12-23T10:00:00.5Z", ten + milliseconds{500}},
      {"2026-12-23T10:00:00.1234567Z", ten + milliseconds{123}},  // longer fractions are cut
      {"2026-12-23T11:30:00+01:30", ten},
      {"2026-12-23T08:00:00-02:00", ten},
      {"2026-12-24T01:00:00+15:00", ten},
      {"2026-12-23T10:00:00.250+00:00", ten + milliseconds{250}},
      {"", std::nullopt},
      {"garbage", std::nullopt},
      {"2026-12-23", std::nullopt},
      {"2026-12-23 10:00:00Z", std::nullopt},
      {"2026-13-01T10:00:00Z", std::nullopt},
      {"2026-02-30T10:00:00Z", std::nullopt},
      {"2026-12-23T24:00:00Z", std::nullopt},
      {"2026-12-23T10:60:00Z", std::nullopt},
      {"2026-12-23T10:00:00.Z", std::nullopt},
      {"2026-12-23T10:00:00ZZ", std::nullopt},
      {"2026-12-23T10:00:00+01", std::nullopt},
      {"2026-12-23T10:00:00+0100", std::nullopt},
      {"2026-12-23T10:00:00+1:00", std::nullopt},
      {"2026-12-23T10:00:00+01:0", std::nullopt},
      {"2026-12-23T10:00:00+01:00x", std::nullopt},
      {"2026-12-23T10:00:00+24:00", std::nullopt},
      {"2026-12-23T10:00:00+01:60", std::nullopt},
      {"2026-12-23T10:00:00+-1:00", std::nullopt},
      {"2026-1-23T10:00:00Z", std::nullopt},
      {"2026-12-23T1:00:00Z", std::nullopt},
      {" 2026-12-23T10:00:00Z", std::nullopt},
      {"+2026-12-23T10:00:00Z", std::nullopt},
      {"2026-12-23T10:00:-1Z", std::nullopt},
      {"2026-12-23T10:00:00 ", std::nullopt},
  };
  for (const Case& c : cases) {
    // On the heap (longer than the short-string buffer), so a read past the end is caught.
    const std::string text = c.text;
    // Compares optionals, so a refusal and a wrong time both fail. The quotes make a leading or
    // trailing space visible in the message.
    EXPECT_EQ(ParseIso8601(text), c.expected) << '"' << c.text << '"';
  }
}

// A frame of 1/60 s is 16.667 ms. Rounding each one to 17 would make 3600 frames 61200 ms instead
// of 60000, so the clock has to carry the fractions over.
TEST(Clock, VirtualClockAdvancesByFractionalFramesWithoutDrift) {
  const UtcTime start = At(2026, 1, 1, 0, 0, 0);
  struct Case {
    const char* what;
    double step;
    int frames;
    long long expectedMs;
  };
  // Steps of 0.1 ms would never move a clock that cut each step to whole milliseconds. The day of
  // frames makes 2592000 additions, enough to show an error that builds up.
  const Case cases[] = {
      {"3600 frames of 1/60 s", 1.0 / 60.0, 3600, 60000},
      {"3600 frames of 1/60 s in float", static_cast<double>(1 / 60.f), 3600, 60000},
      {"a day of 1/30 s frames", 1.0 / 30.0, 30 * 86400, 86400000},
      {"sub-millisecond steps add up", 0.0001, 10000, 1000},
      {"three thirds of a millisecond", 1.0 / 3000.0, 3, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VirtualClock clock(start);
    for (int i = 0; i < c.frames; ++i) clock.Advance(c.step);
    // Exact equality, with no tolerance: even one millisecond of drift fails.
    EXPECT_EQ((clock.UtcNow() - start).count(), c.expectedMs);
  }
  VirtualClock clock(start);
  clock.Advance(90);
  EXPECT_EQ(clock.UtcNow(), start + seconds{90});
  // Set may also move the clock backwards.
  clock.Set(start);
  EXPECT_EQ(clock.UtcNow(), start);
  EXPECT_DOUBLE_EQ(SecondsBetween(start, start + milliseconds{1500}), 1.5);
  // The sign follows the order of the arguments: an end before the start gives a negative number.
  EXPECT_DOUBLE_EQ(SecondsBetween(start + seconds{2}, start), -2.0);
}

}  // namespace
}  // namespace engine
