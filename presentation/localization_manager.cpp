/*
 * Loads the string tables and answers text lookups from them. Register creates one loader per
 * table and subscribes to it; each arrival goes through OnTableChanged, which files the table
 * under its parsed name and marks the manager initialized once every loader has delivered. Lookups
 * may come before that and then get a placeholder. The loaders and the arrived tables are kept in
 * two maps, whose sizes are compared to tell when loading is complete.
 */
#include "presentation/localization_manager.h"

#include "engine/log.h"
#include "engine/string_tables.h"

namespace Tillwright::Manager {

namespace {
// Drives both the loading and the parsing of names, so a new table must be added here as well as
// in ToString.
constexpr LocalizationTableNames kAllTables[] = {
    LocalizationTableNames::Story, LocalizationTableNames::BuildingNames,
    LocalizationTableNames::General, LocalizationTableNames::Tutorial};
}

const char* ToString(LocalizationTableNames name) {
  switch (name) {
    case LocalizationTableNames::Story: return "Story";
    case LocalizationTableNames::BuildingNames: return "BuildingNames";
    case LocalizationTableNames::General: return "General";
    case LocalizationTableNames::Tutorial: return "Tutorial";
  }
  return "";
}

std::optional<LocalizationTableNames> ParseLocalizationTableName(const std::string& name) {
  for (auto t : kAllTables)
    if (name == ToString(t)) return t;
  return std::nullopt;
}

LocalizationManager::LocalizationManager() = default;
LocalizationManager::~LocalizationManager() {
  ReleaseInstance();
}

void LocalizationManager::Register() {
  if (!ClaimInstance()) return;
  // Starting over drops the old subscriptions before the loaders they belong to are freed.
  subscriptions_.Clear();
  _localizedStringTables.clear();
  _stringTables.clear();
  SetInitialized(false);
  for (auto name : kAllTables) {
    auto ref = std::make_unique<engine::LocalizedStringTable>(ToString(name));
    // The handler captures this, which is why OnDestroy has to clear the subscriptions.
    subscriptions_ += ref->TableChanged.Subscribe(
        [this](std::shared_ptr<engine::StringTable> table) { OnTableChanged(table); });
    _localizedStringTables[name] = std::move(ref);
  }
}

void LocalizationManager::OnDestroy() {
  subscriptions_.Clear();
  _localizedStringTables.clear();
  ReleaseInstance();
}

void LocalizationManager::OnTableChanged(const std::shared_ptr<engine::StringTable>& table) {
  auto name = ParseLocalizationTableName(table->TableCollectionName());
  if (!name) {
    engine::Log::Warning("Unknown string table " + table->TableCollectionName());
    return;
  }
  // A table that arrives again, for instance in another language, replaces the one under its key,
  // so the count doesn't grow.
  _stringTables[*name] = table;
  if (_stringTables.size() == _localizedStringTables.size()) SetInitialized(true);
}

std::string LocalizationManager::GetLocalizedString(LocalizationTableNames tableName,
                                                    const std::string& key) {
  std::string placeholder = MissingPrefix + key;
  auto it = _stringTables.find(tableName);
  // Nothing is stored in this case, so the same key can still find its real text once the table
  // arrives.
  if (it == _stringTables.end() || !it->second) return placeholder;  // not loaded yet
  auto& table = *it->second;
  // An entry with an empty text counts as missing too.
  if (const auto* entry = table.GetEntry(key); entry && !entry->LocalizedValue.empty())
    return entry->LocalizedValue;
  table.AddEntry(key, placeholder);
  return placeholder;
}

std::string LocalizationManager::Get(LocalizationTableNames tableName, const std::string& key) {
  if (auto* m = Instance()) return m->GetLocalizedString(tableName, key);
  return MissingPrefix + key;
}

std::shared_ptr<engine::StringTable> LocalizationManager::GetTable(
    LocalizationTableNames tableName) const {
  auto it = _stringTables.find(tableName);
  return it == _stringTables.end() ? nullptr : it->second;
}

}  // namespace Tillwright::Manager
