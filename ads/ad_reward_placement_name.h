/*
 * Turns a rewarded-video placement into the text that panels and popups send with a show request
 * and compare with the placement of incoming events.
 */
#pragma once
// The placements rewarded videos are shown under; the text sent to the mediation service is
// the value's name.
#include <string>

#include "core/enum_names.h"

namespace Tillwright::AdRewards {

enum class AdRewardPlacementName {
  FieldOpenChestPopUp = 0,
  RemoveLitter = 1,
  SpeedUpProduction = 2,
  SpawnBox = 3,
};

std::string PlacementText(AdRewardPlacementName placement);

}  // namespace Tillwright::AdRewards

// Changing a text here changes both the request and the comparison: SpawnBox travels as
// "SpawnBox".
template <>
struct Tillwright::Core::EnumNameTable<Tillwright::AdRewards::AdRewardPlacementName> {
  using E = Tillwright::AdRewards::AdRewardPlacementName;
  static constexpr const char* typeName = "AdRewardPlacementName";
  static constexpr EnumName<E> entries[] = {{E::FieldOpenChestPopUp, "FieldOpenChestPopUp"},
                                            {E::RemoveLitter, "RemoveLitter"},
                                            {E::SpeedUpProduction, "SpeedUpProduction"},
                                            {E::SpawnBox, "SpawnBox"}};
};

// Defined below the table because the specialization must be declared before EnumToString is first
// used with this enum.
inline std::string Tillwright::AdRewards::PlacementText(AdRewardPlacementName placement) {
  return Tillwright::Core::EnumToString(placement);
}
