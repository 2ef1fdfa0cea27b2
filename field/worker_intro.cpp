#include "field/worker_intro.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/enum_names.h"
#include "core/helpers.h"
#include "engine/content.h"
#include "engine/object.h"
#include "field/box_generator.h"
#include "field/field_data.h"
#include "field/level_controller.h"
#include "field/worker_controller.h"
#include "presentation/localization_manager.h"
#include "ui/toast.h"

namespace Field {

namespace {

using Kind = std::vector<FieldResourceType>;

Kind KindOf(const WorkerData& data) {
  Kind k = data.ResourceTypes;
  std::sort(k.begin(), k.end());
  return k;
}

// The kinds the boxes of the levels before `levelID` hold; read once per level and pack.
const std::set<Kind>& KindsBefore(int levelID) {
  static std::map<std::pair<std::string, int>, std::set<Kind>> known;
  const std::pair<std::string, int> key{engine::Content::Path("BoxData"), levelID};
  if (auto it = known.find(key); it != known.end()) return it->second;
  std::set<Kind> kinds;
  for (int i = 0; i < levelID; ++i) {
    try {
      for (const BoxData& box : LoadLevelBoxTable(i))
        if (auto worker = std::dynamic_pointer_cast<WorkerData>(box.Content)) kinds.insert(KindOf(*worker));
    } catch (const std::exception&) {
      // A level that does not read introduces nothing; the content check names it.
    }
  }
  return known[key] = std::move(kinds);
}

}  // namespace

std::string WorkableKindsText(const WorkerData& worker) {
  std::string out;
  for (FieldResourceType kind : worker.ResourceTypes) {
    std::string key = "resource_kind_";
    for (char c : std::string(Tillwright::Core::EnumToString(kind)))
      key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!out.empty()) out += ", ";
    out += Tillwright::Manager::LocalizationManager::Get(Tillwright::Manager::LocalizationTableNames::General, key);
  }
  return out;
}

void IntroduceIfNew(WorkerController& worker) {
  LevelController* level = CurrentLevelController();
  if (!level || !level->LevelData || !worker.WorkerData) return;
  const int levelID = level->LevelData->LevelID;
  if (levelID <= 0) return;
  const Kind kind = KindOf(*worker.WorkerData);
  if (KindsBefore(levelID).count(kind)) return;
  // Once per level run: the second lumberjack of the level is no news.
  // A handle, not an address: the next level's controller may be built where this one was.
  static engine::Ref<LevelController> introducedOn;
  static std::set<Kind> introduced;
  if (introducedOn.Get() != level) {
    introducedOn = level;
    introduced.clear();
  }
  if (!introduced.insert(kind).second) return;
  std::string text = Tillwright::Manager::LocalizationManager::Get(Tillwright::Manager::LocalizationTableNames::General,
                                                                  "intro_worker_kind");
  Tillwright::UI::Toast* toast = Tillwright::UI::Toast::Get();
  if (toast) toast->Show(Utils::SafeFormat(text, WorkableKindsText(*worker.WorkerData)));
}

}  // namespace Field
