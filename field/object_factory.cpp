/*
 * Builds field objects from scene templates and returns the controller component on each new
 * object. The free Create functions go through the factory instance when there is one, so that its
 * template addresses apply, and fall back to the default addresses otherwise. Both ways end in
 * InstantiateAs, which registers the default templates on first need. RegisterFieldTemplates
 * supplies the builders: each starts from the same skeleton and adds its own components.
 */
#include "field/object_factory.h"

#include "engine/model.h"
#include "engine/physics.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "field/addon_controller.h"
#include "field/box_controller.h"
#include "field/drag_drop.h"
#include "field/droppable_controller.h"
#include "field/field_collect_resource_controller.h"
#include "field/resource_collect_spawner.h"
#include "field/worker_controller.h"

namespace Field {

namespace {
// Gives null without a runtime, when the scene creates nothing for the address, or when the new
// object has no T on its root, so callers have to check the result.
template <typename T>
T* InstantiateAs(const std::string& address) {
  auto* rt = engine::Runtime::CurrentOrNull();
  if (!rt) return nullptr;
  engine::Scene& scene = rt->GetScene();
  // Only the four default addresses trigger the registration. A factory set to another address
  // needs that template registered beforehand, since RegisterFieldTemplates would not add it.
  if (!scene.HasTemplate(address) && (address == kWorkerTemplate || address == kFieldResourceTemplate ||
                                      address == kBoxTemplate || address == kFieldDroppableTemplate))
    RegisterFieldTemplates(scene);
  engine::GameObject* go = scene.Instantiate(address, nullptr);
  return go ? go->GetComponent<T>() : nullptr;
}

// A field object's skeleton: the model folder, the panel anchor and a collider for taps and
// drags, low enough that the object in front doesn't cover the one behind it.
engine::GameObject* Skeleton(engine::Scene& scene, const char* name, engine::GameObject* parent, engine::Vec3 collider) {
  engine::GameObject* go = scene.CreateObject(name, parent);
  // The name matters: the box and droppable builders find this child as "Folder" to put their
  // model on it.
  scene.CreateObject("Folder", go);
  scene.CreateObject("PanelPosition", go)->transform().SetLocalPosition({0, 1.1f, 0});
  auto* box = go->AddComponent<engine::BoxCollider>();
  box->size = collider;
  // Half the height as centre stands the collider on the object's origin: a height of 0.55 gives a
  // centre at 0.275 and a box from 0 to 0.55.
  box->center = {0, collider.y * 0.5f, 0};
  return go;
}
}  // namespace

void ObjectFactory::Awake() {
  if (!ClaimInstance()) return;
}

void ObjectFactory::OnDestroy() {
  ReleaseInstance();
}

WorkerController* ObjectFactory::CreateWorker(const std::shared_ptr<WorkerData>&) {
  return InstantiateAs<WorkerController>(WorkerPrefab);
}

FieldCollectResourceController* ObjectFactory::CreateFieldResource() {
  return InstantiateAs<FieldCollectResourceController>(FieldResourcePrefab);
}

BoxController* ObjectFactory::CreateBox() { return InstantiateAs<BoxController>(BoxPrefab); }

FieldDroppableController* ObjectFactory::CreateFieldDroppable() {
  return InstantiateAs<FieldDroppableController>(FieldDroppablePrefab);
}

FieldObjectController* ObjectFactory::CreateFieldObject(const std::shared_ptr<FieldObjectData>& data) {
  // Casting an empty pointer gives an empty one, so missing data takes the same way out as data of
  // another kind.
  auto worker = std::dynamic_pointer_cast<WorkerData>(data);
  return worker ? CreateWorker(worker) : nullptr;
}

WorkerController* CreateWorkerObject(const std::shared_ptr<WorkerData>& d) {
  if (auto* f = ObjectFactory::Instance()) return f->CreateWorker(d);
  return InstantiateAs<WorkerController>(kWorkerTemplate);
}

FieldCollectResourceController* CreateFieldResourceObject() {
  if (auto* f = ObjectFactory::Instance()) return f->CreateFieldResource();
  return InstantiateAs<FieldCollectResourceController>(kFieldResourceTemplate);
}

BoxController* CreateBoxObject() {
  if (auto* f = ObjectFactory::Instance()) return f->CreateBox();
  return InstantiateAs<BoxController>(kBoxTemplate);
}

FieldDroppableController* CreateFieldDroppableObject() {
  if (auto* f = ObjectFactory::Instance()) return f->CreateFieldDroppable();
  return InstantiateAs<FieldDroppableController>(kFieldDroppableTemplate);
}

void RegisterFieldTemplates(engine::Scene& scene) {
  scene.RegisterTemplate(kWorkerTemplate, [](engine::Scene& s, engine::GameObject* parent) {
    engine::GameObject* go = Skeleton(s, "Worker", parent, {0.7f, 0.55f, 0.7f});
    go->AddComponent<WorkerController>();
    // Of the four templates only the worker gets DragDrop.
    go->AddComponent<DragDrop>();
    return go;
  });
  scene.RegisterTemplate(kFieldResourceTemplate, [](engine::Scene& s, engine::GameObject* parent) {
    engine::GameObject* go = Skeleton(s, "FieldResource", parent, {0.7f, 0.55f, 0.7f});
    go->AddComponent<FieldCollectResourceController>();
    return go;
  });
  scene.RegisterTemplate(kBoxTemplate, [](engine::Scene& s, engine::GameObject* parent) {
    engine::GameObject* go = Skeleton(s, "Box", parent, {0.8f, 0.8f, 0.8f});
    go->Find("Folder")->AddComponent<engine::Model>()->look = "box";
    go->AddComponent<BoxController>();
    return go;
  });
  scene.RegisterTemplate(kFieldDroppableTemplate, [](engine::Scene& s, engine::GameObject* parent) {
    engine::GameObject* go = Skeleton(s, "FieldDroppable", parent, {0.7f, 0.7f, 0.7f});
    go->Find("Folder")->AddComponent<engine::Model>()->look = "droppable";
    go->AddComponent<FieldDroppableController>();
    return go;
  });
  // These come along with every call, also with the late one from InstantiateAs, so the call has
  // to bear repetition.
  General::RegisterResourceCollectTemplate(scene);
  RegisterAddonLevelObjectKind();
  RegisterDroppableLevelObjectKind();
}

}  // namespace Field
