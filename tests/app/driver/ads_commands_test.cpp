/*
 * Sends ad commands to AdsCommand as word lists and checks the JSON that comes back: the ad state
 * under "ads" and failures as a code or usage text under "error". BootAds alone leaves the ads
 * uninitialized, so "show" works only after RegisterAndLoad. What the game heard is read from the
 * fixture's events list.
 */
#include "app/driver/ads_commands.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/ads/ads_fixture.h"

namespace {

using nlohmann::json;
using Tillwright::Driver::AdsCommand;
using Tillwright::Driver::AdsState;

class AdsCommandsTest : public tw_test::AdsFixture {
 protected:
  json Run(std::vector<std::string> words) { return json::parse(AdsCommand(words)); }
};

TEST_F(AdsCommandsTest, TheStateFollowsAVideo) {
  BootAds();
  EXPECT_EQ(AdsState().dump(),
            R"({"initialized":false,"videoReady":false,"videoPlaying":false,"secondsLeft":0.0,)"
            R"("pendingPlacement":"","rewardPending":false,"failNextLoad":false,"failNextShow":false})");
  RegisterAndLoad();
  json answer = Run({"ads", "show", "SpawnBox"});
  ASSERT_TRUE(answer["ok"]) << answer;
  EXPECT_EQ(answer["ads"]["pendingPlacement"], "SpawnBox");
  EXPECT_EQ(answer["ads"]["rewardPending"], true);
  EXPECT_EQ(answer["ads"]["videoReady"], false);

  // A second request re-delivers; collecting clears.
  EXPECT_TRUE(Run({"show", "RemoveLitter"})["ok"]);
  // The event names the placement still pending, not the RemoveLitter just asked for.
  EXPECT_EQ(events.back(), "reward:SpawnBox");
  EXPECT_EQ(Run({"collect"})["ads"]["rewardPending"], false);
}

TEST_F(AdsCommandsTest, ErrorsAndSwitches) {
  BootAds();
  EXPECT_EQ(Run({"show", "SpawnBox"})["error"], "NotInitialized");
  RegisterAndLoad();
  EXPECT_EQ(Run({"collect"})["error"], "NoRewardPending");
  EXPECT_EQ(Run({"fail-show"})["ads"]["failNextShow"], true);
  // The command is accepted even though the show is set to fail; the failure arrives as an event.
  EXPECT_TRUE(Run({"show", "SpawnBox"})["ok"]);
  EXPECT_EQ(events.back().rfind("failed:", 0), 0u);
  EXPECT_EQ(Run({"fail-load"})["ads"]["failNextLoad"], true);
  json ok = Run({"ok"});
  EXPECT_EQ(ok["ads"]["failNextLoad"], false);
  EXPECT_EQ(ok["ads"]["failNextShow"], false);
  // No words, a bare prefix, an unknown word, a missing placement and a surplus word all get the
  // usage text.
  for (auto words : std::vector<std::vector<std::string>>{{}, {"ads"}, {"dance"}, {"show"}, {"ok", "now"}})
    EXPECT_EQ(Run(words)["error"].get<std::string>().rfind("usage: ads", 0), 0u);
}

}  // namespace
