/*
 * Fills the bubble with a step's texts, places it on the canvas and starts the clips that show or
 * hide it. FadeIn sets both scales to zero and leaves the growing to the clips, and FadeOut reads
 * those scales to tell a visible bubble from one that has not appeared yet. The tap-catching layer
 * is switched along with the step.
 */
#include "tutorial/tutorial_speech_bubble.h"

#include "engine/animation.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "tutorial/tutorial_button.h"
#include "tutorial/tutorial_canvas.h"
#include "tutorial/tutorial_step_template.h"

namespace Tillwright::Tutorial {

namespace {
// A missing rect counts as hidden. The limit is on the squared length, so a uniform scale below
// about 0.0000058 is taken as zero.
bool IsZeroScale(const engine::RectTransform* rect) {
  return !rect || rect->transform().localScale().SqrLength() < 1e-10f;
}
void SetScale(engine::RectTransform* rect, float s) {
  if (rect) rect->transform().SetLocalScale({s, s, s});
}
}  // namespace

// Offsets are a third of the canvas height: at a height of 1800, Top is 600, Middle 0 and Down
// -600.
engine::Vec2 TutorialSpeechBubble::ContainerPosition(SpeechBubblePosition position, float canvasHeight) {
  switch (position) {
    case SpeechBubblePosition::Top: return {0, canvasHeight / 3};
    case SpeechBubblePosition::Middle: return {0, 0};
    case SpeechBubblePosition::Down: return {0, -canvasHeight / 3};
  }
  return {0, 0};
}

void TutorialSpeechBubble::FadeIn(TutorialStepTemplate& step) {
  tutorialStep_ = &step;
  if (auto* t = titleText.Get()) t->text = step.LocalizedSpeechbubbleTitle();
  if (auto* t = descriptionText.Get()) t->text = step.LocalizedSpeechbubbleDescription();

  SetScale(speechBubbleRect.Get(), 0);
  SetScale(characterImageRect.Get(), 0);

  // The bubble itself is the step's target: a tap anywhere finishes the step.
  if (auto* clicker = clickerLayer.Get()) clicker->raycastTarget = GetComponent<TutorialButton>() != nullptr;

  if (auto* container = containerRect.Get()) {
    // Without a canvas the height stays 0, which puts the container at the middle for all three
    // positions.
    float height = 0;
    if (auto* canvas = TutorialCanvas::Instance(); canvas && canvas->RectCanvas()) height = canvas->RectCanvas()->size().y;
    container->SetAnchoredPosition(ContainerPosition(step.SpeechBubblePosition, height));
  }

  if (auto* a = animation.Get()) a->Play();
  if (auto* a = characterAnimation.Get()) a->Play();
}

void TutorialSpeechBubble::StopCatchingTaps() {
  if (auto* clicker = clickerLayer.Get()) clicker->raycastTarget = false;
}

void TutorialSpeechBubble::FadeOut() {
  // Cleared before the early returns, so IsShown is false at once, even while the fade-out clip is
  // still playing.
  tutorialStep_ = nullptr;
  if (auto* clicker = clickerLayer.Get()) clicker->raycastTarget = false;
  if (IsZeroScale(speechBubbleRect.Get())) {
    // Hidden already; a pop-in begun this very frame must not bring it back.
    if (auto* a = animation.Get()) a->Stop();
    if (auto* a = characterAnimation.Get()) a->Stop();
    return;
  }
  if (IsZeroScale(characterImageRect.Get())) return;
  if (auto* a = animation.Get()) a->Play(kFadeOutClip);
  if (auto* a = characterAnimation.Get()) a->Play(kFadeOutClip);
}

}  // namespace Tillwright::Tutorial
