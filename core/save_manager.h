#pragma once
// The save store: every record of the game as one table of JSON objects keyed by label, read
// from the save file at start and written back periodically, on pause and on quit.
#include <memory>
#include <string>
#include <vector>

#include "engine/json.h"

#include "core/save_types.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/single_instance.h"

namespace Tillwright::Save {

class WarningSummary;  // core/save_json.h, which every caller of GetSaveData includes

class SaveManager : public engine::Component, public engine::SingleInstance<SaveManager> {
 public:
  static constexpr const char* FileName = "saveData.game";
  static constexpr const char* BackupFileName = "saveData.game.bak";
  static constexpr const char* CorruptFileName = "saveData.game.corrupt";
  static constexpr const char* CorruptBackupFileName = "saveData.game.bak.corrupt";

  SaveManager();
  ~SaveManager() override;

  // Minutes between automatic saves.
  int saveIntervalInMinutes = 1;

  bool IsInitialized() const { return isInitialized_; }
  bool SavingAllowed() const { return savingAllowed_; }

  engine::Event<> OnSaveDataReady;
  engine::Event<> OnNoSaveFound;
  engine::Event<SaveType> OnBeforeSave;
  engine::Event<SaveType> OnAfterSave;

  // Reads the save file (or finds none), fires exactly one of OnSaveDataReady / OnNoSaveFound
  // and restarts the automatic save.
  void Initialize();
  void AllowSaving() { savingAllowed_ = true; }
  void ExternalSave() { Save(SaveType::Default); }
  // Something worth keeping happened (a purchase, a win): saved at the end of this frame, once
  // however often it is asked, when saving is allowed.
  void RequestSave() { saveRequested_ = true; }
  // Writes the file; false when it was skipped (not initialised, saving not allowed) or failed.
  bool Save(SaveType saveType);

  bool HasSaveData(const std::string& key) const;
  // Stores the record under `key`, replacing an earlier one. A null value is ignored.
  void SetSaveDataJson(const std::string& key, const engine::Json& data);
  // The stored record, or nullptr.
  const engine::Json* FindSaveData(const std::string& key) const;
  // Labels in table order.
  std::vector<std::string> Labels() const;

  // Record types need to_json / from_json (see core/save_json.h); the JSON library must be
  // included where these are used.
  template <typename T, typename J = engine::Json>
  void SetSaveData(const std::string& key, const T& data) {
    J j = data;
    SetSaveDataJson(key, j);
  }
  // A new T read from the record. Callers test HasSaveData first; a missing or unreadable
  // record gives a default T and a warning.
  template <typename T, typename J = engine::Json, typename Summary = WarningSummary>
  T GetSaveData(const std::string& key) const {
    T out{};
    Summary summary;
    const J* j = FindSaveData(key);
    if (!j) {
      WarnMissing(key);
      return out;
    }
    try {
      j->get_to(out);
    } catch (const std::exception& e) {
      WarnUnreadable(key, e.what());
      return T{};
    }
    return out;
  }

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;
  void LateUpdate(float dt) override;
  void OnApplicationQuit() override;

 private:
  struct Table;
  // The file's table, or false with the reason it is damage.
  bool ReadFile(const std::string& name, engine::Json& table, std::string* reason);
  void MoveAside(const std::string& name, const std::string& to, const std::string& reason);
  engine::Routine AutoSave();
  static void WarnMissing(const std::string& key);
  static void WarnUnreadable(const std::string& key, const char* what);

  std::unique_ptr<Table> table_;
  bool isInitialized_ = false;
  bool savingAllowed_ = false;
  bool saveRequested_ = false;
};

}  // namespace Tillwright::Save
