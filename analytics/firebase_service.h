#pragma once
// The analytics service: logs selected statistic changes as analytics events.
#include <optional>
#include <string>

#include "analytics/statistic_service.h"
#include "core/game_links.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/single_instance.h"

namespace Tillwright::FirebaseIntegration {

// Outcome of the analytics back end's dependency check.
enum class DependencyStatus { Available = 0, UnavailableOther = 1 };

// The analytics back end's application handle.
struct AnalyticsApp {
  std::string Name = "[DEFAULT]";
};

class FirebaseService : public engine::Component,
                        public Tillwright::Manager::Games::IDirectService, public engine::SingleInstance<FirebaseService> {
 public:
  static constexpr const char* ServiceName = "analytics";
  static constexpr const char* LoginEvent = "login";
  static constexpr const char* TutorialCompleteEvent = "tutorial_complete";

  bool IsInitialized() const { return isInitialized_; }
  const std::optional<AnalyticsApp>& App() const { return app_; }

  // Checks the back end's dependencies; they are ready on a later frame.
  void Register() override;
  void Deregister();
  void CompleteTutorial();

  void OnDestroy() override;

 private:
  engine::Routine CheckAndFixDependencies();
  void OnDependenciesChecked(DependencyStatus status);
  void OnStatisticUpdated(Statistics::StatisticName name, int value);

  bool isInitialized_ = false;
  std::optional<AnalyticsApp> app_;
  engine::Subscription statisticSubscription_;
};

}  // namespace Tillwright::FirebaseIntegration
