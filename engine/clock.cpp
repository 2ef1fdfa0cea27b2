/*
 * Supplies UTC time in whole milliseconds, either from the system or from a clock moved by hand,
 * and converts it to and from ISO 8601 text. Parsing walks one pointer through the text: Digits
 * and Literal move it only on a match, and any mismatch ends the parse with nullopt.
 */
#include "engine/clock.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace engine {

using namespace std::chrono;

UtcTime SystemClock::UtcNow() const { return time_point_cast<milliseconds>(system_clock::now()); }

void VirtualClock::Advance(double seconds) {
  // Steps too short to show are saved up: three advances of 0.4 ms give 0.4, 0.8 and then 1.2,
  // which moves the clock 1 ms and carries 0.2.
  double ms = seconds * 1000.0 + fraction_;
  // A remainder a hair below a whole millisecond is rounding noise of the sum, not time: without
  // the nudge 10000 steps of 0.1 ms would come to 999 ms.
  double whole = std::floor(ms + 1e-6);
  // Beyond ±100,000 years the clock would wrap round (the cast and the sum overflow).
  constexpr double kLimit = 100000.0 * 366 * 86400 * 1000;
  // Checked before either member changes, so a throw leaves the clock as it was. The sum is done
  // in double, where it cannot wrap.
  const double after = static_cast<double>(now_.time_since_epoch().count()) + whole;
  if (!std::isfinite(whole) || std::fabs(whole) > kLimit || std::fabs(after) > kLimit)
    throw std::out_of_range("the clock cannot move " + std::to_string(seconds) + " seconds from here");
  // May be a hair below zero after the nudge; the next advance takes that back, so no time is
  // gained.
  fraction_ = ms - whole;
  now_ += milliseconds(static_cast<long long>(whole));
}

std::string FormatIso8601(UtcTime t) {
  // floor, not a cast, which would round towards zero: 1 ms before 1970 must fall on 1969-12-31 at
  // 23:59:59.999, not at a negative time of day.
  auto dp = floor<days>(t);
  year_month_day ymd{dp};
  hh_mm_ss hms{t - dp};
  char buf[64];
  long long ms = hms.subseconds().count();
  if (ms != 0)
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02lld:%02lld:%02lld.%03lldZ", int(ymd.year()),
                  unsigned(ymd.month()), unsigned(ymd.day()), (long long)hms.hours().count(),
                  (long long)hms.minutes().count(), (long long)hms.seconds().count(), ms);
  else
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02lld:%02lld:%02lldZ", int(ymd.year()),
                  unsigned(ymd.month()), unsigned(ymd.day()), (long long)hms.hours().count(),
                  (long long)hms.minutes().count(), (long long)hms.seconds().count());
  return buf;
}

namespace {
// Exactly n digits; never reads past the end of the text (NUL is not a digit).
bool Digits(const char*& p, int n, int& out) {
  out = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    out = out * 10 + (p[i] - '0');
  }
  p += n;
  return true;
}
bool Literal(const char*& p, char c) {
  if (*p != c) return false;
  ++p;
  return true;
}
}  // namespace

std::optional<UtcTime> ParseIso8601(const std::string& text) {
  // The pointer walk takes NUL as the end of the text, so anything behind an embedded one would go
  // unnoticed.
  if (text.find('\0') != std::string::npos) return std::nullopt;
  const char* p = text.c_str();
  int Y, M, D, h, m, s;
  if (!(Digits(p, 4, Y) && Literal(p, '-') && Digits(p, 2, M) && Literal(p, '-') &&
        Digits(p, 2, D) && Literal(p, 'T') && Digits(p, 2, h) && Literal(p, ':') &&
        Digits(p, 2, m) && Literal(p, ':') && Digits(p, 2, s)))
    return std::nullopt;
  // Second 60 is let through for leap seconds; the sum below carries 23:59:60 into 00:00:00 of the
  // next day.
  if (h > 23 || m > 59 || s > 60) return std::nullopt;
  long long millis = 0;
  if (*p == '.') {
    ++p;
    int digits = 0;
    while (*p >= '0' && *p <= '9') {
      // Digits past the third are dropped, not rounded: ".12345" gives 123. The loop after this
      // pads short fractions, so ".5" gives 500.
      if (digits < 3) millis = millis * 10 + (*p - '0');
      ++digits;
      ++p;
    }
    if (digits == 0) return std::nullopt;
    for (int i = digits; i < 3; ++i) millis *= 10;
  }
  // Stays 0 when no zone is given, so such a time is read as UTC.
  long long offsetMinutes = 0;
  if (*p == 'Z') {
    ++p;
  } else if (*p == '+' || *p == '-') {
    int sign = *p == '-' ? -1 : 1;
    ++p;
    int oh, om;
    if (!(Digits(p, 2, oh) && Literal(p, ':') && Digits(p, 2, om)) || oh > 23 || om > 59)
      return std::nullopt;
    offsetMinutes = sign * (oh * 60 + om);
  }
  if (*p != '\0') return std::nullopt;
  year_month_day ymd{year{Y}, month{unsigned(M)}, day{unsigned(D)}};
  // Turns down dates the calendar lacks, such as 2023-02-29.
  if (!ymd.ok()) return std::nullopt;
  // The offset is how far local time runs ahead of UTC, so it is subtracted: 10:00+02:00 becomes
  // 08:00Z.
  UtcTime t = time_point_cast<milliseconds>(sys_days{ymd}) + hours{h} + minutes{m} + seconds{s} +
              milliseconds{millis} - minutes{offsetMinutes};
  return t;
}

double SecondsBetween(UtcTime a, UtcTime b) {
  return duration_cast<duration<double>>(b - a).count();
}

}  // namespace engine
