/*
 * Lets text commands drive the rewarded ads and reports what came of them as JSON. AdsCommand
 * checks the words, acts on the one ad service or on its video provider, then puts AdsState into
 * the answer, so the caller sees the state after its command. Wrong words, a missing service or
 * provider and standard exceptions from the command itself leave early through FailAnswer.
 */
#include "app/driver/ads_commands.h"

#include <cstdlib>
#include <exception>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "app/driver/command_line.h"
#include "ads/ad_mediation_service.h"
#include "ads/local_video_provider.h"
#include "engine/time.h"

namespace Tillwright::Driver {

using engine::Json;
using Tillwright::AdMediation::AdMediationService;
using Tillwright::AdMediation::LocalVideoProvider;

// Every key is written even without a service or provider; the values then fall back to false, 0
// or an empty string.
Json AdsState() {
  Json j;
  AdMediationService* service = AdMediationService::Instance();
  LocalVideoProvider* provider = service ? service->videoProvider.Get() : nullptr;
  j["initialized"] = service && service->IsInitialized();
  j["videoReady"] = service && service->CheckRewardedAdReady("");
  j["videoPlaying"] = provider && provider->IsPlaying();
  j["secondsLeft"] = provider ? provider->SecondsLeft() : 0.0f;
  j["pendingPlacement"] = service ? service->PendingPlacement() : std::string();
  j["rewardPending"] = service && service->IsRewardPending();
  j["failNextLoad"] = provider && provider->failNextLoad;
  j["failNextShow"] = provider && provider->failNextShow;
  return j;
}

std::string AdsCommand(const std::vector<std::string>& args) {
  // The leading "ads" may be left out: "ads show X" and "show X" run alike.
  size_t i = (!args.empty() && args[0] == "ads") ? 1 : 0;
  const std::string usage =
      "usage: ads fail-load | fail-show | ok | show PLACEMENT | collect | video-seconds S | state";
  if (i >= args.size()) return FailAnswer(usage);
  const std::string& cmd = args[i];
  const size_t rest = args.size() - i - 1;
  AdMediationService* service = AdMediationService::Instance();
  if (!service) return FailAnswer("ads: there is no ad mediation service");
  LocalVideoProvider* provider = service->videoProvider.Get();
  try {
    if ((cmd == "fail-load" || cmd == "fail-show" || cmd == "ok") && rest == 0) {
      if (!provider) return FailAnswer("ads: there is no video provider");
      if (cmd == "fail-load") provider->failNextLoad = true;
      else if (cmd == "fail-show") provider->failNextShow = true;
      else provider->failNextLoad = provider->failNextShow = false;
    } else if (cmd == "show" && rest == 1) {
      service->ShowRewardedAd(args[i + 1], nullptr);
    } else if (cmd == "video-seconds" && rest == 1) {
      // Headless videos end at once; a video that plays for a while can be looked at.
      if (!provider) return FailAnswer("ads: there is no video provider");
      const std::string& text = args[i + 1];
      char* end = nullptr;
      const double seconds = std::strtod(text.c_str(), &end);
      // The end check refuses trailing text such as "5s", and the negated range also refuses NaN,
      // which fails both comparisons.
      if (text.empty() || end != text.c_str() + text.size() || !(seconds >= 0 && seconds <= 600))
        return FailAnswer("ads video-seconds: S is a number of seconds from 0 (instant) to 600");
      // 0 leaves videoSeconds as it was; 2.5 turns instant videos off and sets the length.
      provider->instantVideos = seconds == 0;
      if (seconds > 0) provider->videoSeconds = static_cast<float>(seconds);
    } else if (cmd == "collect" && rest == 0) {
      service->CollectReward();
    } else if (cmd != "state" || rest != 0) {
      // A lone "state" skips this and changes nothing; "show" without a placement ends here.
      return FailAnswer(usage);
    }
  } catch (const std::exception& e) {
    return FailAnswer(e.what());
  }
  Json j;
  j["ok"] = true;
  j["frame"] = engine::Time::frameCount;
  j["ads"] = AdsState();
  // Invalid UTF-8 is replaced, since a strict dump would throw here, outside the try.
  return j.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

}  // namespace Tillwright::Driver
