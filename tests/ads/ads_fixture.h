#pragma once
// The core managers (tests/core/core_fixture.h) plus the rewarded videos built as the scene
// set-up builds them, with a recorder of the service's events.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_mediation_service.h"
#include "ads/ads_scene.h"
#include "ads/local_video_provider.h"
#include "tests/core/core_fixture.h"

namespace tw_test {

class AdsFixture : public CoreFixture {
 protected:
  using Service = Tillwright::AdMediation::AdMediationService;
  using Codes = Tillwright::AdMediation::AdMediationErrorCodes;
  using Reward = std::shared_ptr<Tillwright::AdMediation::IAdMediationReward>;

  static Tillwright::AdRewards::AdsSettings Instant() {
    Tillwright::AdRewards::AdsSettings s;
    s.instantVideos = true;
    return s;
  }

  // Boots the core and builds the ads below a "GameManager" object; nothing is registered.
  void BootAds(const Tillwright::AdRewards::AdsSettings& settings = Instant()) {
    Boot();
    gameManagerObject = rt->GetScene().CreateObject("GameManager");
    refs = Tillwright::AdRewards::BuildAds(rt->GetScene(), gameManagerObject, settings);
    service = refs.service;
    provider = refs.provider;
    subs += service->OnRewardedVideoReady.Subscribe([this](const std::string& p) { events.push_back("ready:" + p); });
    subs += service->OnRewardedVideoClosed.Subscribe([this] { events.push_back("closed"); });
    subs += service->OnRewardedVideoFailed.Subscribe([this](const std::string& e) { events.push_back("failed:" + e); });
    subs += service->OnRewardedVideoReward.Subscribe([this](const std::string& p, const Reward& r) {
      events.push_back("reward:" + p);
      rewards.push_back(r);
    });
  }

  // Registers the service and runs frames until a video has loaded.
  void RegisterAndLoad() {
    service->Register();
    for (int i = 0; i < 600 && !service->CheckRewardedAdReady(""); ++i) Tick();
    ASSERT_TRUE(service->CheckRewardedAdReady("")) << "no video loaded";
    events.clear();
  }

  // The code of the AdMediationError fn throws; fails the test when it throws nothing else.
  static std::string CodeOf(const std::function<void()>& fn) {
    try {
      fn();
    } catch (const Tillwright::AdMediation::AdMediationError& e) {
      EXPECT_EQ(Tillwright::Core::EnumToString(e.Code()), e.what());
      return e.what();
    } catch (const std::exception& e) {
      return std::string("other error: ") + e.what();
    }
    return "no error";
  }

  // The game's own events written to analytics.jsonl ("tw_..."), in order.
  std::vector<std::string> AnalyticsEvents() const {
    std::vector<std::string> out;
    std::istringstream in(Read("analytics.jsonl"));
    for (std::string line; std::getline(in, line);) {
      auto at = line.find("\"event\":\"");
      if (at == std::string::npos) continue;
      std::string event = line.substr(at + 9, line.find('"', at + 9) - at - 9);
      if (event.rfind("tw_", 0) == 0) out.push_back(event);
    }
    return out;
  }

  engine::GameObject* gameManagerObject = nullptr;
  Tillwright::AdRewards::AdsRefs refs;
  Service* service = nullptr;
  Tillwright::AdMediation::LocalVideoProvider* provider = nullptr;
  std::vector<std::string> events;
  std::vector<Reward> rewards;
};

}  // namespace tw_test
