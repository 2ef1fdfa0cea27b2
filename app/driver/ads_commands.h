#pragma once
// The rewarded videos' part of the headless driver: the `state` member "ads" and the command
// `ads fail-load | fail-show | ok | show PLACEMENT | collect | state`.
#include <string>
#include <vector>

#include "engine/json.h"

namespace Tillwright::Driver {

// {"initialized", "videoReady", "videoPlaying", "secondsLeft", "pendingPlacement",
// "rewardPending", "failNextLoad", "failNextShow"}.
engine::Json AdsState();

// `args` are the words after "ads" (a leading "ads" is skipped too). Answers
// {"ok": true, "frame": N, "ads": AdsState()} or {"ok": false, "error": ...}; the service's
// error codes come back as the error ("NoAdReady", "NoRewardPending", ...).
//   fail-load   the next load of a video fails
//   fail-show   the next video fails to show
//   ok          loads and shows work again
//   show P      asks for a video for placement P, with no reward object
//   collect     collects the pending reward
//   state       only answers
std::string AdsCommand(const std::vector<std::string>& args);

}  // namespace Tillwright::Driver
