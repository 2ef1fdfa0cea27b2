/*
 * The popup owns the selection and the layout, while the tiles draw what they are given and report
 * taps. A mission tile keeps its mission and raises OnSelect; the popup subscribes when it opens
 * and answers by rebuilding the item tiles for that mission. Widgets are held as engine::Ref and
 * tested before they are drawn to, so one that is not wired is skipped. RegisterMissionPopup has
 * to run before the popup and its tiles can be instantiated by name.
 */
#pragma once
// The missions popup the board opens: one tile per mission on the board, the goods the
// selected mission asks for against what the player holds, and the ship button, which takes the
// goods and pays the reward with flying coins.
#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/object.h"
#include "ui/base_popup.h"

namespace engine {
class Assets;
class Button;
class Image;
class RectTransform;
class Scene;
class Text;
}  // namespace engine

namespace Tillwright::MissionSystem {

class Mission;
class MissionItem;

inline constexpr const char* kMissionTileTemplate = "MissionTile";
inline constexpr const char* kMissionItemTileTemplate = "MissionItemTile";

class MissionTileComponent : public engine::Component {
 public:
  engine::Ref<engine::GameObject> SelectFolder;
  // Alternatives for the mission's state: ShowOnly keeps at most one of them active.
  engine::Ref<engine::GameObject> InProgressFolder, FinishedFolder, CollectedFolder;
  engine::Ref<engine::Image> InProgress_BarFill;
  engine::Ref<engine::Text> InProgress_RewardText, Finished_RewardText;

  // Raised by OnSelectClick with the tile itself; Select and Deselect do not raise it.
  engine::Event<MissionTileComponent*> OnSelect;

  // Null until Init has been given a mission.
  std::shared_ptr<MissionSystem::Mission> GetMission() const { return mission_; }

  // Hides the three state folders.
  void Awake() override;
  void Init(std::shared_ptr<MissionSystem::Mission> mission);
  void Select();
  void Deselect();
  bool IsSelected() const;
  // Shows the tile as shipped.
  void Collect();
  void OnSelectClick();
  std::string Description() const override { return "MissionTileComponent"; }

 private:
  void ShowOnly(engine::GameObject* folder);
  // Shared ownership, so the tile can still show a mission that has left the board.
  std::shared_ptr<MissionSystem::Mission> mission_;
};

class MissionItemTileComponent : public engine::Component {
 public:
  engine::Ref<engine::Image> Icon;
  engine::Ref<engine::Text> AmountText;

  void Init(const MissionItem& item);
  std::string Description() const override { return "MissionItemTileComponent"; }
};

class MissionPopup : public Manager::Popup::BasePopup {
 public:
  // Passed to Scene::Instantiate by Open, so it must name a registered template whose root carries
  // a MissionTileComponent.
  std::string TilePrefab = kMissionTileTemplate;
  engine::Ref<engine::GameObject> MissionsGridLayout;
  std::string MissionItemPrefab = kMissionItemTileTemplate;
  engine::Ref<engine::GameObject> MissionItemGridLayout;
  engine::Ref<engine::GameObject> RewardParent;
  engine::Ref<engine::GameObject> RewardContentFolder;
  engine::Ref<engine::Text> RewardText;
  engine::Ref<engine::Button> ShipButton;
  engine::Ref<engine::RectTransform> CoinSpawnPosition;

  void Open(std::shared_ptr<Manager::Popup::IPopupData> popupData) override;
  void CollectClick();

  const std::vector<engine::Ref<MissionTileComponent>>& MissionTiles() const { return _missionTiles; }
  const std::vector<engine::Ref<MissionItemTileComponent>>& MissionItemTiles() const { return _missionItemsTiles; }
  MissionTileComponent* SelectedTile() const { return _selectedTile.Get(); }

  void OnDestroy() override;
  std::string Description() const override { return "MissionPopup"; }

 private:
  void SelectTile(MissionTileComponent* tile);
  void UpdateRewardPanel();

  // The manager's own list, not owned here; set again by each Open and null when there is no
  // manager.
  std::vector<std::shared_ptr<MissionSystem::Mission>>* _missions = nullptr;
  std::vector<engine::Ref<MissionTileComponent>> _missionTiles;
  std::vector<engine::Ref<MissionItemTileComponent>> _missionItemsTiles;
  std::vector<engine::Subscription> tileSubscriptions_;
  // Empty when nothing is selected, in which case the reward panel stays hidden and CollectClick
  // returns without effect.
  engine::Ref<MissionTileComponent> _selectedTile;
};

// "MissionPopup" and its two tile templates.
void RegisterMissionPopup(engine::Scene& scene, engine::Assets& assets);

}  // namespace Tillwright::MissionSystem
