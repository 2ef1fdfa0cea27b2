/*
 * Keeps the counters in a table, restores them when save data is ready and puts them into the save
 * store just before a save. Changes go through Change or SetStatistic, which store the value first
 * and then raise OnStatisticUpdated, so listeners can read the new value back. Restoring raises
 * OnStatisticsReady instead, so loaded counters are not announced as changes.
 */
#include "analytics/statistic_service.h"

#include <limits>

#include "core/save_json.h"
#include "core/save_manager.h"
#include "engine/log.h"

namespace Tillwright::Statistics {

using Save::Json;

void StatisticsToJson(Json& j, const StatisticTable& table) {
  j = Json::object();
  // Entries are keyed by name, so the enum's numbers can change without breaking saves, but its
  // names cannot.
  for (const auto& [name, value] : table) j[Core::EnumToString(name)] = value;
}

StatisticTable StatisticsFromJson(const Json& j) {
  StatisticTable table;
  if (!j.is_object()) return table;
  Save::WarningSummary summary;
  for (auto it = j.begin(); it != j.end(); ++it) {
    // One bad entry costs only itself: it is skipped with a warning and reading goes on.
    auto name = Core::EnumFromString<StatisticName>(it.key());
    int32_t value = 0;
    if (!name) {
      Save::WarnRecord("StatisticSaveData: an unknown statistic was dropped");
      continue;
    }
    if (!Save::TryRead(it.value(), value)) {
      Save::WarnRecord("StatisticSaveData: statistic '" + it.key() + "' has the wrong type and was dropped");
      continue;
    }
    table.Add(*name, value);
  }
  return table;
}

void StatisticService::Register() {
  if (!ClaimInstance()) return;
  subscriptions_.Clear();
  if (auto* save = Save::SaveManager::Instance()) {
    subscriptions_ += save->OnSaveDataReady.Subscribe([this] { OnLoad(); });
    subscriptions_ += save->OnBeforeSave.Subscribe([this](Save::SaveType t) { OnSave(t); });
  } else {
    engine::Log::Warning("Statistics: no save store; counters will not be saved");
  }
  // Counters start empty, and OnLoad later replaces the whole table, so changes made before save
  // data is ready do not last.
  statistics_.Clear();
}

void StatisticService::Deregister() {
  ReleaseInstance();
  subscriptions_.Clear();
  statistics_.Clear();
}

void StatisticService::OnDestroy() { Deregister(); }

void StatisticService::OnLoad() {
  auto* save = Save::SaveManager::Instance();
  if (save && save->HasSaveData(SaveDataKey)) {
    statistics_ = StatisticsFromJson(*save->FindSaveData(SaveDataKey));
  } else {
    statistics_.Clear();
    statistics_.Add(StatisticName::Default, 1);
  }
  OnStatisticsReady.Invoke();
}

void StatisticService::OnSave(Save::SaveType) {
  auto* save = Save::SaveManager::Instance();
  if (!save) return;
  Json j;
  StatisticsToJson(j, statistics_);
  save->SetSaveDataJson(SaveDataKey, j);
}

void StatisticService::Change(StatisticName name, int64_t delta) {
  // Counters stay within 32 bits instead of wrapping round.
  int64_t v = static_cast<int64_t>(statistics_.GetOr(name, 0)) + delta;
  // The sum is made in 64 bits and then clamped: 2147483000 plus 1000 is stored as 2147483647.
  if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) v = std::numeric_limits<int32_t>::min();
  statistics_[name] = static_cast<int32_t>(v);
  OnStatisticUpdated.Invoke(name, statistics_[name]);
}

void StatisticService::IncreaseStatistic(StatisticName name, int amount) { Change(name, amount); }

void StatisticService::DecreaseStatistic(StatisticName name, int amount) {
  // Widened before negating, because the lowest int has no positive counterpart in 32 bits.
  Change(name, -static_cast<int64_t>(amount));
}

void StatisticService::SetStatistic(StatisticName name, int value) {
  statistics_[name] = value;
  OnStatisticUpdated.Invoke(name, value);
}

}  // namespace Tillwright::Statistics
