#pragma once
// One square of a level's grid. It holds at most one field object and shows the markers of a
// drag.
#include "engine/math.h"
#include "engine/object.h"

namespace Field {

class FieldObjectController;

class CellController : public engine::Component {
 public:
  int X = 0;  // Y + 1 is the "up" neighbour, X - 1 the "left" one
  int Y = 0;
  bool IsFree = true;      // exactly when FieldObject is none
  bool IsBlocked = false;  // a tutorial step forbids dropping here
  engine::Ref<FieldObjectController> FieldObject;
  // Markers shown during a drag: the children of these names.
  engine::Ref<engine::GameObject> Default;
  engine::Ref<engine::GameObject> FreePosition;
  engine::Ref<engine::GameObject> Merge;
  engine::Ref<engine::GameObject> Workable;

  void Awake() override;
  void Place(FieldObjectController* o);
  void Clear();
  // Hides all four markers, Default included.
  void ShowDefault();
  void ShowFreePosition();
  void ShowMerge();
  void ShowWorkable();
  engine::Vec2 GetGridPosition() const { return {static_cast<float>(X), static_cast<float>(Y)}; }

  // The marker on show ("" for none): "FreePosition", "Merge", "Workable" or "Default".
  const char* ShownMarker() const;
  std::string Description() const override { return "CellController"; }

 private:
  void ShowOnly(engine::GameObject* marker);
};

}  // namespace Field
