/*
 * Declares the farm's enumerations and gives each one a table that pairs its values with their
 * names, by specialising Tillwright::Core::EnumNameTable. A new enumerator needs a number no other
 * value of its enumeration has used and an entry in the matching table. Existing numbers have to
 * keep their meaning, or saved records would be read as different states.
 */
#pragma once
// The enumerations the whole farm shares. Save records store them as their integer values.
#include "core/enum_names.h"
#include "field/building_skin_data.h"  // BuildingSkinState lives with the skin

namespace Farm {

// The farm manager counts only Available buildings as ready to buy, and on restore it insists on a
// loadable model and skin only for Purchased ones.
enum class FarmBuildingState { NotAvailable = 0, Available = 1, Purchased = 2 };
// A speed booster reaches only productions that are IsProducing when it is applied. A building
// without production is saved as Idle.
enum class FarmProductionState { Idle = 0, IsProducing = 1, ProductReady = 2 };
enum class LitterState { Locked = 0, Unlocked = 1, Cleaned = 2 };
enum class FarmObjectState { Inactive = 0, Interactable = 1, Unlocked = 2 };
enum class FarmBuildingType { Main = 0, Side = 1 };
enum class QuestType { MainQuest = 0, SideQuest = 1 };
// Numbering starts at 1, so a zero-initialised value matches no enumerator and has no entry in the
// name table.
enum class BuildingSkinType { Skin_01 = 1, Skin_02 = 2 };
enum class FarmParticleType { Crops = 0 };

}  // namespace Farm

// The specialisations stand outside namespace Farm because C++ accepts them only in a namespace
// that encloses the primary template.
template <>
struct Tillwright::Core::EnumNameTable<Farm::FarmBuildingState> {
  using V = Farm::FarmBuildingState;
  static constexpr const char* typeName = "FarmBuildingState";
  // The strings are written by hand, so renaming an enumerator does not change the text; authored
  // rows that use the text depend on that spelling.
  static constexpr EnumName<V> entries[] = {
      {V::NotAvailable, "NotAvailable"}, {V::Available, "Available"}, {V::Purchased, "Purchased"}};
};
template <>
struct Tillwright::Core::EnumNameTable<Farm::FarmProductionState> {
  using V = Farm::FarmProductionState;
  static constexpr const char* typeName = "FarmProductionState";
  static constexpr EnumName<V> entries[] = {
      {V::Idle, "Idle"}, {V::IsProducing, "IsProducing"}, {V::ProductReady, "ProductReady"}};
};
template <>
struct Tillwright::Core::EnumNameTable<Farm::LitterState> {
  using V = Farm::LitterState;
  static constexpr const char* typeName = "LitterState";
  static constexpr EnumName<V> entries[] = {{V::Locked, "Locked"}, {V::Unlocked, "Unlocked"}, {V::Cleaned, "Cleaned"}};
};
template <>
struct Tillwright::Core::EnumNameTable<Farm::FarmObjectState> {
  using V = Farm::FarmObjectState;
  static constexpr const char* typeName = "FarmObjectState";
  static constexpr EnumName<V> entries[] = {
      {V::Inactive, "Inactive"}, {V::Interactable, "Interactable"}, {V::Unlocked, "Unlocked"}};
};
template <>
struct Tillwright::Core::EnumNameTable<Farm::FarmBuildingType> {
  using V = Farm::FarmBuildingType;
  static constexpr const char* typeName = "FarmBuildingType";
  static constexpr EnumName<V> entries[] = {{V::Main, "Main"}, {V::Side, "Side"}};
};
template <>
struct Tillwright::Core::EnumNameTable<Farm::QuestType> {
  using V = Farm::QuestType;
  static constexpr const char* typeName = "QuestType";
  static constexpr EnumName<V> entries[] = {{V::MainQuest, "MainQuest"}, {V::SideQuest, "SideQuest"}};
};
template <>
struct Tillwright::Core::EnumNameTable<Farm::BuildingSkinType> {
  using V = Farm::BuildingSkinType;
  static constexpr const char* typeName = "BuildingSkinType";
  static constexpr EnumName<V> entries[] = {{V::Skin_01, "Skin_01"}, {V::Skin_02, "Skin_02"}};
};
template <>
struct Tillwright::Core::EnumNameTable<Farm::FarmParticleType> {
  using V = Farm::FarmParticleType;
  static constexpr const char* typeName = "FarmParticleType";
  static constexpr EnumName<V> entries[] = {{V::Crops, "Crops"}};
};
