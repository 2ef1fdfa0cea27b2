#pragma once
// One farm building skin. The field's droppable tokens name one; the farm owns the rest of its
// life (buying, choosing, saving its state).
#include <string>

#include "core/currency.h"
#include "core/enum_names.h"

namespace Farm {

enum class BuildingSkinState { Locked = 0, Unlocked = 1, Purchased = 2 };

class BuildingSkinData {
 public:
  std::string Addressable;  // the address this very asset is loaded under
  std::string BuildingName;  // BuildingID of the building the skin belongs to
  std::string SkinName;     // shown as it is
  std::string modelPrefab;  // template address of the building model in this skin
  std::string UIImage_Unlocked;  // sprite names
  std::string UIImage_Locked;
  BankSpace::CurrencyAmount UnlockCost;
  BuildingSkinState State = BuildingSkinState::Locked;
  // Carried by a field token: the farm's start leaves it locked until the token is collected.
  bool FoundOnField = false;

  void Unlock() { State = BuildingSkinState::Unlocked; }
  void Purchase() { State = BuildingSkinState::Purchased; }
};

}  // namespace Farm

template <>
struct Tillwright::Core::EnumNameTable<Farm::BuildingSkinState> {
  using V = Farm::BuildingSkinState;
  static constexpr const char* typeName = "BuildingSkinState";
  static constexpr EnumName<V> entries[] = {
      {V::Locked, "Locked"}, {V::Unlocked, "Unlocked"}, {V::Purchased, "Purchased"}};
};
