#pragma once
// What the HUD shows of a field level: its number, its difficulty and the goal to reach. A
// level's description is one (field/field_data.h), so the field hands it to the HUD as it is.
#include <string>

#include "core/currency.h"

namespace BankSpace {

struct LevelGoal {
  int LevelID = 0;  // zero-based; shown as LevelID + 1
  CurrencyAmount TargetResource{CurrencyType::FieldGoal, 0};
  // The icon of the resource that makes most of the goal (set with TargetResource at start).
  std::string TargetResourceIcon;
  std::string LevelDifficulty;
};

}  // namespace BankSpace
