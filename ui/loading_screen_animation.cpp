/*
 * Moves and scales the decorations of a loading screen with tweens. The way in grows them from
 * scale 0 in list order; the way out sends them off together, and a single object can leave by
 * itself through the same target and tween helpers. Empty references are skipped.
 */
#include "ui/loading_screen_animation.h"

#include "engine/time.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace Tillwright::LoadingScreens {

namespace {
void MoveAnchored(engine::RectTransform* rect, engine::Vec2 end) {
  engine::tween::MoveAnchored(
      *rect, [rect] { return rect->anchoredPosition(); }, [rect](engine::Vec2 v) { rect->SetAnchoredPosition(v); },
      end, 1)
      .SetLink(rect->gameObject());
}
}  // namespace

// A coordinate of exactly 0 goes to the positive side: {-200, 0} with size {1080, 1920} gives
// {-1280, 1920}.
engine::Vec2 AwayFromCentre(engine::Vec2 from, engine::Vec2 size) {
  return {from.x + (from.x < 0 ? -size.x : size.x), from.y + (from.y < 0 ? -size.y : size.y)};
}

void LoadingScreenObject::Rotate() {
  engine::RectTransform* rect = RectTransform.Get();
  engine::Transform& tr = rect ? rect->transform() : transform();
  tr.SetLocalEulerAngles(tr.localEulerAngles() + Rotation * (RotationSpeed * engine::Time::deltaTime));
}

void LoadingScreenObject::MoveOut(engine::Vec2 screenSize) {
  if (!RectTransform) RectTransform = engine::RectTransform::Ensure(*gameObject());
  engine::RectTransform* rect = RectTransform.Get();
  MoveAnchored(rect, AwayFromCentre(rect->anchoredPosition(), screenSize));
}

// Runs once, from Start or StartFadeIn, whichever is first. Without the flag, a later Start would
// set the scales back to 0 under running tweens.
void LoadingScreenAnimation::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  for (auto& o : loadingScreenObjects)
    if (auto* r = o.Get()) r->transform().SetLocalScale({0, 0, 0});
}

void LoadingScreenAnimation::StartFadeIn() {
  Prepare();
  StartRoutine(FadeIn());
}

engine::Routine LoadingScreenAnimation::FadeIn() {
  for (auto& o : loadingScreenObjects) {
    if (auto* r = o.Get()) engine::tween::Scale(r->transform(), 1.0f, durationPerObject);
    // Shorter than the tween by default, so the pops overlap: five objects are done after 4 x 0.1
    // + 0.3 = 0.7 s.
    co_await engine::Seconds{waitPerObject};
  }
}

void LoadingScreenAnimation::StartFadeOut() {
  engine::Vec2 size = loadingCanvas ? loadingCanvas->size() : engine::Vec2{1080, 1920};
  for (auto& o : loadingScreenObjects)
    if (auto* r = o.Get()) MoveAnchored(r, AwayFromCentre(r->anchoredPosition(), size));
}

}  // namespace Tillwright::LoadingScreens
