#pragma once
// The tutorial's screen overlay: the speech bubble and, while a step wants one, the pointer.
// Shown only in the world of the active tutorial.
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/single_instance.h"

namespace engine {
class Canvas;
class RectTransform;
}  // namespace engine

namespace Tillwright::Tutorial {

class TutorialPointer;
class TutorialSpeechBubble;

class TutorialCanvas : public engine::Component, public engine::SingleInstance<TutorialCanvas> {
 public:
  static constexpr const char* kPointerTemplate = "TutorialPointer";

  // Configured parts.
  engine::Ref<engine::RectTransform> rectCanvas;
  engine::Ref<Tutorial::TutorialSpeechBubble> tutorialSpeechBubble;
  std::string tutorialPointerPrefab = kPointerTemplate;

  engine::RectTransform* RectCanvas() const { return rectCanvas.Get(); }
  Tutorial::TutorialSpeechBubble* TutorialSpeechBubble() const { return tutorialSpeechBubble.Get(); }
  TutorialPointer* ActivePointer() const { return activePointer_.Get(); }

  // Shows a pointer over the targets (never empty). While a pointer is shown a new request is
  // ignored: the shown pointer keeps its targets until it is removed.
  void SetPointer(const std::vector<engine::GameObject*>& targets);
  void RemovePointer();

  // The canvas is drawn and takes taps.
  void SetShown(bool shown);
  bool IsShown() const;

  // Interface objects (the "UI" layer or anything under a canvas) get a screen pointer; other
  // objects a world pointer that follows the camera.
  static bool IsInterfaceObject(const engine::GameObject* object);

  void Awake() override;
  void OnDestroy() override;
  std::string Description() const override { return "TutorialCanvas"; }

 private:
  engine::Ref<TutorialPointer> activePointer_;
};

}  // namespace Tillwright::Tutorial
