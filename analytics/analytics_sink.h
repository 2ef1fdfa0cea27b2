#pragma once
// The local receiver of attribution and analytics events: one JSON line per event appended to
// "analytics.jsonl" in the data folder, and the same line in the debug log.
#include <optional>
#include <string>

#include "analytics/statistic_service.h"

namespace Tillwright::Statistics {

class AnalyticsSink {
 public:
  static constexpr const char* FileName = "analytics.jsonl";

  // Appends {"time":..., "service":..., "event":...}; the time comes from the runtime clock.
  static void Send(const std::string& service, const std::string& event);
  // The line Send writes for an event at `isoTime` (without the line break).
  static std::string Line(const std::string& isoTime, const std::string& service,
                          const std::string& event);
};

// The event a statistic change sends, if any: "tw_tutorial_N", "tw_level_N",
// "tw_watched_ads_10", "tw_watched_ads_50".
std::optional<std::string> EventForStatistic(StatisticName name, int value);

}  // namespace Tillwright::Statistics
