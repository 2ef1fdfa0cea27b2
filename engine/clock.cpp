#include "engine/clock.h"

#include <cmath>
#include <cstdio>

namespace engine {

using namespace std::chrono;

UtcTime SystemClock::UtcNow() const { return time_point_cast<milliseconds>(system_clock::now()); }

void VirtualClock::Advance(double seconds) {
  double ms = seconds * 1000.0 + fraction_;
  double whole = std::floor(ms);
  fraction_ = ms - whole;
  now_ += milliseconds(static_cast<long long>(whole));
}

std::string FormatIso8601(UtcTime t) {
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

std::optional<UtcTime> ParseIso8601(const std::string& text) {
  int Y, M, D, h, m, s;
  int n = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &Y, &M, &D, &h, &m, &s, &n) != 6)
    return std::nullopt;
  if (M < 1 || M > 12 || D < 1 || D > 31 || h > 23 || m > 59 || s > 60 || h < 0 || m < 0 || s < 0)
    return std::nullopt;
  const char* rest = text.c_str() + n;
  long long millis = 0;
  if (*rest == '.') {
    ++rest;
    int digits = 0;
    while (*rest >= '0' && *rest <= '9') {
      if (digits < 3) millis = millis * 10 + (*rest - '0');
      ++digits;
      ++rest;
    }
    if (digits == 0) return std::nullopt;
    for (int i = digits; i < 3; ++i) millis *= 10;
  }
  long long offsetMinutes = 0;
  if (*rest == 'Z') {
    ++rest;
  } else if (*rest == '+' || *rest == '-') {
    int oh, om;
    if (std::sscanf(rest + 1, "%2d:%2d", &oh, &om) != 2) return std::nullopt;
    offsetMinutes = (oh * 60 + om) * (*rest == '-' ? -1 : 1);
    rest += 6;
  }
  if (*rest != '\0') return std::nullopt;
  year_month_day ymd{year{Y}, month{unsigned(M)}, day{unsigned(D)}};
  if (!ymd.ok()) return std::nullopt;
  UtcTime t = time_point_cast<milliseconds>(sys_days{ymd}) + hours{h} + minutes{m} + seconds{s} +
              milliseconds{millis} - minutes{offsetMinutes};
  return t;
}

double SecondsBetween(UtcTime a, UtcTime b) {
  return duration_cast<duration<double>>(b - a).count();
}

}  // namespace engine
