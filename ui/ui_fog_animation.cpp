/*
 * Plays the life of one cloud puff and then destroys its object. Awake hides the image and picks a
 * small random scale, Init places the puff and starts the Puff routine, and that routine grows it
 * and fades it out.
 */
#include "ui/ui_fog_animation.h"

#include "engine/runtime.h"
#include "engine/tween.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Tillwright::LoadingScreens {

namespace {
engine::Random& Rng() { return engine::Runtime::Current().GetRandom(); }
}  // namespace

engine::Image* UIFogAnimation::Img() {
  if (!Image) Image = gameObject()->GetComponent<engine::Image>();
  return Image.Get();
}

void UIFogAnimation::Awake() {
  if (!RectTransform) RectTransform = engine::RectTransform::Ensure(*gameObject());
  float scale = Rng().Range(0.0f, 0.2f);
  transform().SetLocalScale({scale, scale, scale});
  if (auto* img = Img()) {
    img->SetEnabled(false);
    img->color.a = Rng().Range(0.0f, 0.3f);
  }
}

void UIFogAnimation::Init(engine::Vec2 position) {
  if (auto* rect = RectTransform.Get()) rect->SetAnchoredPosition(position);
  StartRoutine(Puff());
}

engine::Routine UIFogAnimation::Puff() {
  // A random wait, so that puffs started together do not move in step.
  co_await engine::Seconds{Rng().Range(0.0f, 0.2f)};
  engine::Image* img = Img();
  if (!img) co_return;
  img->SetEnabled(true);
  auto getAlpha = [img] { return img->color.a; };
  auto setAlpha = [img](float a) { img->color.a = a; };
  engine::tween::Fade(*img, getAlpha, setAlpha, 1, 0.5f).SetLink(gameObject());
  float size = Rng().Range(0.8f, 1.4f);
  engine::GameObject* self = gameObject();
  // Growing takes 1 second and fading in 0.5, so the puff is opaque for the second half. With the
  // longest wait it lasts about 0.2 + 1 + 0.5 = 1.7 seconds.
  engine::tween::Scale(transform(), size, 1).SetLink(self).OnComplete([img, self, getAlpha, setAlpha] {
    engine::tween::Fade(*img, getAlpha, setAlpha, 0, 0.5f).SetLink(self).OnComplete([self] {
      self->scene()->Destroy(self);
    });
  });
}

}  // namespace Tillwright::LoadingScreens
