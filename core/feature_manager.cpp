/*
 * Keeps the list of unlocked features and carries it to and from the save store. Register loads
 * the list and subscribes to OnBeforeSave; OnSave writes it back whole. Feature components hold
 * just their type and look up the current manager on each question, so the list here is the single
 * record of what is unlocked.
 */
#include "core/feature_manager.h"

#include <algorithm>

#include "core/game_manager.h"
#include "core/save_record.h"
#include "core/save_manager.h"
#include "engine/log.h"

namespace Tillwright::Manager::Feature {

using Save::Json;

namespace {
const auto kFeatureManagerSaveData = Save::Record<FeatureManagerSaveData>(
    "FeatureManagerSaveData", Save::Member("UnlockedFeatures", &FeatureManagerSaveData::UnlockedFeatures));
}  // namespace

void to_json(Json& j, const FeatureManagerSaveData& r) { Save::WriteRecord(j, r, kFeatureManagerSaveData); }
void from_json(const Json& j, FeatureManagerSaveData& r) { Save::ReadRecord(j, r, kFeatureManagerSaveData); }

FeatureManager::FeatureManager() { ClaimInstance(); }

FeatureManager::~FeatureManager() {
  ReleaseInstance();
}

FeatureManager* FeatureManager::Current() {
  // The registry is asked first and the single instance is the fallback, which also serves when no
  // game manager exists. The result can be null, so callers check it.
  if (auto* game = Games::GameManager::Instance())
    if (auto* fm = game->GetManagerService().GetManager<FeatureManager>()) return fm;
  return Instance();
}

bool FeatureManager::Contains(Feature::FeatureType type) const {
  return std::find(unlockedFeatures_.begin(), unlockedFeatures_.end(), type) !=
         unlockedFeatures_.end();
}

void FeatureManager::Unlock(Feature::FeatureType featureType) {
  if (!Contains(featureType)) unlockedFeatures_.push_back(featureType);
}

void FeatureManager::Register() {
  // Starts from an empty list, so registering again does not mix old unlocks with the saved ones.
  // Without a saved record the list stays empty.
  unlockedFeatures_.clear();
  auto* save = Save::SaveManager::Instance();
  if (save) {
    saveSubscription_ = save->OnBeforeSave.Subscribe([this](Save::SaveType t) { OnSave(t); });
    if (save->HasSaveData(SaveDataKey))
      unlockedFeatures_ = save->GetSaveData<FeatureManagerSaveData>(SaveDataKey).UnlockedFeatures;
  } else {
    engine::Log::Warning("Feature manager: no save store; unlocks will not be saved");
  }
  SetInitialized(true);
}

void FeatureManager::Deregister() {
  unlockedFeatures_.clear();
  // The handler captures this; once it is dropped, a later save cannot write the list just
  // cleared.
  saveSubscription_.Reset();
}

void FeatureManager::OnSave(Save::SaveType) {
  if (auto* save = Save::SaveManager::Instance())
    save->SetSaveData(SaveDataKey, FeatureManagerSaveData{unlockedFeatures_});
}

bool FeatureBase::IsUnlocked() const {
  auto* fm = FeatureManager::Current();
  // Without a manager the feature counts as locked.
  return fm && fm->Contains(featureType_);
}

void FeatureBase::Unlock() {
  if (auto* fm = FeatureManager::Current()) fm->UnlockedFeatures().push_back(featureType_);
  else engine::Log::Warning("No feature manager: the feature cannot be unlocked");
}

}  // namespace Tillwright::Manager::Feature
