#pragma once
// The attribution service: turns selected statistic changes into attribution events.
#include <map>
#include <string>

#include "analytics/statistic_service.h"
#include "core/game_links.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/single_instance.h"

namespace Tillwright::AppsFlyerIntegration {

class AppsFlyerService : public engine::Component,
                         public Tillwright::Manager::Games::IDirectService, public engine::SingleInstance<AppsFlyerService> {
 public:
  // Declared for the attribution network's answers; not used.
  struct ResponseData {
    std::string GameData;
    std::string State;
  };

  static constexpr const char* ServiceName = "attribution";
  static constexpr const char* TutorialCompleteEvent = "tutorial_complete";

  // Settings. The key and app id are never written to the log.
  std::string devKey;
  std::string iOSAppId;
  bool getConversionData = false;

  void Register() override;
  void Deregister() {}
  // The standard tutorial-completion event, without values.
  void CompleteTutorial();

  // Conversion-data listener.
  void onConversionDataSuccess(const std::string& conversionData);
  void onConversionDataFail(const std::string& error);
  void onAppOpenAttribution(const std::string& attributionData);
  void onAppOpenAttributionFailure(const std::string& error);

  bool SdkStarted() const { return sdkStarted_; }

  void Start() override;
  void OnDestroy() override;

 private:
  void OnStatisticUpdated(Statistics::StatisticName name, int value);
  static std::map<std::string, std::string> ToMap(const std::string& data);

  engine::Subscription statisticSubscription_;
  bool sdkStarted_ = false;
  bool sdkDebug_ = true;
};

}  // namespace Tillwright::AppsFlyerIntegration
