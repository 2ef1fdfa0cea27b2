#pragma once
// Persistent statistic counters (watched videos, finished levels, tutorial steps), announced
// on every change.
#include <cstdint>

#include "engine/json.h"

#include "core/enum_names.h"
#include "core/game_links.h"
#include "core/ordered_table.h"
#include "core/save_types.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/single_instance.h"

namespace Tillwright::Statistics {

enum class StatisticName {
  Default = 0,  // set when a save file exists without a statistics record
  WatchedAds = 1,
  WatchedAdsAdMob = 2,
  WatchedAdsDirectAds = 3,
  WatchedAdsIronSource = 4,
  LevelUps = 5,
  TutorialSteps = 6,
};

using StatisticTable = Tillwright::Core::OrderedTable<StatisticName, int32_t>;

// The save record: member names are the statistic names.
void StatisticsToJson(engine::Json& j, const StatisticTable& table);
StatisticTable StatisticsFromJson(const engine::Json& j);

class StatisticService : public engine::Component,
                         public Tillwright::Manager::Games::IDirectService, public engine::SingleInstance<StatisticService> {
 public:
  static constexpr const char* SaveDataKey = "StatisticSaveData";

  // A counter without an entry is absent; readers count it as 0.
  const StatisticTable& Statistics() const { return statistics_; }
  int32_t GetOrZero(StatisticName name) const { return statistics_.GetOr(name, 0); }

  engine::Event<> OnStatisticsReady;
  engine::Event<StatisticName, int> OnStatisticUpdated;

  void Register() override;
  void Deregister();

  void IncreaseStatistic(StatisticName name, int amount);
  void DecreaseStatistic(StatisticName name, int amount);
  void SetStatistic(StatisticName name, int value);

  void OnLoad();
  void OnSave(Tillwright::Save::SaveType saveType);

  void OnDestroy() override;

 private:
  void Change(StatisticName name, int64_t delta);

  StatisticTable statistics_;
  engine::SubscriptionBag subscriptions_;
};

}  // namespace Tillwright::Statistics

template <>
struct Tillwright::Core::EnumNameTable<Tillwright::Statistics::StatisticName> {
  using E = Tillwright::Statistics::StatisticName;
  static constexpr const char* typeName = "StatisticName";
  static constexpr EnumName<E> entries[] = {
      {E::Default, "Default"},
      {E::WatchedAds, "WatchedAds"},
      {E::WatchedAdsAdMob, "WatchedAdsAdMob"},
      {E::WatchedAdsDirectAds, "WatchedAdsDirectAds"},
      {E::WatchedAdsIronSource, "WatchedAdsIronSource"},
      {E::LevelUps, "LevelUps"},
      {E::TutorialSteps, "TutorialSteps"},
  };
};
