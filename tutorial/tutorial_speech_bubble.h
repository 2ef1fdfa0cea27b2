#pragma once
// The speech bubble: a speaker, a title and a description, at the top, middle or bottom of
// the screen. It pops in with its default clip and out with "FadeOut".
#include <string>

#include "engine/math.h"
#include "engine/object.h"
#include "tutorial/tutorial_types.h"

namespace engine {
class Animation;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace Tillwright::Tutorial {

class TutorialStepTemplate;

class TutorialSpeechBubble : public engine::Component {
 public:
  static constexpr const char* kFadeOutClip = "FadeOut";

  // Configured parts.
  engine::Ref<engine::Image> characterImage;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::Text> descriptionText;
  engine::Ref<engine::RectTransform> characterImageRect;
  engine::Ref<engine::RectTransform> speechBubbleRect;
  engine::Ref<engine::RectTransform> containerRect;
  // A full-size image that catches every tap while the step's clickable object is the bubble.
  engine::Ref<engine::Image> clickerLayer;
  engine::Ref<engine::Animation> animation;           // the bubble's clips
  engine::Ref<engine::Animation> characterAnimation;  // the speaker's clips, played alongside

  // Shows the step's texts at its place.
  void FadeIn(TutorialStepTemplate& step);
  void FadeOut();
  // The clicker layer lets taps through again.
  void StopCatchingTaps();

  // The step shown, if any.
  TutorialStepTemplate* Step() const { return tutorialStep_.Get(); }
  bool IsShown() const { return Step() != nullptr; }

  // Where the container stands for a position on a canvas of that height.
  static engine::Vec2 ContainerPosition(SpeechBubblePosition position, float canvasHeight);

  std::string Description() const override { return "TutorialSpeechBubble"; }

 private:
  engine::Ref<TutorialStepTemplate> tutorialStep_;
};

}  // namespace Tillwright::Tutorial
