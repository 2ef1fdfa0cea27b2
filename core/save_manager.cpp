/*
 * Holds the save records in memory and moves them to and from disk as one text. Awake runs
 * Initialize, which tries the save file, then the backup, and reports the outcome by one event.
 * Other code then reads and stores records by label in the table. The timer routine, a request
 * picked up in LateUpdate, pausing and quitting all end in Save, which refuses until Initialize
 * has run and AllowSaving was called.
 */
#include "core/save_manager.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "core/save_json.h"
#include "core/save_text.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace Tillwright::Save {

struct SaveManager::Table {
  Json data = Json::object();
};

namespace {
engine::Storage& Files() { return engine::Runtime::Current().GetStorage(); }
std::string PathOf(const std::string& name) { return Files().PathOf(name).value_or(name); }
}  // namespace

// Constructor and destructor stand here because unique_ptr needs the complete Table to delete it.
SaveManager::SaveManager() : table_(std::make_unique<Table>()) {}
SaveManager::~SaveManager() {
  ReleaseInstance();
}

void SaveManager::Awake() {
  ReplaceInstance();  // the newer store takes over
  table_->data = Json::object();
  Initialize();
}

void SaveManager::OnDestroy() {
  ReleaseInstance();
}

void SaveManager::OnApplicationPause(bool paused) {
  if (paused) Save(SaveType::Pause);
}

void SaveManager::OnApplicationQuit() { Save(SaveType::Quit); }

// The flag is cleared before saving, so a request made by a listener during Save counts for the
// next frame. A refused or failed save is not requested again.
void SaveManager::LateUpdate(float) {
  if (!saveRequested_) return;
  saveRequested_ = false;
  Save(SaveType::Default);
}

bool SaveManager::ReadFile(const std::string& name, Json& table, std::string* reason) {
  std::string error;
  auto bytes = Files().ReadAll(name, &error);
  if (!bytes) {
    *reason = "cannot be read: " + error;
    return false;
  }
  return ParseSaveText(*bytes, table, reason);
}

// After a successful rename the old name is free, so the next Save finds no file to copy and
// leaves the backup as it is.
void SaveManager::MoveAside(const std::string& name, const std::string& to,
                            const std::string& reason) {
  std::string error;
  if (Files().Rename(name, to, &error))
    engine::Log::Error("Save file " + PathOf(name) + " " + reason + "; it was moved aside as " +
                       to);
  else
    engine::Log::Error("Save file " + PathOf(name) + " " + reason +
                       "; it could not be moved aside: " + error);
}

void SaveManager::Initialize() {
  auto& files = Files();
  // A write cut short leaves its temporary file behind; the last whole file is still in place.
  files.Remove(std::string(FileName) + ".tmp");
  files.Remove(std::string(BackupFileName) + ".tmp");

  // Taken before MoveAside can rename either file, when Exists would no longer find it.
  const bool hadFile = files.Exists(FileName) || files.Exists(BackupFileName);
  bool loaded = false;
  std::string reason;
  Json table, backup;
  if (files.Exists(FileName)) {
    loaded = ReadFile(FileName, table, &reason);
    // The store never drops a label: a file without a record the previous one holds lost it.
    // Only a backup that reads counts, and only its labels matter: it is read whole only when
    // it names a record the file lacks.
    std::string ignored;
    std::optional<std::string> backupBytes;
    if (loaded && files.Exists(BackupFileName)) backupBytes = files.ReadAll(BackupFileName, &ignored);
    std::vector<std::string_view> labels;
    // With records a and b in the backup but only a in the file, the file is rejected and the
    // backup loaded instead, older values included. A backup that does not parse leaves the file
    // accepted.
    if (backupBytes && !(SaveTextLabels(*backupBytes, labels) &&
                         std::all_of(labels.begin(), labels.end(), [&](std::string_view l) { return table.contains(l); })))
      if (ParseSaveText(*backupBytes, backup, &ignored))
        for (auto it = backup.begin(); it != backup.end() && loaded; ++it)
          if (!table.contains(it.key())) {
            loaded = false;
            reason = "lacks the record '" + it.key() + "' that the previous file holds";
          }
    if (!loaded) MoveAside(FileName, CorruptFileName, reason);
  }
  if (!loaded && files.Exists(BackupFileName)) {
    if (ReadFile(BackupFileName, table, &reason)) {
      loaded = true;
      engine::Log::Warning("Loaded the previous save file " + PathOf(BackupFileName));
    } else {
      MoveAside(BackupFileName, CorruptBackupFileName, reason);
    }
  }
  // The store takes the table only after a full success, so a failed read leaves no partial
  // records in it.
  if (loaded) table_->data = std::move(table);

  // Set before the events, so a listener that calls Save is not turned away as uninitialised.
  isInitialized_ = true;
  if (loaded) {
    OnSaveDataReady.Invoke();
  } else {
    if (hadFile) table_->data = Json::object();  // nothing usable survived
    OnNoSaveFound.Invoke();
  }
  // A repeated Initialize must not leave two save timers running.
  StopAllRoutines();
  StartRoutine(AutoSave());
}

