#include "field/chest_controller.h"

#include "field/field_manager.h"

namespace Field {

void ChestController::Init() {
  FieldObjectController::Init();
  Health = ChestData ? ChestData->Health : 0;
  Place(GetCurrentCell());
  ChestState = Field::ChestState::Idle;
  IsActive = true;
  UpdateHealth(0);
}

void ChestController::Harvest() {
  IsActive = false;
  ChestState = Field::ChestState::Unlocked;
  if (auto* fm = Tillwright::Manager::Games::FieldManager::Instance()) fm->OnUnlock(this);
}

}  // namespace Field
