/*
 * Tests the counters of the statistic service: how they start, survive a restart, announce changes
 * and turn certain values into analytics events. A change updates the table and notifies
 * OnStatisticUpdated; when EventForStatistic has a name for the new value, one JSON line for
 * attribution and one for analytics go to analytics.jsonl, which the tests read back. Whatever
 * must be in place before the services register goes into beforeRegister, which is set ahead of
 * Boot.
 */
#include "analytics/statistic_service.h"

#include <nlohmann/json.hpp>

#include "analytics/analytics_sink.h"
#include "tests/core/core_fixture.h"

using Tillwright::Statistics::StatisticName;

namespace {

class Statistics : public tw_test::CoreFixture {
 protected:
  std::string attribution_devKey_;
  // The analytics lines as "service event".
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    std::istringstream in(Read("analytics.jsonl"));
    for (std::string line; std::getline(in, line);) {
      // parse throws on a malformed line, so a half-written event fails the test instead of being
      // skipped.
      auto j = nlohmann::json::parse(line);
      out.push_back(j["service"].get<std::string>() + " " + j["event"].get<std::string>());
    }
    return out;
  }
};

TEST_F(Statistics, FirstLaunchStartsWithAnEmptyTable) {
  Boot();
  EXPECT_TRUE(stats->Statistics().empty());
  EXPECT_FALSE(stats->Statistics().ContainsKey(StatisticName::WatchedAds));
  EXPECT_EQ(stats->GetOrZero(StatisticName::WatchedAds), 0);
}

TEST_F(Statistics, ASaveWithoutStatisticsStartsWithDefault) {
  // A save file that lacks the statistics differs from no file at all: here the table gets one
  // entry, Default at 1, where a first launch leaves it empty.
  Write("saveData.game", R"({"BankSaveData":{"BankSaveDatas":[{"CurrencyType":0,"Amount":1}]}})");
  int ready = 0;
  // The ready event fires during Boot, so a subscription made afterwards would miss it.
  beforeRegister = [&] { subs += stats->OnStatisticsReady.Subscribe([&] { ++ready; }); };
  Boot();
  EXPECT_EQ(ready, 1);
  ASSERT_EQ(stats->Statistics().size(), 1u);
  EXPECT_EQ(stats->GetOrZero(StatisticName::Default), 1);
}

TEST_F(Statistics, CountersSurviveARestartInTheirOrder) {
  Boot();
  stats->IncreaseStatistic(StatisticName::LevelUps, 7);
  stats->IncreaseStatistic(StatisticName::WatchedAds, 12);
  // A counter that does not exist yet counts from 0, so taking 2 away stores -2; values may be
  // negative.
  stats->DecreaseStatistic(StatisticName::TutorialSteps, 2);
  stats->SetStatistic(StatisticName::WatchedAdsAdMob, 4);
  const auto before = stats->Statistics();
  save->AllowSaving();
  Restart();
  EXPECT_EQ(stats->Statistics(), before);
  // ordered_json keeps the key order of the file, so the text comparison also proves that the
  // counters are saved in the order of their first change. Plain json would sort the keys.
  EXPECT_EQ(nlohmann::ordered_json::parse(Read("saveData.game"))["StatisticSaveData"].dump(),
            R"({"LevelUps":7,"WatchedAds":12,"TutorialSteps":-2,"WatchedAdsAdMob":4})");
}

TEST_F(Statistics, UpdatesAnnounceTheNewValue) {
  Boot();
  std::vector<std::pair<StatisticName, int>> updates;
  subs += stats->OnStatisticUpdated.Subscribe(
      [&](StatisticName n, int v) { updates.push_back({n, v}); });
  stats->IncreaseStatistic(StatisticName::LevelUps, 1);
  stats->IncreaseStatistic(StatisticName::LevelUps, 2);
  stats->SetStatistic(StatisticName::LevelUps, 10);
  stats->DecreaseStatistic(StatisticName::WatchedAds, 1);
  EXPECT_EQ(updates, (std::vector<std::pair<StatisticName, int>>{{StatisticName::LevelUps, 1},
                                                                 {StatisticName::LevelUps, 3},
                                                                 {StatisticName::LevelUps, 10},
                                                                 {StatisticName::WatchedAds, -1}}));
}

TEST_F(Statistics, OnlyTheTenthAndFiftiethVideoAreSent) {
  Boot();
  // Steps of one pass through each value from 1 to 50. Only 10 and 50 have an event, each sent to
  // attribution first and analytics second, which gives four lines.
  for (int i = 0; i < 50; ++i) stats->IncreaseStatistic(StatisticName::WatchedAds, 1);
  stats->IncreaseStatistic(StatisticName::WatchedAdsIronSource, 1);
  EXPECT_EQ(Sent(), (std::vector<std::string>{"attribution tw_watched_ads_10", "analytics tw_watched_ads_10",
                                              "attribution tw_watched_ads_50", "analytics tw_watched_ads_50"}));
}

TEST(StatisticEvents, EventNames) {
  using Tillwright::Statistics::EventForStatistic;
  const std::tuple<StatisticName, int, const char*> cases[] = {
      {StatisticName::WatchedAds, 9, ""},           {StatisticName::WatchedAds, 10, "tw_watched_ads_10"},
      {StatisticName::WatchedAds, 11, ""},          {StatisticName::WatchedAds, 50, "tw_watched_ads_50"},
      {StatisticName::LevelUps, 1, "tw_level_1"},   {StatisticName::TutorialSteps, 3, "tw_tutorial_3"},
      {StatisticName::WatchedAdsAdMob, 10, ""},     {StatisticName::Default, 1, ""},
  };
  for (auto [name, value, event] : cases)
    EXPECT_EQ(EventForStatistic(name, value).value_or(""), event) << value;
}

TEST_F(Statistics, TheFirstLevelGoesToBothServicesAsOneJsonLineEach) {
  Boot();
  stats->IncreaseStatistic(StatisticName::LevelUps, 1);
  // Compares the raw text, which also pins the key order, the time format and the line break after
  // each record.
  EXPECT_EQ(Read("analytics.jsonl"),
            "{\"time\":\"2026-12-23T10:00:00Z\",\"service\":\"attribution\",\"event\":\"tw_level_1\"}\n"
            "{\"time\":\"2026-12-23T10:00:00Z\",\"service\":\"analytics\",\"event\":\"tw_level_1\"}\n");
}

TEST_F(Statistics, TheAnalyticsServiceLogsInOnALaterFrame) {
  attribution_devKey_ = "secret-key-123";
  beforeRegister = [this] { attribution->devKey = attribution_devKey_; };
  Boot();
  EXPECT_FALSE(analytics->IsInitialized());
  EXPECT_FALSE(Exists("analytics.jsonl"));
  Tick();  // the dependency check answers on a later frame
  EXPECT_TRUE(analytics->IsInitialized());
  EXPECT_TRUE(analytics->App().has_value());
  EXPECT_TRUE(attribution->SdkStarted());
  attribution->CompleteTutorial();
  analytics->CompleteTutorial();
  EXPECT_EQ(Sent(), (std::vector<std::string>{"analytics login", "attribution tutorial_complete",
                                              "analytics tutorial_complete"}));
  // The key may not show up in any captured log line, whatever its level.
  for (auto& [level, line] : logs) EXPECT_EQ(line.find(attribution_devKey_), std::string::npos);
  EXPECT_TRUE(Logged(engine::LogLevel::Debug, "\"event\":\"login\""));
}

}  // namespace
