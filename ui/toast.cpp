/*
 * Tells the player why a tap was refused. RefuseKey looks up and formats a localized text and
 * passes it to Refuse, which shows the toast, plays the sound and shakes the target. One Toast is
 * built lazily and reused; each Show restarts its timer, and HideLater fades it and switches it
 * off.
 */
#include "ui/toast.h"

#include "core/helpers.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "presentation/localization_manager.h"
#include "presentation/sound_manager.h"
#include "ui/ui_builders.h"
#include "ui/ui_shell.h"

namespace Tillwright::UI {

namespace {
constexpr float kBackgroundAlpha = 0.92f;
}

Toast* Toast::Get() {
  if (instance_) return instance_;
  auto* rt = engine::Runtime::CurrentOrNull();
  // Without a running game there is no scene to build in. Callers must handle null, as Refuse does
  // by skipping the toast.
  if (!rt) return nullptr;
  engine::Scene* scene = &rt->GetScene();
  // Above the popups, below the loading screens: a reason shows over whatever was tapped.
  engine::GameObject* canvasObject = scene->CreateObject("ToastCanvas");
  canvasObject->SetLayer(engine::Scene::LayerNameToIndex("UI"));
  auto* canvas = canvasObject->AddComponent<engine::Canvas>();
  canvas->sortingOrder = kPopupCanvasOrder + 5;
  engine::Image* background = MakeImage(*scene, canvasObject, "Toast", Place::Bottom({0, 460}, {990, 180}),
                                        Style::WithAlpha(Style::WoodDark(), kBackgroundAlpha), Style::kPill);
  // Neither the background nor the label takes part in raycasts, so the toast does not block taps
  // on what lies under it.
  background->raycastTarget = false;
  engine::Text* label = MakeText(*scene, background->gameObject(), "Text", Place::Fill(18), "", Style::kFontSmall,
                                 Style::White(), true);
  label->raycastTarget = false;
  auto* toast = background->gameObject()->AddComponent<Toast>();
  toast->Background = background;
  toast->Label = label;
  instance_ = toast;
  background->gameObject()->SetActive(false);
  return toast;
}

void Toast::OnDestroy() {
  // Only the registered toast clears the pointer; the next Get then builds a new one.
  if (instance_ == this) instance_ = nullptr;
}

void Toast::SetAlpha(float alpha) {
  // The background's full strength is 0.92, so the fade is scaled by it: alpha 0.5 gives 0.46 here
  // and 0.5 on the label.
  if (auto* b = Background.Get()) b->color.a = alpha * kBackgroundAlpha;
  if (auto* t = Label.Get()) t->color.a = alpha;
}

void Toast::Show(const std::string& text) {
  shown_ = text;
  if (auto* t = Label.Get()) t->text = text;
  gameObject()->SetActive(true);
  // A previous toast may have been halfway through its fade, so full opacity is restored for the
  // new text.
  SetAlpha(1);
  StopAllRoutines();
  StartRoutine(HideLater(++generation_));
}

engine::Routine Toast::HideLater(unsigned generation) {
  co_await engine::Seconds{kShowSeconds};
  for (float t = 0; t < kFadeSeconds; t += engine::Time::deltaTime) {
    SetAlpha(1 - t / kFadeSeconds);
    co_await engine::NextFrame{};
  }
  // Show raises generation_ for each text. A routine started for an older text finds a different
  // number here and leaves the newer toast visible.
  if (generation != generation_) co_return;
  shown_.clear();
  gameObject()->SetActive(false);
}

void Shake(engine::GameObject* target) {
  if (!target) return;
  constexpr float kSeconds = 0.35f;
  // A widget is shaken through its anchored position, 18 units sideways; anything else through its
  // transform, by 0.12 along x.
  if (auto* rect = target->GetComponent<engine::RectTransform>()) {
    engine::tween::Kill(rect, true);
    engine::tween::Shake(
        *rect, [rect] { return rect->anchoredPosition(); }, [rect](engine::Vec2 v) { rect->SetAnchoredPosition(v); },
        kSeconds, {18, 0}, 18, 0);
    return;
  }
  engine::tween::Kill(&target->transform(), true);
  engine::tween::Shake(target->transform(), kSeconds, {0.12f, 0, 0}, 18, 0);
}

void Refuse(const std::string& text, engine::GameObject* shake) {
  if (Toast* toast = Toast::Get()) toast->Show(text);
  if (auto* sound = Core::SoundManager::Instance()) sound->PlaySound(Core::SoundTag::UIRefuse);
  Shake(shake);
}

void RefuseKey(const std::string& key, engine::GameObject* shake, const std::string& a, const std::string& b) {
  std::string text = Manager::LocalizationManager::Get(Manager::LocalizationTableNames::General, key);
  Refuse(Utils::SafeFormat(text, a, b), shake);
}

}  // namespace Tillwright::UI
