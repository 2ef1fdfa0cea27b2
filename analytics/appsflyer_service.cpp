/*
 * Forwards selected statistic changes and the end of the tutorial to the analytics sink under the
 * attribution service name. Register claims the single instance and subscribes to the statistic
 * service, which therefore has to exist by then. From there a change passes through
 * EventForStatistic and is sent if it maps to an event. The conversion-data callbacks write what
 * they receive to the debug log.
 */
#include "analytics/appsflyer_service.h"

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "analytics/analytics_sink.h"
#include "engine/log.h"

namespace Tillwright::AppsFlyerIntegration {

void AppsFlyerService::Register() {
  // An instance that cannot make the claim stops here without subscribing, so one change is not
  // sent twice.
  if (!ClaimInstance()) return;
  if (auto* stats = Statistics::StatisticService::Instance())
    statisticSubscription_ = stats->OnStatisticUpdated.Subscribe(
        [this](Statistics::StatisticName name, int value) { OnStatisticUpdated(name, value); });
  else
    engine::Log::Warning("Attribution: no statistic service; no statistic events are sent");
}

void AppsFlyerService::OnDestroy() {
  ReleaseInstance();
  // The subscription's callback captures this, so it must not outlive the component.
  statisticSubscription_.Reset();
}

void AppsFlyerService::Start() {
  // The local attribution back end: debug output off, initialise, start. No network.
  sdkDebug_ = false;
  engine::Log::Debug(std::string("Attribution: initialised") +
                     (getConversionData ? " with conversion data" : ""));
  sdkStarted_ = true;
}

void AppsFlyerService::OnStatisticUpdated(Statistics::StatisticName name, int value) {
  if (auto event = Statistics::EventForStatistic(name, value))
    Statistics::AnalyticsSink::Send(ServiceName, *event);
}

void AppsFlyerService::CompleteTutorial() {
  Statistics::AnalyticsSink::Send(ServiceName, TutorialCompleteEvent);
}

std::map<std::string, std::string> AppsFlyerService::ToMap(const std::string& data) {
  std::map<std::string, std::string> out;
  // With exceptions switched off, text that cannot be parsed gives a discarded value, which is no
  // object, so the answer is an empty map.
  auto j = engine::Json::parse(data, nullptr, false);
  if (!j.is_object()) return out;
  // Strings are copied without their quotes and other values as JSON text: {"a":"x","b":5} gives x
  // for a and 5 for b.
  for (auto it = j.begin(); it != j.end(); ++it)
    out[it.key()] = it->is_string() ? it->get<std::string>() : it->dump();
  return out;
}

void AppsFlyerService::onConversionDataSuccess(const std::string& conversionData) {
  engine::Log::Debug("Attribution: didReceiveConversionData " + conversionData);
  (void)ToMap(conversionData);
}

void AppsFlyerService::onConversionDataFail(const std::string& error) {
  engine::Log::Debug("Attribution: didReceiveConversionDataWithError " + error);
}

void AppsFlyerService::onAppOpenAttribution(const std::string& attributionData) {
  engine::Log::Debug("Attribution: onAppOpenAttribution " + attributionData);
  (void)ToMap(attributionData);
}

void AppsFlyerService::onAppOpenAttributionFailure(const std::string& error) {
  engine::Log::Debug("Attribution: onAppOpenAttributionFailure " + error);
}

}  // namespace Tillwright::AppsFlyerIntegration