bool SaveManager::Save(SaveType saveType) {
  if (!isInitialized_ || !savingAllowed_) return false;
  if (!IsInstance()) return false;  // a replaced store never writes
  // Listeners can still put their records into the table here, as the text is made afterwards.
  OnBeforeSave.Invoke(saveType);
  std::string bytes, refused;
  if (!WriteSaveText(table_->data, &bytes, &refused)) {
    // Written, it could not be read back: keep the last good file instead.
    engine::Log::Error("The save file " + PathOf(FileName) + " was not written: " + refused);
    return false;
  }
  auto& files = Files();
  std::string error;
  // The copy must precede the write, which replaces the file: after saves A, B and C the file
  // holds C and the backup B. A failed copy only warns and the save goes on.
  if (files.Exists(FileName) && !files.Copy(FileName, BackupFileName, &error))
    engine::Log::Warning("Could not keep the previous save file as " + PathOf(BackupFileName) +
                         ": " + error);
  if (!files.WriteAtomic(FileName, bytes, &error)) {
    engine::Log::Error("Could not write the save file " + PathOf(FileName) + ": " + error);
    return false;
  }
  OnAfterSave.Invoke(saveType);
  return true;
}

engine::Routine SaveManager::AutoSave() {
  for (;;) {
    // The interval is read anew each round, so a change applies from the next wait; 1 gives 60
    // seconds.
    co_await engine::Seconds{static_cast<float>(saveIntervalInMinutes) * 60.0f};
    Save(SaveType::Default);
  }
}

bool SaveManager::HasSaveData(const std::string& key) const { return table_->data.contains(key); }

void SaveManager::SetSaveDataJson(const std::string& key, const Json& data) {
  if (data.is_null()) return;
  table_->data[key] = data;
}

// The pointer leads into the table itself, so do not keep it across SetSaveDataJson or Initialize.
const Json* SaveManager::FindSaveData(const std::string& key) const {
  auto it = table_->data.find(key);
  return it == table_->data.end() ? nullptr : &it.value();
}

std::vector<std::string> SaveManager::Labels() const {
  std::vector<std::string> out;
  for (auto it = table_->data.begin(); it != table_->data.end(); ++it) out.push_back(it.key());
  return out;
}

void SaveManager::WarnMissing(const std::string& key) {
  engine::Log::Warning("No save record '" + key + "'; using the defaults");
}

// GetSaveData calls this when the conversion throws, then returns a fresh T rather than the
// half-filled one.
void SaveManager::WarnUnreadable(const std::string& key, const char* what) {
  engine::Log::Warning("Save record '" + key + "' cannot be read (" + std::string(what) +
                       "); using the defaults");
}

}  // namespace Tillwright::Save
