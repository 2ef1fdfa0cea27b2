#pragma once
// Small position types: a cell's coordinates, a slot number, and a slot that holds one field
// object.
#include "engine/object.h"

namespace Field {

class FieldObjectController;

class GamePosition {
 public:
  virtual ~GamePosition() = default;
};

class GridPosition : public GamePosition {
 public:
  GridPosition(int x, int y) : X(x), Y(y) {}
  int X = 0;
  int Y = 0;
};

class SlotPosition : public GamePosition {
 public:
  explicit SlotPosition(int position = 0) : Position(position) {}
  int Position = 0;
};

class PositionSlotController : public engine::Component {
 public:
  bool IsFree = true;
  engine::Ref<FieldObjectController> FieldObject;

  // Takes the object under the slot, at the slot's place.
  void Add(FieldObjectController* fieldObject);
  FieldObjectController* Get() const { return FieldObject.Get(); }
  void Clear() {
    FieldObject = nullptr;
    IsFree = true;
  }
  std::string Description() const override { return "PositionSlotController"; }
};

}  // namespace Field
