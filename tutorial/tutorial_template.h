#pragma once
// One tutorial: an ordered list of steps, visible in one world.
#include <memory>
#include <string>
#include <vector>

#include "core/game_state.h"
#include "engine/event.h"
#include "tutorial/tutorial_step_template.h"

namespace Tillwright::Tutorial {

class TutorialTemplate {
 public:
  int TutorialId = 0;
  std::string TutorialDescription;  // for the designers
  GameState TutorialState = GameState::Field;
  // The game may save while this tutorial runs; the file is written when it starts.
  bool AllowSave = false;
  std::vector<std::unique_ptr<TutorialStepTemplate>> TutorialSteps;

  int currentStepIndex = -1;

  TutorialStepTemplate* ActiveStep() const;
  // No steps, or every step finished.
  bool IsFinished() const;
  // Starts at the first unfinished step; nothing happens when every step is finished.
  void Init();

  TutorialStepTemplate* AddStep(int stepId);

 private:
  void StartStep(TutorialStepTemplate& step);
  void StartNextStep();
  engine::Subscription stepFinished_;
};

}  // namespace Tillwright::Tutorial
