#pragma once
// Small field components without logic of their own, and the rotator.
#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace Field {

class CellController;

// Marks the field's root object.
class FieldController : public engine::Component {
 public:
  std::string Description() const override { return "FieldController"; }
};

// Marks a cell where the box generator may put a box.
class FieldSpawnPositionController : public engine::Component {
 public:
  engine::Ref<CellController> Cell;
  std::string Description() const override { return "FieldSpawnPositionController"; }
};

// Holds the growing animation of a plant.
class GrowableController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> GrowableAnimation;
  std::string Description() const override { return "GrowableController"; }
};

class FieldCollectableController : public engine::Component {
 public:
  void Start() override {}
  void Spawn() {}
  void Collect() {}
  std::string Description() const override { return "FieldCollectableController"; }
};

// Turns its object every frame by Rotation degrees per second (Euler angles).
class FieldRotationController : public engine::Component {
 public:
  engine::Vec3 Rotation{};
  void Update(float dt) override {
    transform().SetLocalEulerAngles(transform().localEulerAngles() + Rotation * dt);
  }
  std::string Description() const override { return "FieldRotationController"; }
};

class Node : public engine::Component {
 public:
  std::string NodeID;
  std::string Description() const override { return "Node"; }
};

// Knows every node of the scene from its creation on.
class NodeController : public engine::Component {
 public:
  void Awake() override;
  // The first node with that ID, or none.
  Node* GetNode(const std::string& nodeID) const;
  std::string Description() const override { return "NodeController"; }

 private:
  std::vector<engine::Ref<Node>> nodes_;
};

}  // namespace Field
