#pragma once
// The skin popup of a building: one tile per skin it offers. A tap on a tile picks the skin
// and shows it on the building itself; the picked tile then offers to buy it (the first skin
// buys the building) or, when owned, to choose it.
#include <map>
#include <memory>
#include <string>

#include "engine/event.h"
#include "engine/object.h"
#include "ui/base_popup.h"

namespace engine {
class Assets;
class Button;
class Image;
class Scene;
class GameObject;
class Text;
}  // namespace engine

namespace Farm {

class BuildingSkinData;
class FarmBuildingController;
class SkinSelectPopup;

inline constexpr const char* kSkinSelectPopup = "SkinSelectPopup";
inline constexpr const char* kSkinSelectTile = "SkinSelectTile";

class SkinSelectPopupData : public Tillwright::Manager::Popup::IPopupData {
 public:
  engine::Ref<Farm::FarmBuildingController> FarmBuildingController;
};

// One skin's tile. Six faces, one shown at a time; the two buttons only on the picked tile.
class FarmBuildingSkinSelectTile : public engine::Component {
 public:
  engine::Ref<engine::Image> SkinIcon;
  engine::Ref<engine::GameObject> CurrentSkin_Folder;
  engine::Ref<engine::Text> CurrentSkin_SkinNameText;
  engine::Ref<engine::GameObject> SelectOwned_Folder;
  engine::Ref<engine::Text> SelectOwned_Folder_SkinNameText;
  engine::Ref<engine::GameObject> Select_Button;
  engine::Ref<engine::GameObject> SelectNotOwned_Folder;
  engine::Ref<engine::Text> SelectNotOwned_SkinNameText;
  engine::Ref<engine::Text> SelectNotOwned_SkinCostText;
  engine::Ref<engine::Image> SelectNotOwned_SelectedFrame;
  engine::Ref<engine::Button> Purchase_Button;
  engine::Ref<engine::GameObject> UnlockUnsel_Folder;
  engine::Ref<engine::Text> UnlockUnsel_SkinNameText;
  engine::Ref<engine::Text> UnlockUnsel_SkinCostText;
  engine::Ref<engine::GameObject> LockUnsel_Folder;
  engine::Ref<engine::Text> LockUnsel_SkinNameText;
  engine::Ref<engine::Text> LockUnsel_Condition;
  engine::Ref<engine::GameObject> OwnedUnsel_Folder;
  engine::Ref<engine::Text> OwnedUnsel_SkinNameText;

  void Init(const std::shared_ptr<BuildingSkinData>& skin, SkinSelectPopup* popup);
  void SetAsCurrentSkin();
  void Highlight();
  void Select();
  void Deselect();
  void SelectClick();
  void SelectSkinClick();
  void PurchaseClick();

  const std::shared_ptr<BuildingSkinData>& Skin() const { return _skinData; }
  std::string Description() const override { return "FarmBuildingSkinSelectTile"; }

 private:
  void ShowFace(engine::GameObject* face);
  void ShowButtons(bool select, bool purchase);
  std::shared_ptr<BuildingSkinData> _skinData;
  engine::Ref<SkinSelectPopup> _popup;
};

class SkinSelectPopup : public Tillwright::Manager::Popup::BasePopup {
 public:
  engine::Ref<engine::GameObject> tileParent;
  engine::Ref<engine::GameObject> folder;  // the popup's content
  std::string tilePrefab = kSkinSelectTile;

  void Open(std::shared_ptr<Tillwright::Manager::Popup::IPopupData> popupData) override;
  void Close() override;
  // A locked skin is ignored. Else the tile is picked and its skin shown on the building.
  void SelectTile(const std::shared_ptr<BuildingSkinData>& skin);
  // An owned skin becomes the building's, without payment; then the popup closes.
  void SelectSkin(const std::shared_ptr<BuildingSkinData>& skin);
  // Buys the skin (the farm manager takes the price); then the popup closes.
  void PurchaseSkin(const std::shared_ptr<BuildingSkinData>& skin);

  FarmBuildingController* Building() const { return _building.Get(); }
  const std::map<std::string, engine::Ref<FarmBuildingSkinSelectTile>>& Tiles() const { return Tiles_; }
  const std::shared_ptr<BuildingSkinData>& SelectedSkin() const { return _selectedSkinData; }
  std::string Description() const override { return "SkinSelectPopup"; }

 private:
  engine::Routine Listen();
  void RefreshTiles();
  FarmBuildingSkinSelectTile* TileOf(const std::shared_ptr<BuildingSkinData>& skin) const;
  FarmBuildingSkinSelectTile* CurrentTile() const;
  std::map<std::string, engine::Ref<FarmBuildingSkinSelectTile>> Tiles_;
  std::shared_ptr<BuildingSkinData> _selectedSkinData;
  engine::Ref<FarmBuildingController> _building;
  engine::SubscriptionBag subscriptions_;
};

void RegisterSkinSelectPopup(engine::Scene& scene, engine::Assets& assets);

}  // namespace Farm
