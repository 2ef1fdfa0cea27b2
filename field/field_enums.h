/*
 * Defines the field's enumerations and, for each, a table that pairs its values with their names.
 * Content descriptions are read through these tables, so a value without an entry can't be used
 * there. The numbers are written out because saves depend on them: give a new value an unused
 * number, leave the existing ones alone, and add its table entry in the same change.
 */
#pragma once
// The field's enumerations. Save records store them as their integer values.
#include "core/enum_names.h"

namespace Field {

enum class AddonState { Locked = 0, Unlocked = 1, Running = 2, Maxed = 3 };
enum class AddonType { Center = 0, Left = 1, Right = 2 };
enum class BoxType { Normal = 0 };
enum class ChestState { Idle = 0, Unlocked = 1, Opened = 2 };
enum class ChestType { Normal = 0, Rare = 1, Epic = 2 };
// Descriptions may use the name or the number: "Stone" and 4 mean the same.
enum class FieldResourceType { Crop = 0, Tomato = 1, SunFlower = 2, Coin = 3, Stone = 4, Wood = 5 };
// The worker's turn about the vertical axis, in degrees.
enum class WorkerHeading { Left = 0, Up = 90, Right = 180, Down = 270 };
enum class WorkerSkin { Male = 0 };
enum class WorkerType { Worker = 0, Farmer = 1 };
enum class FieldPanelType { Resource = 0, Chest = 1, Worker = 2 };
enum class Direction { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3 };

}  // namespace Field

// Used outside namespace Field because a specialization must be declared in a namespace that
// encloses its template. #E also gives the type name in error messages, as in "is not a BoxType".
#define TW_FIELD_ENUM_TABLE(E, ...)                                     \
  template <>                                                           \
  struct Tillwright::Core::EnumNameTable<Field::E> {                    \
    using V = Field::E;                                                 \
    static constexpr const char* typeName = #E;                         \
    static constexpr EnumName<V> entries[] = {__VA_ARGS__};             \
  };

// The preprocessor splits the entries at the commas inside their braces, and __VA_ARGS__ puts them
// back together with those commas.
TW_FIELD_ENUM_TABLE(AddonState, {V::Locked, "Locked"}, {V::Unlocked, "Unlocked"},
                    {V::Running, "Running"}, {V::Maxed, "Maxed"})
TW_FIELD_ENUM_TABLE(AddonType, {V::Center, "Center"}, {V::Left, "Left"}, {V::Right, "Right"})
TW_FIELD_ENUM_TABLE(BoxType, {V::Normal, "Normal"})
TW_FIELD_ENUM_TABLE(ChestState, {V::Idle, "Idle"}, {V::Unlocked, "Unlocked"}, {V::Opened, "Opened"})
TW_FIELD_ENUM_TABLE(ChestType, {V::Normal, "Normal"}, {V::Rare, "Rare"}, {V::Epic, "Epic"})
TW_FIELD_ENUM_TABLE(FieldResourceType, {V::Crop, "Crop"}, {V::Tomato, "Tomato"},
                    {V::SunFlower, "SunFlower"}, {V::Coin, "Coin"}, {V::Stone, "Stone"},
                    {V::Wood, "Wood"})
TW_FIELD_ENUM_TABLE(WorkerHeading, {V::Left, "Left"}, {V::Up, "Up"}, {V::Right, "Right"},
                    {V::Down, "Down"})
TW_FIELD_ENUM_TABLE(WorkerSkin, {V::Male, "Male"})
TW_FIELD_ENUM_TABLE(WorkerType, {V::Worker, "Worker"}, {V::Farmer, "Farmer"})
TW_FIELD_ENUM_TABLE(FieldPanelType, {V::Resource, "Resource"}, {V::Chest, "Chest"},
                    {V::Worker, "Worker"})
TW_FIELD_ENUM_TABLE(Direction, {V::UP, "UP"}, {V::DOWN, "DOWN"}, {V::LEFT, "LEFT"},
                    {V::RIGHT, "RIGHT"})

#undef TW_FIELD_ENUM_TABLE
