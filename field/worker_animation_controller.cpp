/*
 * Builds worker models and switches their animators between idle and work through an "Idle" flag.
 * CreateWorkerAnimation picks the controller from the worker's description, creates the model
 * objects and hands their animators to it, after which callers can drive either kind through the
 * base interface. The stone-and-wood controller holds two complete models and shows one at a time.
 */
#include "field/worker_animation_controller.h"

#include "engine/animation.h"
#include "engine/model.h"
#include "engine/scene.h"
#include "field/field_looks.h"

namespace Field {

void BaseAnimationController::RotateTowards(Field::WorkerHeading heading) {
  WorkerHeading = heading;
  // The heading's enum value is itself the angle, so a new heading must be numbered in degrees.
  // The stored WorkerHeading lets a merged worker take over the direction of the one it replaces.
  transform().SetLocalEulerAngles({0, static_cast<float>(static_cast<int>(heading)), 0});
}

void BaseAnimationController::Remove() { gameObject()->scene()->Destroy(gameObject()); }

void FarmerAnimationController::SetIdle(bool idle) {
  engine::Animator* worker = WorkerAnimator.Get();
  // Without a worker animator nothing changes, the tool included; a missing tool alone is
  // tolerated.
  if (!worker) return;
  worker->SetBool("Idle", idle);
  if (engine::Animator* tool = ToolAnimator.Get()) tool->SetBool("Idle", idle);
}

void WorkerAnimationController::Set(FieldResourceType kind, bool idle) {
  bool wood = kind == FieldResourceType::Wood;
  // A kind other than stone or wood leaves the shown set and its flags as they are.
  if (!wood && kind != FieldResourceType::Stone) return;
  if (auto* f = Folder_Wood.Get()) f->SetActive(wood);
  if (auto* f = Folder_Stone.Get()) f->SetActive(!wood);
  // Only the set being shown gets the flag. After Set(Wood, false), a plain Idle() becomes
  // Set(Stone, true): the stone set appears idle, while the hidden wood animators keep Idle false
  // until the next call for Wood.
  engine::Animator* animators[2] = {wood ? WorkerAnimator_Wood.Get() : WorkerAnimator_Stone.Get(),
                                    wood ? ToolAnimator_Wood.Get() : ToolAnimator_Stone.Get()};
  for (engine::Animator* a : animators)
    if (a) a->SetBool("Idle", idle);
}

namespace {
// A model part with its look and an animator, plus a tool child with its own animator.
engine::GameObject* ModelWithTool(engine::Scene& scene, const std::string& name, const std::string& look,
                                  engine::GameObject* parent, engine::Animator** body, engine::Animator** tool) {
  engine::GameObject* go = scene.CreateObject(name, parent);
  go->AddComponent<engine::Model>()->look = look;
  *body = go->AddComponent<engine::Animator>();
  (*body)->SetBool("Idle", true);
  engine::GameObject* toolObject = scene.CreateObject("Tool", go);
  *tool = toolObject->AddComponent<engine::Animator>();
  (*tool)->SetBool("Idle", true);
  return go;
}
}  // namespace

BaseAnimationController* CreateWorkerAnimation(engine::Scene& scene, const WorkerData& data,
                                               engine::GameObject* parent) {
  const WorkerAnimationTemplate& t = data.WorkerAnimation;
  std::string look = LookFor(data.Addressable, t.Look.empty() ? std::string(kDefaultWorkerLook) : t.Look);
  if (t.Controller == "Worker") {
    engine::GameObject* root = scene.CreateObject("WorkerAnimation", parent);
    // ModelWithTool fills these pointers before it returns, so they need no starting value.
    engine::Animator *stoneBody, *stoneTool, *woodBody, *woodTool;
    engine::GameObject* stone = ModelWithTool(scene, "Folder_Stone", t.LookStone.empty() ? look : t.LookStone, root, &stoneBody, &stoneTool);
    engine::GameObject* wood = ModelWithTool(scene, "Folder_Wood", t.LookWood.empty() ? look : t.LookWood, root, &woodBody, &woodTool);
    // Stone stays visible at first, which matches Idle() and Work() without a kind.
    wood->SetActive(false);
    auto* c = root->AddComponent<WorkerAnimationController>();
    c->Folder_Stone = stone;
    c->WorkerAnimator_Stone = stoneBody;
    c->ToolAnimator_Stone = stoneTool;
    c->Folder_Wood = wood;
    c->WorkerAnimator_Wood = woodBody;
    c->ToolAnimator_Wood = woodTool;
    return c;
  }
  // Any controller name other than "Worker" ends up here and gets the farmer model.
  engine::Animator *body, *tool;
  engine::GameObject* root = ModelWithTool(scene, "WorkerAnimation", look, parent, &body, &tool);
  auto* c = root->AddComponent<FarmerAnimationController>();
  c->WorkerAnimator = body;
  c->ToolAnimator = tool;
  return c;
}

}  // namespace Field
