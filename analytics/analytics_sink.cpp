/*
 * Turns events into single JSON lines for the debug log and the data folder, and decides which
 * statistic changes count as events.
 */
#include "analytics/analytics_sink.h"

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace Tillwright::Statistics {

std::string AnalyticsSink::Line(const std::string& isoTime, const std::string& service,
                                const std::string& event) {
  engine::Json j;
  j["time"] = isoTime;
  j["service"] = service;
  j["event"] = event;
  // An indent of -1 keeps the record on one line, and line breaks inside strings are escaped, so
  // one line stays one event. Bytes that are not valid UTF-8 are replaced instead of making dump
  // throw.
  return j.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

void AnalyticsSink::Send(const std::string& service, const std::string& event) {
  auto* rt = engine::Runtime::CurrentOrNull();
  if (!rt) return;
  const std::string line = Line(engine::FormatIso8601(rt->GetClock().UtcNow()), service, event);
  engine::Log::Debug("Analytics event: " + line);
  std::string error;
  if (!rt->GetStorage().Append(FileName, line + "\n", &error))
    engine::Log::Warning(std::string("Could not write ") + FileName + ": " + error);
}

std::optional<std::string> EventForStatistic(StatisticName name, int value) {
  switch (name) {
    case StatisticName::TutorialSteps: return "tw_tutorial_" + std::to_string(value);
    case StatisticName::LevelUps: return "tw_level_" + std::to_string(value);
    case StatisticName::WatchedAds:
      // Only the exact counts match: a counter going from 9 straight to 11 sends nothing.
      if (value == 10) return std::string("tw_watched_ads_10");
      if (value == 50) return std::string("tw_watched_ads_50");
      return std::nullopt;
    default: return std::nullopt;
  }
}

}  // namespace Tillwright::Statistics
