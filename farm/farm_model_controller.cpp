/*
 * Puts a building's model in the building's place, shows its parts and looks up its production.
 */
#include "farm/farm_model_controller.h"

#include "engine/scene.h"
#include "farm/farm_building_controller.h"
#include "farm/farm_production_controller.h"

namespace Farm {

void FarmModelController::Init(FarmBuildingController& building) {
  transform().SetPosition(building.transform().position());
  // Only x is read, so BaseScale() stands for the whole model when its scale is uniform.
  _baseScale = transform().localScale().x;
  if (auto* f = Folder.Get()) f->SetActive(true);
}

FarmProductionController* FarmModelController::GetFarmProduction() const {
  return gameObject()->GetComponent<FarmProductionController>();
}

void FarmModelController::Remove() { gameObject()->scene()->Destroy(gameObject()); }

}  // namespace Farm
