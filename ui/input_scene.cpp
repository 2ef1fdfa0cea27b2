/*
 * Creates the input manager's object under the given parent and copies the settings onto the
 * component before returning it, so the cameras and layers are in place by the time the caller
 * gets the pointer.
 */
#include "ui/input_scene.h"

#include "engine/scene.h"

namespace Tillwright::Manager {

InputManager* BuildInputManager(engine::Scene& scene, engine::GameObject* gameManagerObject,
                                const InputSettings& settings) {
  engine::GameObject* obj = scene.CreateObject("InputManager", gameManagerObject);
  auto* input = obj->AddComponent<InputManager>();
  input->fieldCamera = settings.fieldCamera;
  input->farmCamera = settings.farmCamera;
  input->layerMask = settings.layerMask;
  input->maxTimeForClick = settings.maxTimeForClick;
  input->focusOffset = settings.focusOffset;
  input->graphicRaycasters = settings.graphicRaycasters;
  return input;
}

}  // namespace Tillwright::Manager
