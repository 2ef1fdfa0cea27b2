/*
 * Creates the rewarded-video objects below the game manager. BuildAds registers assets and
 * templates, then adds the service with its provider, then the reward manager, while AdsRefs
 * gathers the pointers. The service stays unregistered until WireGameManagerAdLogs, which connects
 * the log handlers first so that events raised during registration are logged too.
 */
#include "ads/ads_scene.h"

#include <exception>

#include "ads/ad_mediation_service.h"
#include "ads/ad_reward_data.h"
#include "ads/ad_reward_manager.h"
#include "ads/ads_templates.h"
#include "ads/local_video_provider.h"
#include "core/game_manager.h"
#include "engine/content.h"
#include "engine/content_report.h"
#include "engine/log.h"
#include "engine/runtime.h"

namespace Tillwright::AdRewards {

namespace {

// Holds the game manager's ad log subscriptions for as long as the game manager lives.
class GameManagerAdLogs : public engine::Component {
 public:
  // Filled by WireGameManagerAdLogs; clearing it disconnects the handlers.
  engine::SubscriptionBag subscriptions;
  void OnDestroy() override { subscriptions.Clear(); }
  std::string Description() const override { return "GameManagerAdLogs"; }
};

}  // namespace

void RegisterAdsTemplates(engine::Scene& scene, const AdRewardTargets& targets) {
  engine::Assets& assets = engine::Runtime::Current().GetAssets();
  // The rewards go in before the templates because the booster popups load theirs by address while
  // they are being built.
  RegisterAdRewardAssets(assets, engine::Content::Root());
  RegisterAdPopupTemplates(scene, assets, targets);
}

AdMediation::AdMediationService* AddAdMediationService(engine::Scene& scene, engine::GameObject* gameManagerObject,
                                                       const AdsSettings& settings, AdsRefs& refs) {
  engine::GameObject* serviceObject = scene.CreateObject("AdMediationService", gameManagerObject);
  refs.service = serviceObject->AddComponent<AdMediation::AdMediationService>();
  refs.provider = serviceObject->AddComponent<AdMediation::LocalVideoProvider>();
  // The settings are copied once, so later changes to AdsSettings do not reach the provider.
  refs.provider->instantVideos = settings.instantVideos;
  refs.provider->videoSeconds = settings.videoSeconds;
  refs.provider->loadSeconds = settings.loadSeconds;
  refs.provider->failNextLoad = settings.failNextLoad;
  refs.provider->failNextShow = settings.failNextShow;
  // The provider and the network type have to be in place before the service's Register(), which
  // is why registration is left to a later step.
  refs.service->videoProvider = refs.provider;
  refs.service->adMediationType = settings.type;
  return refs.service;
}

AdRewardManager* AddAdRewardManager(engine::Scene& scene, engine::GameObject* gameManagerObject, AdsRefs& refs) {
  refs.rewardManager =
      scene.CreateObject("AdRewardManager", gameManagerObject)->AddComponent<AdRewardManager>();
  return refs.rewardManager;
}

AdsRefs BuildAds(engine::Scene& scene, engine::GameObject* gameManagerObject, const AdsSettings& settings) {
  RegisterAdsTemplates(scene, settings.targets);
  AdsRefs refs;
  AddAdMediationService(scene, gameManagerObject, settings, refs);
  AddAdRewardManager(scene, gameManagerObject, refs);
  return refs;
}

void WireGameManagerAdLogs(Manager::Games::GameManager& gameManager, AdMediation::AdMediationService& service) {
  // The component is looked up before it is added, so repeated calls share one holder on the game
  // manager's object.
  auto* logs = gameManager.gameObject()->GetComponent<GameManagerAdLogs>();
  if (!logs) logs = gameManager.gameObject()->AddComponent<GameManagerAdLogs>();
  // Dropping the earlier handlers keeps a second call from writing every log line twice.
  logs->subscriptions.Clear();
  logs->subscriptions += service.OnRewardedVideoFailed.Subscribe(
      [](const std::string& error) { engine::Log::Debug("OnRewardedVideoFailed: " + error); });
  logs->subscriptions += service.OnRewardedVideoClosed.Subscribe(
      [] { engine::Log::Debug("OnRewardedVideoClosed"); });
  logs->subscriptions += service.OnRewardedVideoReady.Subscribe(
      [](const std::string& placement) { engine::Log::Debug("OnRewardedVideoReady: " + placement); });
  logs->subscriptions += service.OnRewardedVideoReward.Subscribe(
      [](const std::string& placement, const std::shared_ptr<AdMediation::IAdMediationReward>&) {
        engine::Log::Debug("OnRewardedVideoReward: " + placement);
      });
  // Only exceptions derived from std::exception are held back here; the log handlers stay
  // subscribed even when registration fails.
  try {
    service.Register();
  } catch (const std::exception& e) {
    // As a failure at the game manager's creation: logged, and play goes on without videos.
    engine::LogError(e);
  }
}

}  // namespace Tillwright::AdRewards
