#pragma once
// The game's texts: the four string tables of the player's language, looked up by table and
// key. A missing text is answered with a visible placeholder.
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "core/manager.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/single_instance.h"

namespace engine {
class LocalizedStringTable;
class StringTable;
}  // namespace engine

namespace Tillwright::Manager {

// Each name is also the string table collection that is loaded.
enum class LocalizationTableNames { Story = 0, BuildingNames = 1, General = 2, Tutorial = 3 };

const char* ToString(LocalizationTableNames name);
std::optional<LocalizationTableNames> ParseLocalizationTableName(const std::string& name);

class LocalizationManager : public engine::Component, public ManagerBase, public engine::SingleInstance<LocalizationManager> {
 public:
  static constexpr const char* MissingPrefix = "Translation missing for: ";

  LocalizationManager();
  ~LocalizationManager() override;

  // Starts loading the four tables; IsInitialized once all four have arrived (a later frame).
  void Register() override;
  void OnDestroy() override;

  // The text, or "Translation missing for: <key>", which is then added to the table so the
  // next lookup finds it.
  std::string GetLocalizedString(LocalizationTableNames tableName, const std::string& key);
  // The same through Instance(); the placeholder when there is no localization manager.
  static std::string Get(LocalizationTableNames tableName, const std::string& key);

  // The loaded table of the current language, or null (tests, tools).
  std::shared_ptr<engine::StringTable> GetTable(LocalizationTableNames tableName) const;

 private:
  void OnTableChanged(const std::shared_ptr<engine::StringTable>& table);

  std::map<LocalizationTableNames, std::unique_ptr<engine::LocalizedStringTable>>
      _localizedStringTables;
  std::map<LocalizationTableNames, std::shared_ptr<engine::StringTable>> _stringTables;
  engine::SubscriptionBag subscriptions_;
};

}  // namespace Tillwright::Manager
