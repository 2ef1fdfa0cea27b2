#pragma once
// The skin popup of a building: every skin it offers, bought ones to choose, the others to buy.
// Buying the first skin buys the building.
#include <memory>
#include <string>

#include "engine/object.h"
#include "ui/base_popup.h"

namespace engine {
class Assets;
class Scene;
class GameObject;
}  // namespace engine

namespace Farm {

class BuildingSkinData;
class FarmBuildingController;

inline constexpr const char* kSkinSelectPopup = "SkinSelectPopup";

class SkinSelectPopupData : public Tillwright::Manager::Popup::IPopupData {
 public:
  engine::Ref<Farm::FarmBuildingController> FarmBuildingController;
};

class SkinSelectPopup : public Tillwright::Manager::Popup::BasePopup {
 public:
  engine::Ref<engine::GameObject> TileParent;  // where the skin tiles go

  void Open(std::shared_ptr<Tillwright::Manager::Popup::IPopupData> popupData) override;
  // Buys an unlocked skin the player can pay, or chooses an owned one; then closes.
  bool OnSkinClick(const std::shared_ptr<BuildingSkinData>& skin);
  FarmBuildingController* Building() const { return _building.Get(); }
  std::string Description() const override { return "SkinSelectPopup"; }

 private:
  void BuildTiles();
  engine::Ref<FarmBuildingController> _building;
};

void RegisterSkinSelectPopup(engine::Scene& scene, engine::Assets& assets);

}  // namespace Farm
