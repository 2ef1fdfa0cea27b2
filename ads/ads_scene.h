#pragma once
// The scene set-up of rewarded videos: the mediation service (with the local video provider
// on its object) and the ad reward manager below the game manager, the reward assets and the
// popup templates. The game manager's part of the boot, its four log handlers and the
// service's registration, is WireGameManagerAdLogs.
#include "ads/ad_mediation_types.h"
#include "ads/ad_reward_targets.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace Tillwright::Manager::Games {
class GameManager;
}

namespace Tillwright::AdMediation {
class AdMediationService;
class LocalVideoProvider;
}  // namespace Tillwright::AdMediation

namespace Tillwright::AdRewards {

class AdRewardManager;

struct AdsSettings {
  // Headless runs: videos end as soon as they are shown and loads take one frame.
  bool instantVideos = false;
  float videoSeconds = 3;  // length of a video when not instant
  float loadSeconds = 1;   // how long a load takes when not instant
  // The next load or show fails once (driver: `ads fail-load`, `ads fail-show`, `ads ok`).
  bool failNextLoad = false;
  bool failNextShow = false;
  AdMediation::AdMediationType type = AdMediation::AdMediationType::IronSource;
  // Where the popups and the generator's button find the running level and the farm.
  AdRewardTargets targets;
};

struct AdsRefs {
  AdMediation::AdMediationService* service = nullptr;
  AdMediation::LocalVideoProvider* provider = nullptr;
  AdRewardManager* rewardManager = nullptr;
};

// The pieces, so the game's scene list makes each manager itself: the reward assets and popup
// templates, the mediation service (with the local video provider on its object; not yet
// registered, see WireGameManagerAdLogs) and the ad reward manager.
void RegisterAdsTemplates(engine::Scene& scene, const AdRewardTargets& targets = {});
AdMediation::AdMediationService* AddAdMediationService(engine::Scene& scene, engine::GameObject* gameManagerObject,
                                                       const AdsSettings& settings, AdsRefs& refs);
AdRewardManager* AddAdRewardManager(engine::Scene& scene, engine::GameObject* gameManagerObject, AdsRefs& refs);

// All of them in one call (tests and tools).
AdsRefs BuildAds(engine::Scene& scene, engine::GameObject* gameManagerObject, const AdsSettings& settings);

// What the game manager does with the service at its creation: subscribes four handlers that
// only write debug log lines, then calls the service's Register(). A network that is not part
// of the build is logged as an error and the game goes on without videos.
void WireGameManagerAdLogs(Manager::Games::GameManager& gameManager, AdMediation::AdMediationService& service);

}  // namespace Tillwright::AdRewards
