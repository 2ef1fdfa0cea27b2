/*
 * Reports the active tutorial step and what its pointer points at, with a screen position for each
 * target. The manager supplies the step and the loaded state, the canvas supplies the bubble and
 * the pointer, and a missing one leaves nulls, false or empty arrays in its members.
 */
#include "app/driver/tutorial_commands.h"

#include "engine/camera.h"
#include "engine/ui/rect_transform.h"
#include "tutorial/tutorial_canvas.h"
#include "tutorial/tutorial_manager.h"
#include "tutorial/tutorial_pointer.h"
#include "tutorial/tutorial_speech_bubble.h"
#include "ui/input_manager.h"

namespace Tillwright::Driver {

using engine::Json;

namespace {
// Where a tap on the object lands: the middle of a control, or the object's place on screen.
Json ScreenPoint(engine::GameObject* target) {
  if (Tutorial::TutorialCanvas::IsInterfaceObject(target)) {
    if (auto* rect = target->GetComponent<engine::RectTransform>()) {
      engine::Vec2 c = rect->GetScreenRect().center();
      return Json::array({c.x, c.y});
    }
  }
  // Also reached by an interface object that has no RectTransform. The input manager's active
  // camera comes before the main one; with neither, the point is null.
  auto* input = Manager::InputManager::Instance();
  engine::Camera* camera = input ? input->ActiveCamera() : nullptr;
  if (!camera) camera = engine::Camera::main();
  if (!camera) return nullptr;
  engine::Vec3 s = camera->WorldToScreenPoint(target->transform().position());
  return Json::array({s.x, s.y});
}
}  // namespace

Json TutorialState() {
  Json t;
  auto* manager = Tutorial::TutorialManager::Instance();
  auto* active = manager ? manager->ActiveTutorial() : nullptr;
  auto* step = active ? active->ActiveStep() : nullptr;
  t["tutorialId"] = active ? Json(active->TutorialId) : Json(nullptr);
  t["stepId"] = step ? Json(step->StepId) : Json(nullptr);

  auto* canvas = Tutorial::TutorialCanvas::Instance();
  auto* bubble = canvas ? canvas->TutorialSpeechBubble() : nullptr;
  auto* pointer = canvas ? canvas->ActivePointer() : nullptr;
  t["bubble"] = bubble && bubble->IsShown();
  t["pointer"] = pointer != nullptr;
  // Filled in step, so entry i of both arrays is the same target. A reference that yields no
  // object is left out of both, and a target without a screen point still holds its place with a
  // null.
  Json names = Json::array(), points = Json::array();
  if (pointer)
    for (auto& ref : pointer->Targets())
      if (auto* g = ref.Get()) {
        names.push_back(g->name());
        points.push_back(ScreenPoint(g));
      }
  t["pointerTargets"] = names;
  t["pointerScreen"] = points;
  t["canvasShown"] = canvas && canvas->IsShown();
  t["loaded"] = manager && manager->IsLoaded();
  // Having no active tutorial is not enough: that is also the case before loading is done, when
  // this must stay false.
  t["finished"] = manager && manager->IsLoaded() && !active;
  return t;
}

}  // namespace Tillwright::Driver
