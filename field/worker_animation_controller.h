#pragma once
// The animated models of workers. The base turns the model to a heading; the farmer model
// switches its animators between idle and work; the stone-and-wood cutter also shows the
// tool set of the kind it works on.
#include "engine/object.h"
#include "field/field_data.h"
#include "field/field_enums.h"

namespace engine {
class Animator;
class Scene;
}  // namespace engine

namespace Field {

class BaseAnimationController : public engine::Component {
 public:
  Field::WorkerHeading WorkerHeading = Field::WorkerHeading::Left;

  // Absolute turn about the vertical axis, in degrees of the heading.
  virtual void RotateTowards(Field::WorkerHeading heading);
  virtual void Idle() {}
  virtual void Idle(FieldResourceType) {}
  virtual void Work() {}
  virtual void Work(FieldResourceType) {}
  // Removes the model.
  virtual void Remove();
  std::string Description() const override { return "BaseAnimationController"; }
};

class FarmerAnimationController : public BaseAnimationController {
 public:
  engine::Ref<engine::Animator> WorkerAnimator;
  engine::Ref<engine::Animator> ToolAnimator;

  void Idle() override { SetIdle(true); }
  void Idle(FieldResourceType) override { SetIdle(true); }
  void Work() override { SetIdle(false); }
  void Work(FieldResourceType) override { SetIdle(false); }
  std::string Description() const override { return "FarmerAnimationController"; }

 private:
  void SetIdle(bool idle);
};

class WorkerAnimationController : public BaseAnimationController {
 public:
  engine::Ref<engine::GameObject> Folder_Stone;
  engine::Ref<engine::Animator> WorkerAnimator_Stone;
  engine::Ref<engine::Animator> ToolAnimator_Stone;
  engine::Ref<engine::GameObject> Folder_Wood;
  engine::Ref<engine::Animator> WorkerAnimator_Wood;
  engine::Ref<engine::Animator> ToolAnimator_Wood;

  // Without a kind the stone set is shown.
  void Idle() override { Set(FieldResourceType::Stone, true); }
  void Idle(FieldResourceType kind) override { Set(kind, true); }
  void Work() override { Set(FieldResourceType::Stone, false); }
  void Work(FieldResourceType kind) override { Set(kind, false); }
  std::string Description() const override { return "WorkerAnimationController"; }

 private:
  void Set(FieldResourceType kind, bool idle);
};

// Builds a worker's model from its description under `parent` ("Farmer" or "Worker"
// controller, looks from the level's look table or the description).
BaseAnimationController* CreateWorkerAnimation(engine::Scene& scene, const WorkerData& data,
                                               engine::GameObject* parent);

}  // namespace Field
