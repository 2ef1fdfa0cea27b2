#pragma once
// Creates the field objects that appear at run time from their templates: workers (boxes,
// merges) and collectables (harvests). New objects start at the template's place without a
// parent; their own initialisation moves them under the field objects folder.
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/single_instance.h"
#include "field/field_data.h"

namespace engine {
class Scene;
}

namespace Field {

class BoxController;
class FieldCollectResourceController;
class FieldDroppableController;
class FieldObjectController;
class WorkerController;

inline constexpr const char* kWorkerTemplate = "Field/Worker";
inline constexpr const char* kFieldResourceTemplate = "Field/FieldResource";
inline constexpr const char* kBoxTemplate = "Field/Box";
inline constexpr const char* kFieldDroppableTemplate = "Field/FieldDroppable";

class ObjectFactory : public engine::Component, public engine::SingleInstance<ObjectFactory> {
 public:

  // Template addresses.
  std::string WorkerPrefab = kWorkerTemplate;
  std::string BoxPrefab = kBoxTemplate;
  std::string FieldResourcePrefab = kFieldResourceTemplate;
  std::string FieldDroppablePrefab = kFieldDroppableTemplate;

  // `d` is not applied; callers initialise the worker with it.
  WorkerController* CreateWorker(const std::shared_ptr<WorkerData>& d);
  FieldCollectResourceController* CreateFieldResource();
  BoxController* CreateBox();
  FieldDroppableController* CreateFieldDroppable();
  // A worker for worker data; none for every other kind (and for none).
  FieldObjectController* CreateFieldObject(const std::shared_ptr<FieldObjectData>& data);

  void Awake() override;
  void OnDestroy() override;
  std::string Description() const override { return "ObjectFactory"; }

 private:
};

// Registers the worker, collectable, box and droppable templates in the scene and the level
// object kinds of addons and droppables (again is fine).
void RegisterFieldTemplates(engine::Scene& scene);

// Through the factory when there is one, else from the default templates.
WorkerController* CreateWorkerObject(const std::shared_ptr<WorkerData>& d);
FieldCollectResourceController* CreateFieldResourceObject();
BoxController* CreateBoxObject();
FieldDroppableController* CreateFieldDroppableObject();

}  // namespace Field
