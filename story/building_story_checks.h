#pragma once
// What the farm's buildings tell the story: a building first tapped, a skin bought or chosen.
// The farm holds this link, so the farm itself needs nothing of the story.
#include <string>

#include "engine/object.h"
#include "farm/farm_building_controller.h"

namespace Tillwright::Story {

class BuildingStoryChecks : public engine::Component, public Farm::IBuildingStoryChecks {
 public:
  void CheckBuildingPurchase(const std::string& buildingID) override;
  void CheckBuildingFirstSelect(const std::string& buildingID) override;
  std::string Description() const override { return "BuildingStoryChecks"; }
};

}  // namespace Tillwright::Story
