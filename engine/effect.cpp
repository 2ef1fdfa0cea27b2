/*
 * Advances an effect's clock on each Update and, when the lifetime is first reached, raises
 * OnFinished and then destroys the object if asked.
 */
#include "engine/effect.h"

#include "engine/scene.h"
#include "engine/time.h"

namespace engine {

float Effect::Progress() const {
  if (lifetime < 0) return 0;
  if (lifetime == 0) return 1;
  return Clamp01(elapsed / lifetime);
}

void Effect::Restart() {
  elapsed = 0;
  finishedReported_ = false;
}

void Effect::Update(float dt) {
  if (finishedReported_) return;
  elapsed += useUnscaledTime ? Time::unscaledDeltaTime : dt;
  if (!Finished()) return;
  // Set before Invoke, so a handler that calls Restart keeps the flag it cleared.
  finishedReported_ = true;
  OnFinished.Invoke();
  GameObject* obj = gameObject();
  if (destroyOnFinish && obj && obj->scene() && !obj->IsDestroyQueued()) obj->scene()->Destroy(obj);
}

}  // namespace engine
