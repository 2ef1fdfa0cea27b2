#include "ui/base_panel.h"

#include <algorithm>
#include <iterator>

#include "engine/camera.h"
#include "engine/scene.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace Tillwright::Manager::Panel {

engine::RectTransform* BasePanel::Rect() {
  if (!_rectTransform && gameObject()) _rectTransform = engine::RectTransform::Ensure(*gameObject());
  return _rectTransform.Get();
}

void BasePanel::SetAlpha(float alpha) {
  if (!_canvasGroup && gameObject()) {
    auto* group = gameObject()->GetComponent<engine::CanvasGroup>();
    _canvasGroup = group ? group : gameObject()->AddComponent<engine::CanvasGroup>();
  }
  if (auto* g = _canvasGroup.Get()) g->alpha = alpha;
}

float BasePanel::Alpha() const {
  if (auto* g = _canvasGroup.Get()) return g->alpha;
  return 1;
}

void BasePanel::Setup(std::shared_ptr<IPanelData> panelData) {
  panelData_ = std::move(panelData);
  SetAlpha(0);
  isInitialized_ = true;
  _isVisible = false;
  hiddenBeforeVisible_ = false;
}

void BasePanel::UpdatePosition(const engine::Camera& camera, engine::Vec2 size) {
  placementChanged_ = false;
  if (!isInitialized_) return;
  engine::GameObject* target = panelData_ ? panelData_->Target.Get() : nullptr;
  if (!target) {
    // The object we followed is gone: nothing left to point at.
    Remove();
    return;
  }
  // World panels stand still most frames: skip the projection and layout when neither the
  // target nor the camera moved.
  const engine::CameraProjection proj = camera.Projection();
  Placement now;
  now.camera = &camera;
  const float view[13] = {proj.position.x,   proj.position.y,   proj.position.z,   proj.rotation.x, proj.rotation.y,
                          proj.rotation.z,   proj.rotation.w,   proj.orthographic ? 1.f : 0.f,    proj.orthographicSize,
                          proj.tanHalfFov,   proj.aspect,       proj.screen.x,     proj.screen.y};
  std::copy(std::begin(view), std::end(view), now.view);
  // The target's world position only when it may have moved: its parents walk is the cost.
  const unsigned long long stamp = target->transform().Stamp();
  now.target = hasPlacement_ && stamp == targetStamp_ ? placed_.target : target->transform().position();
  targetStamp_ = stamp;
  now.size = size;
  now.local = transform().localPosition();
  placementChanged_ = !(hasPlacement_ && now == placed_);
  if (placementChanged_) {
    engine::Vec3 vp = proj.WorldToViewport(now.target);
    if (auto* rect = Rect())
      rect->SetAnchoredPosition({size.x * vp.x - size.x * 0.5f, size.y * vp.y - size.y * 0.5f});
    now.local = transform().localPosition();
    placed_ = now;
    hasPlacement_ = true;
  }
  if (!_isVisible) {
    // A panel hidden before it was ever placed stays hidden until it is shown.
    if (!hiddenBeforeVisible_) SetAlpha(1);
    _isVisible = true;
  }
}

void BasePanel::KeepPlacement() { placed_.local = transform().localPosition(); }

void BasePanel::Hide() {
  SetAlpha(0);
  if (!_isVisible) hiddenBeforeVisible_ = true;
}

void BasePanel::Show() {
  SetAlpha(1);
  hiddenBeforeVisible_ = false;
}

void BasePanel::Remove() {
  if (removed_ || !gameObject() || gameObject()->IsDestroyQueued()) return;
  removed_ = true;
  onPanelDestroy_.Invoke(this);
  gameObject()->scene()->Destroy(gameObject());
}

void BasePanel::OnDestroy() {
  // Destroyed some other way (a scene teardown): the manager must still forget us.
  if (removed_) return;
  removed_ = true;
  onPanelDestroy_.Invoke(this);
}

void BasePanel::OnEnable() { onPanelEnabled_.Invoke(this); }
void BasePanel::OnDisable() { onPanelDisabled_.Invoke(this); }

}  // namespace Tillwright::Manager::Panel
