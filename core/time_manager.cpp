#include "core/time_manager.h"

#include <algorithm>

#include "core/game_manager.h"
#include "core/save_record.h"
#include "core/save_manager.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace Tillwright::Manager::Time {

using Save::Json;

namespace {
engine::UtcTime Now() { return engine::Runtime::Current().GetClock().UtcNow(); }
}  // namespace

engine::UtcTime MinDateTime() {
  using namespace std::chrono;
  return time_point_cast<milliseconds>(sys_days{year{1} / January / 1});
}

namespace {
const auto kTimeManagerSaveData = Save::Record<TimeManagerSaveData>(
    "TimeManagerSaveData", Save::Member("LastLogin", &TimeManagerSaveData::LastLogin),
    Save::Member("LastLogout", &TimeManagerSaveData::LastLogout));
}  // namespace

void to_json(Json& j, const TimeManagerSaveData& r) { Save::WriteRecord(j, r, kTimeManagerSaveData); }
void from_json(const Json& j, TimeManagerSaveData& r) { Save::ReadRecord(j, r, kTimeManagerSaveData); }

void TimeManager::Awake() {
  if (!ClaimInstance()) return;
}

void TimeManager::OnDestroy() {
  ReleaseInstance();
  gameStartedSubscription_.Reset();
  saveSubscription_.Reset();
}

void TimeManager::Register() {
  engine::Log::Debug("Initialized Time manager");
  SetInitialized(true);
}

void TimeManager::AllRegistered() {
  if (auto* game = Games::GameManager::Instance())
    gameStartedSubscription_ = game->OnGameStarted.Subscribe([this] { StartOfPlay(); });
  else
    engine::Log::Warning("Time manager: no game manager; time passing is not announced at start");
}

void TimeManager::StartOfPlay() {
  lastLogin_ = Now();
  auto* save = Save::SaveManager::Instance();
  if (save && save->HasSaveData(SaveDataKey)) {
    lastLogout_ = save->GetSaveData<TimeManagerSaveData>(SaveDataKey).LastLogout;
    CheckTimePassed();
  }
  if (save)
    saveSubscription_ = save->OnBeforeSave.Subscribe([this](Save::SaveType t) { OnSave(t); });
}

void TimeManager::CheckTimePassed() {
  if (lastLogout_ <= lastCheck_) return;
  const engine::UtcTime now = Now();
  // A clock set back must not pull the mark back: the time up to the latest check is paid.
  lastCheck_ = std::max(lastCheck_, now);
  OnTimePassed.Invoke(engine::SecondsBetween(lastLogout_, now));
}

void TimeManager::OnApplicationPause(bool paused) {
  if (!paused) CheckTimePassed();
}

void TimeManager::OnSave(Save::SaveType saveType) {
  // The stamp never moves back, nor below the time already credited: a clock set back and
  // forth again, a restart with an earlier time or a kill after an automatic save pays no
  // stretch of time twice.
  lastLogout_ = std::max(lastLogout_, lastCheck_);
  if (saveType == Save::SaveType::Quit || saveType == Save::SaveType::Pause)
    lastLogout_ = std::max(lastLogout_, Now());
  if (auto* save = Save::SaveManager::Instance())
    save->SetSaveData(SaveDataKey, TimeManagerSaveData{lastLogin_, lastLogout_});
}

}  // namespace Tillwright::Manager::Time
