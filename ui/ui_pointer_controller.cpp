/*
 * Bobs its object by 0.3 with an endless relative tween and turns it to the farm camera each
 * frame, if set.
 */
#include "ui/ui_pointer_controller.h"

#include "engine/camera.h"
#include "engine/tween.h"

namespace Tillwright::Manager::Canvas {

void UIPointerController::Start() {
  engine::tween::MoveLocalY(transform(), 0.3f, 0.6f).SetRelative().SetLoops(-1, engine::tween::LoopType::Yoyo);
}

void UIPointerController::Update(float dt) {
  if (auto* cam = farmCamera.Get()) transform().LookAt(cam->transform().position());
}

}  // namespace Tillwright::Manager::Canvas
