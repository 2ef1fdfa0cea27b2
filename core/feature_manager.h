#pragma once
// Feature unlocks: which features the player has opened up by progressing.
#include <vector>

#include "engine/json.h"

#include "core/enum_names.h"
#include "core/manager.h"
#include "core/save_types.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/single_instance.h"

namespace Tillwright::Manager::Feature {

enum class FeatureType { Unassigned = 0, LoginBonus = 1 };

class IFeature {
 public:
  virtual ~IFeature() = default;
  virtual Feature::FeatureType FeatureType() const = 0;
  virtual bool IsUnlocked() const = 0;
  virtual void Unlock() = 0;
};

// Base of every feature component; the derived feature sets its type when it is created.
class FeatureBase : public engine::Component, public IFeature {
 public:
  Feature::FeatureType FeatureType() const override { return featureType_; }
  // Asks the feature manager of the running game.
  bool IsUnlocked() const override;
  // Appends to the feature manager's list without looking for an existing entry.
  void Unlock() override;

 protected:
  Feature::FeatureType featureType_ = Feature::FeatureType::Unassigned;
};

// Save record under "FeatureManagerSaveData".
struct FeatureManagerSaveData {
  std::vector<Feature::FeatureType> UnlockedFeatures;
  bool operator==(const FeatureManagerSaveData&) const = default;
};

void to_json(engine::Json& j, const FeatureManagerSaveData& r);
void from_json(const engine::Json& j, FeatureManagerSaveData& r);

// A plain object made and registered by the game manager.
class FeatureManager : public ManagerBase, public engine::Object, public engine::SingleInstance<FeatureManager> {
 public:
  static constexpr const char* SaveDataKey = "FeatureManagerSaveData";

  FeatureManager();
  ~FeatureManager() override;
  FeatureManager(const FeatureManager&) = delete;
  FeatureManager& operator=(const FeatureManager&) = delete;

    // The one the game uses: the registry's, else the last one made.
  static FeatureManager* Current();

  // In unlock order.
  const std::vector<Feature::FeatureType>& UnlockedFeatures() const { return unlockedFeatures_; }
  std::vector<Feature::FeatureType>& UnlockedFeatures() { return unlockedFeatures_; }
  bool Contains(Feature::FeatureType type) const;

  // Appends unless it is there already.
  void Unlock(Feature::FeatureType featureType);

  void Register() override;
  void Deregister() override;
  void OnSave(Tillwright::Save::SaveType saveType);

 private:
  std::vector<Feature::FeatureType> unlockedFeatures_;
  engine::Subscription saveSubscription_;
};

}  // namespace Tillwright::Manager::Feature

template <>
struct Tillwright::Core::EnumNameTable<Tillwright::Manager::Feature::FeatureType> {
  using E = Tillwright::Manager::Feature::FeatureType;
  static constexpr const char* typeName = "FeatureType";
  static constexpr EnumName<E> entries[] = {{E::Unassigned, "Unassigned"},
                                            {E::LoginBonus, "LoginBonus"}};
};
