#pragma once
// A chest on the field: workable by every worker; once its health is worked off it is
// unlocked (the chest popup, opening and rewards come with the boxes).
#include <memory>

#include "field/field_data.h"
#include "field/field_object_controller.h"

namespace Field {

class ChestController : public WorkableFieldObjectController {
 public:
  std::shared_ptr<Field::ChestData> ChestData;
  Field::ChestState ChestState = Field::ChestState::Idle;

  // Health from the description, stands on its cell, takes work.
  void Init() override;
  // Unlocked instead of harvested: tells the field, which re-targets every worker.
  void Harvest() override;
  std::string Description() const override { return "ChestController"; }
};

}  // namespace Field
