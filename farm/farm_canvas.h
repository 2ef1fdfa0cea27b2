#pragma once
// The farm's screen canvas: shown with the farm, and the way to a building's skin popup.
#include <vector>

#include "core/game_links.h"
#include "engine/object.h"
#include "engine/single_instance.h"

namespace Farm {

class FarmBuildingController;

class FarmCanvas : public engine::Component, public Tillwright::Manager::Games::IWorldCanvas, public engine::SingleInstance<FarmCanvas> {
 public:

  void Init() override { _uiElements.clear(); }
  // Opens the skin popup of the building.
  void CreateFarmBuildingSkinSelectPanel(FarmBuildingController& building);

  void Awake() override;
  void OnDestroy() override;
  std::string Description() const override { return "FarmCanvas"; }

 private:
  std::vector<engine::Ref<engine::Component>> _uiElements;
};

}  // namespace Farm
