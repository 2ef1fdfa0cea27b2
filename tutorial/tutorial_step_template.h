#pragma once
// One step of a tutorial: an optional speech bubble, an optional pointer, objects hidden while
// it runs, and what finishes it: a tap on its clickable object or a step trigger.
#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "tutorial/scene_object_ref.h"
#include "tutorial/tutorial_types.h"

namespace Tillwright::Tutorial {

class TutorialButton;
class TutorialStepTriggerComponent;

class TutorialStepTemplate : public engine::Object {
 public:
  int TutorialTemplateId = 0;  // set when the step starts
  int StepId = 0;
  std::string StepDescription;  // for the designers
  bool DisplayText = true;
  bool DisplayPointer = false;
  Tutorial::SpeechBubblePosition SpeechBubblePosition = Tutorial::SpeechBubblePosition::Middle;
  std::vector<SceneObjectRef> AdditionalPointerPositions;  // visited before the main target
  std::vector<SceneObjectRef> DisabledGameObjects;         // hidden while the step runs
  // The step is done already when one of these is there as it starts (no box to buy for a
  // player who has a worker).
  std::vector<SceneObjectRef> SkipWhenPresent;
  SceneObjectRef ClickableGameObject;                      // empty: a step trigger finishes it

  engine::Event<> OnStepFinished;
  // The step trigger bound to this step, once one was found.
  engine::Ref<TutorialStepTriggerComponent> Trigger;
  bool IsFinished = false;

  std::string LocalizedSpeechbubbleTitle() const;
  std::string LocalizedSpeechbubbleDescription() const;
  static std::string TitleKey(int tutorialId, int stepId);
  static std::string DescriptionKey(int tutorialId, int stepId);

  // Starts the step: hides its objects, then two frames later binds its clickable object or
  // its trigger.
  void Init(int tutorialTemplateId);
  // Finishes it (a tutorial button or a step trigger calls this).
  void FinishStep();
  // Shows the bubble and the pointer as the step wants them; delayed waits two frames first.
  void ShowTextAndPointer(bool delayed);

  // Started and not finished yet.
  bool IsRunning() const { return running_; }
  // The clickable object the step bound its tutorial button to, if any.
  engine::GameObject* BoundClickable() const { return clickable_.Get(); }
  // The objects the step hid when it started.
  std::vector<engine::GameObject*> HiddenObjects() const;

 private:
  engine::Routine DelayedInit();
  engine::Routine DelayedShow();
  void ShowNow();

  bool running_ = false;
  engine::Ref<engine::GameObject> clickable_;
  engine::Ref<TutorialButton> button_;
  std::vector<engine::Ref<engine::GameObject>> hidden_;
};

}  // namespace Tillwright::Tutorial
