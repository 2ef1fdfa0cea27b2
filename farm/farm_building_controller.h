#pragma once
// A building on the farm: not yet reachable, then available for purchase, then bought. It
// shows the model of its current skin, routes taps to its litter, its production, its status
// panel or the skin popup, and tells the farm manager when it becomes available or gets a skin.
// There is no way back to a lower state.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"
#include "farm/farm_enums.h"
#include "ui/clickable.h"

namespace engine {
class Animation;
}
namespace Tillwright::Manager::Panel {
class IPanel;
}

namespace Farm {

class BuildingData;
class BuildingSkinData;
class FarmModelController;
class FarmProductionController;
class LitterController;
struct FarmModelTemplate;

// What the story wants to hear from buildings (the story manager implements it; the farm
// manager holds it).
class IBuildingStoryChecks {
 public:
  virtual ~IBuildingStoryChecks() = default;
  virtual void CheckBuildingPurchase(const std::string& buildingID) = 0;
  virtual void CheckBuildingFirstSelect(const std::string& buildingID) = 0;
};

class FarmBuildingController : public engine::Component, public Tillwright::Manager::IClickable {
 public:
  // Set in the scene.
  engine::Ref<engine::GameObject> selectionBox;
  engine::Ref<engine::Animation> animation;
  std::vector<engine::Ref<LitterController>> litter;
  float productionPanelHeight = 300;
  float skinSelectHeight = 300;
  std::shared_ptr<Farm::BuildingData> BuildingData;
  std::vector<engine::Ref<FarmBuildingController>> ConnectedBuildings;
  Farm::FarmBuildingType FarmBuildingType = Farm::FarmBuildingType::Main;
  engine::Ref<FarmModelController> MainModel;  // in the scene: the locked model
  engine::Ref<FarmProductionController> FarmProduction;
  engine::Ref<engine::GameObject> CameraFocusPosition;
  engine::Ref<engine::GameObject> Folder;
  engine::Ref<engine::GameObject> BuildingEffectPosition;
  engine::Ref<engine::GameObject> ClickMePointerPosition;
  engine::Ref<engine::GameObject> PanelPosition;

  engine::Event<FarmBuildingController*> OnAvailable;
  engine::Event<FarmBuildingController*, const std::shared_ptr<BuildingSkinData>&> OnPurchaseSkin;
  engine::Event<FarmBuildingController*, const std::shared_ptr<BuildingSkinData>&> OnSelectSkin;
  engine::Event<> OnLitterCleaned;

  FarmBuildingState State() const { return state_; }
  bool IsActive() const { return isActive_; }
  bool HasProduction() const { return hasProduction_; }
  const std::optional<std::vector<std::string>>& UnlockedLitter() const { return unlockedLitter_; }
  engine::GameObject* PanelAnchorPosition() const { return panelAnchorPosition_.Get(); }
  FarmModelController* PreviewModel() const { return _previewModel.Get(); }
  // The production or skin-select panel a tap opened, or null.
  Tillwright::Manager::Panel::IPanel* HeldPanel() const;
  const std::string& BuildingID() const;

  // Fresh start: not available, the locked model shown.
  void Init();
  // Restore from the save.
  void Init(FarmBuildingState state, std::shared_ptr<BuildingSkinData> farmBuildingSkinData,
            std::shared_ptr<FarmModelTemplate> farmModelPrefab, FarmProductionState farmProductionState, float timer,
            const std::optional<std::vector<std::string>>& litter);
  void MakeBuildingAvailable() { SetBuildingAvailable(std::nullopt); }
  // Only from NotAvailable; anything else changes nothing and fires nothing.
  void SetBuildingAvailable(const std::optional<std::vector<std::string>>& unlockedLitter);
  // An owned skin chosen: no payment.
  void SelectBuilding(const std::shared_ptr<BuildingSkinData>& skin);
  // A skin bought; the farm manager takes the price when OnPurchaseSkin fires.
  void PurchaseBuilding(const std::shared_ptr<BuildingSkinData>& skin);
  void ShowPreview(const std::shared_ptr<BuildingSkinData>& skin);
  void RemovePreview();
  engine::Vec3 GetPointerPosition() const;

  // IClickable.
  void Select() override;
  void Deselect() override;
  void Clicked() override;
  engine::GameObject* GetGameObject() override { return gameObject(); }

  void OnDestroy() override;
  std::string Description() const override { return "FarmBuildingController"; }

 private:
  void ApplyDefaults();
  void PrepareMainModel();
  void SelectModel(const std::string& templateAddress, const std::shared_ptr<BuildingSkinData>& templateSkin);
  void InitLitter(const std::optional<std::vector<std::string>>& unlockedLitter);
  void OnClean(const std::string& identifier);
  void OpenStatusPanel();
  void ClickOnPurchased();
  void HoldPanel(Tillwright::Manager::Panel::IPanel* panel);
  bool SkinPopupOpen() const;
  void StoryPurchase();

  FarmBuildingState state_ = FarmBuildingState::NotAvailable;
  bool isActive_ = false;
  bool hasProduction_ = false;
  std::optional<std::vector<std::string>> unlockedLitter_;
  engine::Ref<engine::GameObject> panelAnchorPosition_;
  engine::Ref<FarmModelController> _previewModel;
  engine::Ref<engine::Component> _panel;  // the panel component, held as an IPanel
  engine::Subscription panelSubscription_;
  engine::SubscriptionBag litterSubscriptions_;
};

// Where a model template address builds its model (the farm scene registers them); null when
// the address is unknown.
FarmModelController* CreateModel(engine::GameObject* parent, const std::string& templateAddress);

}  // namespace Farm
