/*
 * Turns the pointer's state into calls on one widget at a time. The press chooses the widget and
 * remembers it in pressed_ or refused_. Drag and release then work from those references, so a
 * drag keeps going to the pressed widget even when the pointer has left it.
 */
#include "engine/ui/ui_input.h"

#include "engine/pointer.h"
#include "engine/runtime_local.h"
#include "engine/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/selectable.h"

namespace engine {
namespace {
RuntimeLocal<UiInput>& Inputs() {
  static RuntimeLocal<UiInput> u;
  return u;
}
}  // namespace

UiInput& UiInput::Current() { return Inputs().Get(); }

bool UiInput::IsOverUi(Vec2 screen) { return !GraphicRaycaster::RaycastAll(screen).empty(); }

Selectable* UiInput::SelectableAt(Vec2 screen) {
  auto hits = GraphicRaycaster::RaycastAll(screen);
  if (hits.empty()) return nullptr;
  for (GameObject* g = hits.front()->gameObject(); g; g = g->parent())
    for (Selectable* s : g->GetComponents<Selectable>())
      if (s->isActiveAndEnabled()) return s;
  return nullptr;
}

void UiInput::Process() {
  // The first caller in a frame does the work; without this a second caller would send the same
  // press twice.
  if (lastFrame_ == Time::frameCount) return;
  lastFrame_ = Time::frameCount;
  const Pointer& p = Pointer::Current();
  if (p.IsPressedThisFrame()) PointerDown(p.Position());
  else if (p.IsHeld()) PointerDrag(p.Position());
  else if (p.IsReleasedThisFrame()) PointerUp(p.Position());
}

void UiInput::PointerDown(Vec2 screen) {
  // A widget still held from an earlier press is let go first, so it does not stay drawn as
  // pressed.
  if (Selectable* old = pressed_.Get()) old->SetPressedState(false);
  pressed_ = nullptr;
  refused_ = nullptr;
  Selectable* s = SelectableAt(screen);
  if (s && s->IsRefusing()) refused_ = s;
  if (!s || !s->IsInteractable()) return;
  pressed_ = s;
  s->SetPressedState(true);
  s->OnPointerDown(screen);
}

void UiInput::PointerDrag(Vec2 screen) {
  if (Selectable* s = pressed_.Get(); s && s->IsInteractable()) s->OnPointerDrag(screen);
}

void UiInput::PointerUp(Vec2 screen) {
  Selectable* s = pressed_.Get();
  // Cleared before the widget's handlers run, so pressed() already reports nothing held to them.
  pressed_ = nullptr;
  if (Selectable* r = refused_.Get()) {
    refused_ = nullptr;
    if (SelectableAt(screen) == r && r->IsRefusing()) r->OnRefusedClick();
  }
  if (!s) return;
  s->SetPressedState(false);
  s->OnPointerUp(screen);
  // The widget may have been switched off by its own handlers meanwhile: ask again.
  if (SelectableAt(screen) == s && s->IsInteractable()) s->OnPointerClick();
}

}  // namespace engine
