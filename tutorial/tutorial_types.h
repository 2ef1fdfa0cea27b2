#pragma once
// The tutorial's enumerations. Content names them by their names; the debug snapshot too.
#include "core/enum_names.h"

namespace Tillwright::Tutorial {

// Where the speech bubble stands on the screen.
enum class SpeechBubblePosition { Top = 0, Middle = 1, Down = 2 };

// What finishes the step of a step trigger.
enum class TutorialStepTriggerType {
  All = 0,             // any of Harvest, AddWorker, ObjectInit, UnlockChest, OpenChest, SelectClickableObject
  Harvest = 1,
  AddWorker = 2,
  ObjectInit = 3,
  ObjectDestroyed = 4,  // the trigger itself is destroyed with its object
  UnlockChest = 5,
  OpenChest = 6,
  SelectClickableObject = 7,
  ButtonClick = 8,
};

// How a step blocker makes its object unusable.
enum class TutorialStepBlockType { BoxCollider = 0, Cell = 1 };

}  // namespace Tillwright::Tutorial

template <>
struct Tillwright::Core::EnumNameTable<Tillwright::Tutorial::SpeechBubblePosition> {
  using E = Tillwright::Tutorial::SpeechBubblePosition;
  static constexpr const char* typeName = "SpeechBubblePosition";
  static constexpr EnumName<E> entries[] = {{E::Top, "Top"}, {E::Middle, "Middle"}, {E::Down, "Down"}};
};

template <>
struct Tillwright::Core::EnumNameTable<Tillwright::Tutorial::TutorialStepTriggerType> {
  using E = Tillwright::Tutorial::TutorialStepTriggerType;
  static constexpr const char* typeName = "TutorialStepTriggerType";
  static constexpr EnumName<E> entries[] = {
      {E::All, "All"},
      {E::Harvest, "Harvest"},
      {E::AddWorker, "AddWorker"},
      {E::ObjectInit, "ObjectInit"},
      {E::ObjectDestroyed, "ObjectDestroyed"},
      {E::UnlockChest, "UnlockChest"},
      {E::OpenChest, "OpenChest"},
      {E::SelectClickableObject, "SelectClickableObject"},
      {E::ButtonClick, "ButtonClick"},
  };
};

template <>
struct Tillwright::Core::EnumNameTable<Tillwright::Tutorial::TutorialStepBlockType> {
  using E = Tillwright::Tutorial::TutorialStepBlockType;
  static constexpr const char* typeName = "TutorialStepBlockType";
  static constexpr EnumName<E> entries[] = {{E::BoxCollider, "BoxCollider"}, {E::Cell, "Cell"}};
};
