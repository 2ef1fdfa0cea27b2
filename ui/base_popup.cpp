/*
 * Plays a popup's sounds and announces its end, whether it comes through Close or through the
 * destruction of its object. Both paths share closing_, so OnClosed is raised once.
 */
#include "ui/base_popup.h"

#include "engine/scene.h"
#include "engine/ui/canvas_group.h"
#include "presentation/sound_manager.h"

namespace Tillwright::Manager::Popup {

namespace {
void Play(Tillwright::Core::SoundTag tag) {
  if (auto* sound = Tillwright::Core::SoundManager::Instance()) sound->PlaySound(tag);
}
}  // namespace

void BasePopup::Open(std::shared_ptr<IPopupData> popupData) {
  Play(Tillwright::Core::SoundTag::PopUp_MoveIn);
}

void BasePopup::Close() {
  if (closing_) return;
  // Set before the event goes out: a listener that calls Close again returns at once, and the
  // later OnDestroy stays silent.
  closing_ = true;
  if (!_canvasGroup && gameObject()) _canvasGroup = gameObject()->GetComponent<engine::CanvasGroup>();
  if (auto* group = _canvasGroup.Get()) group->interactable = false;
  Play(Tillwright::Core::SoundTag::PopUp_MoveOut);
  onClosed_.Invoke(this);
  if (gameObject()) gameObject()->scene()->Destroy(gameObject());
}

void BasePopup::OnDestroy() {
  // Removed without closing (the scene went away): whoever keeps a list must still forget it.
  if (closing_) return;
  closing_ = true;
  onClosed_.Invoke(this);
}

}  // namespace Tillwright::Manager::Popup
