#pragma once
// Why a save happens and the labels of the records in the save file.
#include <string>

#include "core/enum_names.h"

namespace Tillwright::Save {

enum class SaveType { Default = 0, Quit = 1, Pause = 2 };

// A record's label in the file is the value's name.
enum class SaveLabel {
  FieldSaveData = 0,
  FeatureManagerSaveData = 1,
  TimeManagerSaveData = 2,
  MissionSaveData = 3,
  BankSaveData = 4,
  FarmSaveData = 5,
  StorySaveData = 6,
  TutorialSaveData = 7,
};

// The label text of a record.
std::string LabelOf(SaveLabel label);

}  // namespace Tillwright::Save

template <>
struct Tillwright::Core::EnumNameTable<Tillwright::Save::SaveType> {
  using E = Tillwright::Save::SaveType;
  static constexpr const char* typeName = "SaveType";
  static constexpr EnumName<E> entries[] = {
      {E::Default, "Default"}, {E::Quit, "Quit"}, {E::Pause, "Pause"}};
};

template <>
struct Tillwright::Core::EnumNameTable<Tillwright::Save::SaveLabel> {
  using E = Tillwright::Save::SaveLabel;
  static constexpr const char* typeName = "SaveLabel";
  static constexpr EnumName<E> entries[] = {
      {E::FieldSaveData, "FieldSaveData"},
      {E::FeatureManagerSaveData, "FeatureManagerSaveData"},
      {E::TimeManagerSaveData, "TimeManagerSaveData"},
      {E::MissionSaveData, "MissionSaveData"},
      {E::BankSaveData, "BankSaveData"},
      {E::FarmSaveData, "FarmSaveData"},
      {E::StorySaveData, "StorySaveData"},
      {E::TutorialSaveData, "TutorialSaveData"},
  };
};

inline std::string Tillwright::Save::LabelOf(SaveLabel label) {
  return Tillwright::Core::EnumToString(label);
}
