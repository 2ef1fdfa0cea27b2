/*
 * Seats a field object in a slot: reparents it, moves it to the slot's position and marks the slot
 * taken.
 */
#include "field/grid_position.h"

#include "field/field_object_controller.h"

namespace Field {

void PositionSlotController::Add(FieldObjectController* fieldObject) {
  if (!fieldObject) return;
  fieldObject->gameObject()->SetParent(gameObject(), true);
  fieldObject->transform().SetPosition(transform().position());
  FieldObject = fieldObject;
  IsFree = false;
}

}  // namespace Field
