/*
 * Creates and removes the one pointer that marks a step's targets, and switches the drawing of the
 * overlay. The pointer is a copy of a named template placed under this object; the reference to it
 * decides whether a new request is taken.
 */
#include "tutorial/tutorial_canvas.h"

#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "tutorial/tutorial_pointer.h"

namespace Tillwright::Tutorial {

void TutorialCanvas::Awake() { ClaimInstance(); }

void TutorialCanvas::OnDestroy() {
  ReleaseInstance();
}

bool TutorialCanvas::IsInterfaceObject(const engine::GameObject* object) {
  if (!object) return false;
  if (object->layer() == engine::Scene::LayerNameToIndex("UI")) return true;
  // Interface builders lay out children under a canvas without setting their layer.
  auto* rect = object->GetComponent<engine::RectTransform>();
  return rect && rect->canvas() != nullptr;
}

void TutorialCanvas::SetPointer(const std::vector<engine::GameObject*>& targets) {
  if (activePointer_) return;
  if (targets.empty() || !targets.front()) return;
  // The first target decides for the whole list whether the pointer works in screen or world
  // space.
  bool worldSpace = !IsInterfaceObject(targets.front());
  engine::Scene* scene = gameObject()->scene();
  engine::GameObject* obj = scene->Instantiate(tutorialPointerPrefab, gameObject());
  if (!obj) return;
  auto* pointer = obj->GetComponent<TutorialPointer>();
  if (!pointer) {
    // A copy without the pointer component is taken away again and activePointer_ stays empty, so
    // a later request can try anew.
    scene->Destroy(obj);
    return;
  }
  activePointer_ = pointer;
  pointer->Setup(targets, worldSpace);
}

void TutorialCanvas::RemovePointer() {
  if (auto* pointer = activePointer_.Get()) pointer->Remove();
  // Cleared at once, so SetPointer can make a new pointer without waiting for the old one to
  // finish its removal.
  activePointer_ = nullptr;
}

void TutorialCanvas::SetShown(bool shown) {
  // Switches just the Canvas component; this object stays active, so a pointer can be set or
  // removed while the overlay is hidden.
  if (auto* canvas = GetComponent<engine::Canvas>()) canvas->SetEnabled(shown);
}

bool TutorialCanvas::IsShown() const {
  auto* canvas = GetComponent<engine::Canvas>();
  return canvas && canvas->isActiveAndEnabled();
}

}  // namespace Tillwright::Tutorial
