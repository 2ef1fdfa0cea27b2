/*
 * Places the arrow at its targets and animates it with endless tweens. Setup stores the targets
 * and calls UpdatePositions, which bounces over a single target or tours several. For world
 * targets a camera move stops the tweens and hides the arrow; Update shows it again once the
 * camera rests and recomputes the places one frame later. isVisible_ and updatePosNextFrame_ carry
 * that sequence from frame to frame.
 */
#include "tutorial/tutorial_pointer.h"

#include "engine/camera.h"
#include "engine/motion.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tutorial/tutorial_canvas.h"
#include "ui/input_manager.h"

namespace Tillwright::Tutorial {

namespace tween = engine::tween;
using engine::Vec2;
using engine::Vec3;

engine::Camera* TutorialPointer::CurrentCamera() {
  auto* input = Manager::InputManager::Instance();
  if (auto* camera = input ? input->ActiveCamera() : nullptr) return camera;
  return engine::Camera::main();
}

// The reference screen size stands in while there is no canvas rectangle to measure.
Vec2 TutorialPointer::CanvasSize() const {
  auto* canvas = TutorialCanvas::Instance();
  if (canvas && canvas->RectCanvas()) return canvas->RectCanvas()->size();
  return {engine::Screen::kReferenceWidth, engine::Screen::kReferenceHeight};
}

void TutorialPointer::Setup(const std::vector<engine::GameObject*>& targets, bool worldSpace) {
  targetGameObjects_.clear();
  // Held as Ref and resolved again at each placement, where targets that no longer resolve are
  // skipped.
  for (auto* t : targets) targetGameObjects_.emplace_back(t);
  isWorldSpace_ = worldSpace;
  isVisible_ = true;
  updatePosNextFrame_ = false;
  if (auto* input = Manager::InputManager::Instance())
    cameraMoving_ = input->OnCameraMoving.Subscribe([this] { OnCameraMoving(); });
  UpdatePositions(CurrentCamera(), CanvasSize());
}

void TutorialPointer::Remove() {
  // Callbacks and tweens stop before the object is handed to the scene for destruction; OnDestroy
  // repeats this for an object destroyed in another way.
  cameraMoving_.Reset();
  KillTweens();
  if (auto* scene = gameObject()->scene()) scene->Destroy(gameObject());
}

void TutorialPointer::OnDestroy() {
  cameraMoving_.Reset();
  KillTweens();
}

void TutorialPointer::KillTweens() { tween::Kill(gameObject()); }

void TutorialPointer::SetArrowShown(bool shown) {
  if (auto* image = pointerImage.Get()) image->SetEnabled(shown);
}

// Call this after placing the arrow, because the end point is taken from the current position.
// With the offset of 160, an arrow over a target at height 0 swings between 160 and 60, one second
// each way.
void TutorialPointer::Bounce() {
  auto* rect = engine::RectTransform::Ensure(*gameObject());
  Vec2 from = rect->anchoredPosition();
  tween::To(*gameObject(), [rect] { return rect->anchoredPosition(); },
            [rect](Vec2 v) { rect->SetAnchoredPosition(v); }, from - Vec2{0, kBounceDistance}, kBounceDuration)
      .SetLoops(-1, tween::LoopType::Yoyo)
      .SetTarget(&transform());
}

void TutorialPointer::UpdatePositions(engine::Camera* camera, Vec2 canvasSize) {
  // The old tweens loop forever and would keep pulling the arrow away from its new place.
  KillTweens();
  viewPortPositions_.clear();
  auto* rect = engine::RectTransform::Ensure(*gameObject());
  std::vector<engine::GameObject*> targets;
  for (auto& t : targetGameObjects_)
    if (auto* g = t.Get()) targets.push_back(g);
  if (targets.empty()) return;
  // The tour time is shared among the targets still alive: four of them get 0.5 seconds each. The
  // return above keeps the divisor from being zero.
  const float stepSeconds = kTourDuration / static_cast<float>(targets.size());

  if (isWorldSpace_) {
    if (!camera) return;
    for (auto* target : targets) {
      Vec3 v = camera->WorldToViewportPoint(target->transform().position());
      // Turns viewport fractions into offsets from the middle of the canvas: on a width of 1000,
      // 0.75 becomes 750 - 500 = 250, and 0.5 becomes 0.
      viewPortPositions_.push_back({canvasSize.x * v.x - canvasSize.x * 0.5f, canvasSize.y * v.y - canvasSize.y * 0.5f});
    }
    if (viewPortPositions_.size() > 1) {
      rect->SetAnchoredPosition(viewPortPositions_.front());
      auto seq = tween::NewSequence();
      for (size_t i = 1; i < viewPortPositions_.size(); ++i) {
        Vec2 at = viewPortPositions_[i];
        // Reduced motion: the pointer shows at each target in turn instead of gliding there.
        if (engine::motion::Reduced())
          seq.AppendInterval(stepSeconds).AppendCallback([rect, at] { rect->SetAnchoredPosition(at); });
        else
          seq.Append(tween::To(*gameObject(), [rect] { return rect->anchoredPosition(); },
                               [rect](Vec2 v) { rect->SetAnchoredPosition(v); }, at, stepSeconds));
      }
      // Stepping needs its own way back. The callbacks begin with the second target, so without
      // this one a restarted loop would never show the first target again.
      if (engine::motion::Reduced()) {
        Vec2 first = viewPortPositions_.front();
        seq.AppendInterval(stepSeconds).AppendCallback([rect, first] { rect->SetAnchoredPosition(first); });
      }
      seq.SetTarget(&transform()).SetLink(gameObject()).SetLoops(-1, tween::LoopType::Restart);
      return;
    }
    rect->SetAnchoredPosition(viewPortPositions_.front() + offset);
    Bounce();
    return;
  }

  // Interface targets need no camera: their position is taken over directly, and the arrow is not
  // moved again when the camera moves.
  transform().SetPosition(targets.front()->transform().position());
  if (targets.size() > 1) {
    auto seq = tween::NewSequence();
    engine::Transform* tr = &transform();
    for (size_t i = 1; i < targets.size(); ++i) {
      engine::Vec3 at = targets[i]->transform().position();
      if (engine::motion::Reduced())
        seq.AppendInterval(stepSeconds).AppendCallback([tr, at] { tr->SetPosition(at); });
      else
        seq.Append(tween::Move(transform(), at, stepSeconds));
    }
    if (engine::motion::Reduced()) {
      engine::Vec3 first = targets.front()->transform().position();
      seq.AppendInterval(stepSeconds).AppendCallback([tr, first] { tr->SetPosition(first); });
    }
    seq.SetTarget(&transform()).SetLink(gameObject()).SetLoops(-1, tween::LoopType::Restart);
    return;
  }
  // SetPosition above has already moved the rectangle, so the offset is added to the anchored
  // position that resulted.
  rect->SetAnchoredPosition(rect->anchoredPosition() + offset);
  Bounce();
}

void TutorialPointer::OnCameraMoving() {
  isVisible_ = false;
  if (!isWorldSpace_) return;
  // Only the pointer's own moves stop: the rest of the game keeps animating.
  KillTweens();
  SetArrowShown(false);
}

void TutorialPointer::Update(float) {
  if (!isWorldSpace_) return;
  // Checked first, so the recomputation falls in the frame after the one that showed the arrow
  // again.
  if (updatePosNextFrame_) {
    updatePosNextFrame_ = false;
    UpdatePositions(CurrentCamera(), CanvasSize());
    return;
  }
  auto* input = Manager::InputManager::Instance();
  bool cameraMoving = input && input->CameraStartedMoving();
  // While the camera is still moving the arrow stays hidden, and this check repeats every frame.
  if (!isVisible_ && !cameraMoving) {
    isVisible_ = true;
    updatePosNextFrame_ = true;
    SetArrowShown(true);
  }
}

}  // namespace Tillwright::Tutorial
