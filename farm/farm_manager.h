#pragma once
// The farm world's owner: brings the buildings into their starting state (fresh or restored),
// keeps the running productions so that time away and speed boosters reach them, answers which
// buildings the player can afford, shows and hides the farm, focuses the farm camera on a
// building and writes the "FarmSaveData" record before every save.
//
// A saved address that cannot be loaded, or a building ID that the farm does not have, is
// skipped with a warning: that building keeps its fresh state, the farm still finishes its
// restore, and the next save writes the skipped entry back unchanged, so nothing saved is lost.
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "ads/ad_reward_targets.h"
#include "core/game_links.h"
#include "core/manager.h"
#include "core/save_types.h"
#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/single_instance.h"
#include "farm/farm_save_data.h"

namespace engine {
class Camera;
class Canvas;
}  // namespace engine
namespace BankSpace {
class CurrencyAmount;
}

namespace Farm {

class BuildingSkinData;
class FarmBuildingController;
class FarmProductionController;
class IBuildingStoryChecks;
class LitterController;
class BaseFarmObjectController;

// Template address of the upgrade pointer.
inline constexpr const char* kUpgradePointer = "UpgradePointer";

class FarmManager : public engine::Component,
                    public Tillwright::Manager::ManagerBase,
                    public Tillwright::Manager::Games::IFarmWorld,
                    public Tillwright::AdRewards::IAdFarmSpeedBooster, public engine::SingleInstance<FarmManager> {
 public:

  // Set in the scene.
  engine::Ref<engine::Camera> FarmCamera;
  std::string UpgradePointerPrefab = kUpgradePointer;
  std::vector<std::shared_ptr<BuildingSkinData>> BuildingSkinDatas;
  engine::Ref<engine::GameObject> LitterFolder;
  engine::Ref<engine::GameObject> UnlockablesLitterFolder;
  engine::Ref<FarmBuildingController> StartBuilding;
  engine::Ref<engine::Canvas> FarmCanvas;
  engine::Vec3 CameraStartPosition{};
  engine::Vec3 CameraStartAngle{50, 0, 0};
  std::vector<engine::Ref<FarmBuildingController>> FarmBuildings;
  // Fog and the other blocked objects, in scene order (their identifiers follow it).
  std::vector<engine::Ref<BaseFarmObjectController>> FarmObjects;
  // The story's chapter checks on buying and first selecting a building (may stay empty).
  engine::Ref<IBuildingStoryChecks> StoryChecks;

  engine::Event<FarmBuildingController*, const std::shared_ptr<BuildingSkinData>&> OnBuildingPurchaseSkinEvent;
  engine::Event<> OnHasBuildingsReadyToPurchase;

  bool HasBuildingsReady() const { return hasBuildingsReady_; }
  bool IsLoadingFinished() const { return _isLoadingFinished; }
  bool IsShown() const { return shown_; }
  const std::vector<FarmProductionController*>& FarmProductionControllers() const { return productions_; }
  const std::vector<engine::Ref<LitterController>>& Litters() const { return _litters; }

  // The farm starts as it registers (not once all are registered): its wait for the bank and
  // the popups then runs ahead of the field's wait for everyone, so a new game still starts
  // its first level in the frame in which play starts.
  void Register() override { Init(); }
  void Init();

  // IFarmWorld.
  void Show() override;
  void Hide() override;
  void ShowAndFocus(const std::string& buildingTag) override;
  void ActivatePanning(bool active) override {}

  FarmBuildingController* GetBuilding(const std::string& tag) const;
  // Every production running now gains that many seconds.
  void ApplySpeedBooster(float seconds) override;
  // Seconds spent away (the clock): every production gains them once the farm is in its
  // starting state; seconds reported while a restore still runs are credited when it ends.
  // Negative times (the clock was set back) are ignored.
  void OnTimePassed(double seconds);
  void RegisterFarmProduction(FarmProductionController* p);
  void UnRegisterFarmProduction(FarmProductionController* p);
  void CheckHasBuildingsReadyToPurchase();
  // The record as the next save writes it.
  FarmManagerSaveData BuildSaveData() const;
  void OnSave(Tillwright::Save::SaveType saveType);

  void Awake() override;
  void OnDestroy() override;
  std::string Description() const override { return "FarmManager"; }

 private:
  engine::Routine WaitForManagers();
  engine::Routine Init_IEnumerator();
  engine::Routine LoadFarmBuildings(std::vector<FarmBuildingSaveData> entries);
  engine::Routine LoadFarmBuildingSkins(std::vector<Tillwright::FieldSaveData::FarmBuildingSkinSaveData> entries);
  engine::Routine LoadLitter(std::vector<Tillwright::FieldSaveData::LitterSaveData> entries);
  void FreshStart();
  // Blocked objects take their saved state (when the save has it) and start.
  void InitFarmObjects(const std::optional<std::vector<FarmObjectSaveData>>& entries);
  void GatherLitter();
  void SubscribeBuilding(FarmBuildingController* building);
  void PurchaseSkinBuilding(FarmBuildingController* building, const std::shared_ptr<BuildingSkinData>& skin);
  void OnSelectSkinBuilding(FarmBuildingController* building, const std::shared_ptr<BuildingSkinData>& skin);
  void OnBuildingAvailable(FarmBuildingController* building);
  void MakeConnectedAvailable(FarmBuildingController* building);
  void OnProductCollect(FarmProductionController* p);
  void FinishRestore();

  std::vector<engine::Ref<LitterController>> _litters;
  bool _isLoadingFinished = false;
  std::vector<FarmProductionController*> productions_;
  std::map<FarmProductionController*, engine::SubscriptionBag> productionSubscriptions_;
  double _timePassed = -1;
  double pendingTime_ = 0;  // reported while a restore ran
  bool restoring_ = false;
  int _loadingModules = 0;
  bool hasBuildingsReady_ = false;
  bool shown_ = false;
  // Saved entries the restore had to skip, written back by the next save.
  std::map<std::string, FarmBuildingSaveData> skippedEntries_;
  std::vector<FarmBuildingSaveData> unknownEntries_;
  engine::SubscriptionBag subscriptions_;
  engine::SubscriptionBag buildingSubscriptions_;
};

}  // namespace Farm
