#pragma once
// The game clock: announces the real time that passed while the player was away.
#include "engine/json.h"

#include "core/manager.h"
#include "core/save_types.h"
#include "engine/clock.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/single_instance.h"

namespace Tillwright::Manager::Time {

// The earliest date-time: "never" for the stamps below.
engine::UtcTime MinDateTime();

// Save record under "TimeManagerSaveData". Only LastLogout is read back.
struct TimeManagerSaveData {
  engine::UtcTime LastLogin = MinDateTime();
  engine::UtcTime LastLogout = MinDateTime();
  bool operator==(const TimeManagerSaveData&) const = default;
};

void to_json(engine::Json& j, const TimeManagerSaveData& r);
void from_json(const engine::Json& j, TimeManagerSaveData& r);

class TimeManager : public engine::Component, public ManagerBase, public engine::SingleInstance<TimeManager> {
 public:
  static constexpr const char* SaveDataKey = "TimeManagerSaveData";

  engine::UtcTime LastLogin() const { return lastLogin_; }
  engine::UtcTime LastLogout() const { return lastLogout_; }
  engine::UtcTime LastCheck() const { return lastCheck_; }

  // Seconds passed (fractional; negative when the device clock was set back).
  engine::Event<double> OnTimePassed;

  void Register() override;
  void AllRegistered() override;

  // Start of play (the game manager's OnGameStarted).
  void StartOfPlay();
  void CheckTimePassed();
  void OnSave(Tillwright::Save::SaveType saveType);

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  engine::UtcTime lastLogin_ = MinDateTime();
  engine::UtcTime lastLogout_ = MinDateTime();
  engine::UtcTime lastCheck_ = MinDateTime();
  engine::Subscription gameStartedSubscription_;
  engine::Subscription saveSubscription_;
};

}  // namespace Tillwright::Manager::Time
