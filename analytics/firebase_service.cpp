/*
 * Sends analytics events to the sink: a login once the dependency check has answered, mapped
 * statistic changes, and the end of the tutorial. Register claims the single instance, starts the
 * check as a routine and subscribes to the statistics. The check and the subscription run
 * independently, so a statistic event can be sent before isInitialized_ turns true.
 */
#include "analytics/firebase_service.h"

#include "analytics/analytics_sink.h"
#include "engine/log.h"

namespace Tillwright::FirebaseIntegration {

void FirebaseService::Register() {
  if (!ClaimInstance()) return;
  StartRoutine(CheckAndFixDependencies());
  if (auto* stats = Statistics::StatisticService::Instance())
    statisticSubscription_ = stats->OnStatisticUpdated.Subscribe(
        [this](Statistics::StatisticName name, int value) { OnStatisticUpdated(name, value); });
  else
    engine::Log::Warning("Analytics: no statistic service; no statistic events are logged");
}

engine::Routine FirebaseService::CheckAndFixDependencies() {
  // The local back end has nothing to fix; it answers on the next frame, as the real check
  // answers later.
  co_await engine::NextFrame{};
  OnDependenciesChecked(DependencyStatus::Available);
}

void FirebaseService::OnDependenciesChecked(DependencyStatus status) {
  if (status == DependencyStatus::Available) {
    // The handle and the flag are set together before the login event, and Deregister clears them
    // together, so App and IsInitialized agree.
    app_ = AnalyticsApp{};
    isInitialized_ = true;
    Statistics::AnalyticsSink::Send(ServiceName, LoginEvent);
  } else {
    engine::Log::Error("Could not resolve all analytics dependencies: " +
                       (status == DependencyStatus::UnavailableOther ? std::string("UnavailableOther")
                                                                      : std::to_string(static_cast<int>(status))));
  }
}

void FirebaseService::Deregister() {
  // The statistic subscription and the claim on the instance stay in place here; OnDestroy ends
  // both.
  app_.reset();
  isInitialized_ = false;
}

void FirebaseService::OnDestroy() {
  ReleaseInstance();
  statisticSubscription_.Reset();
}

void FirebaseService::OnStatisticUpdated(Statistics::StatisticName name, int value) {
  if (auto event = Statistics::EventForStatistic(name, value))
    Statistics::AnalyticsSink::Send(ServiceName, *event);
}

void FirebaseService::CompleteTutorial() {
  Statistics::AnalyticsSink::Send(ServiceName, TutorialCompleteEvent);
}

}  // namespace Tillwright::FirebaseIntegration
