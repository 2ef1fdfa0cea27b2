/*
 * Runs a tutorial's steps one after another. Init picks the first unfinished step, StartStep
 * announces it through the manager and listens for its finish, and that finish leads to
 * StartNextStep, which starts the following step or asks the manager for the next tutorial. The
 * methods share currentStepIndex as a cursor: it is -1 until a step starts and equals the number
 * of steps once the last one is done.
 */
#include "tutorial/tutorial_template.h"

#include "tutorial/tutorial_manager.h"

namespace Tillwright::Tutorial {

TutorialStepTemplate* TutorialTemplate::ActiveStep() const {
  if (currentStepIndex < 0 || currentStepIndex >= static_cast<int>(TutorialSteps.size())) return nullptr;
  return TutorialSteps[currentStepIndex].get();
}

bool TutorialTemplate::IsFinished() const {
  for (auto& step : TutorialSteps)
    if (!step->IsFinished) return false;
  return true;
}

TutorialStepTemplate* TutorialTemplate::AddStep(int stepId) {
  auto step = std::make_unique<TutorialStepTemplate>();
  step->StepId = stepId;
  step->TutorialTemplateId = TutorialId;
  TutorialSteps.push_back(std::move(step));
  return TutorialSteps.back().get();
}

void TutorialTemplate::Init() {
  for (size_t i = 0; i < TutorialSteps.size(); ++i) {
    if (TutorialSteps[i]->IsFinished) continue;
    currentStepIndex = static_cast<int>(i);
    StartStep(*TutorialSteps[i]);
    return;
  }
}

void TutorialTemplate::StartStep(TutorialStepTemplate& step) {
  if (auto* manager = TutorialManager::Instance()) manager->TutorialStepUpdated.Invoke(TutorialId, step.StepId);
  // Subscribed before the step starts: a step that fails at once still moves the tutorial on.
  stepFinished_ = step.OnStepFinished.Subscribe([this] { StartNextStep(); });
  step.Init(TutorialId);
}

void TutorialTemplate::StartNextStep() {
  stepFinished_.Reset();
  ++currentStepIndex;
  // With three steps, finishing the last moves the index from 2 to 3, so ActiveStep returns null.
  if (TutorialStepTemplate* next = ActiveStep()) {
    StartStep(*next);
    return;
  }
  if (auto* manager = TutorialManager::Instance()) manager->StartNextTutorial();
}

}  // namespace Tillwright::Tutorial
