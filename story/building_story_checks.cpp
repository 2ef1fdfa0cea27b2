/*
 * Passes the farm's two building events on to the story manager, and drops them without a word
 * while no story manager exists.
 */
#include "story/building_story_checks.h"

#include "story/story_manager.h"

namespace Tillwright::Story {

void BuildingStoryChecks::CheckBuildingPurchase(const std::string& buildingID) {
  if (auto* story = StoryManager::Instance()) story->BuildingSkinSelected(buildingID);
}

void BuildingStoryChecks::CheckBuildingFirstSelect(const std::string& buildingID) {
  if (auto* story = StoryManager::Instance()) story->BuildingFirstSelected(buildingID);
}

}  // namespace Tillwright::Story
