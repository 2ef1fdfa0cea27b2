/*
 * Runs the tutorials of tutorialTemplates in list order and ties their progress to the save file.
 * Register subscribes to the game state, whose first change makes Init mark the saved steps as
 * finished and pick the first unfinished tutorial. That tutorial starts only when the field is
 * shown, through OnLevelLoaded; StartNextTutorial then moves on until the list ends.
 * activeTutorial_ points into tutorialTemplates and decides the canvas visibility, the permission
 * to save and the record that BuildSaveData returns.
 */
#include "tutorial/tutorial_manager.h"

#include <string>

#include "analytics/statistic_service.h"
#include "core/game_manager.h"
#include "core/save_json.h"
#include "core/save_manager.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "tutorial/field_event_relay.h"
#include "tutorial/pointer_clicks.h"
#include "tutorial/tutorial_canvas.h"
#include "tutorial/tutorial_save_data.h"
#include "tutorial/tutorial_speech_bubble.h"

namespace Tillwright::Tutorial {

TutorialManager::TutorialManager() : fieldEvents_(std::make_unique<FieldEventRelay>()) {}

// Repeats the release done in OnDestroy, for a manager that goes away without that callback.
TutorialManager::~TutorialManager() {
  ReleaseInstance();
}

// The list owns the tutorial. The returned pointer outlives later additions, since a growing
// vector moves the unique_ptr and not the tutorial itself.
TutorialTemplate* TutorialManager::AddTutorial(int tutorialId, GameState state, bool allowSave) {
  auto t = std::make_unique<TutorialTemplate>();
  t->TutorialId = tutorialId;
  t->TutorialState = state;
  t->AllowSave = allowSave;
  tutorialTemplates.push_back(std::move(t));
  return tutorialTemplates.back().get();
}

void TutorialManager::Awake() {
  if (!ClaimInstance()) return;
  // Awake or Register creates this, whichever runs first; the check keeps references already
  // handed out by Clicks() valid.
  if (!clicks_) clicks_ = std::make_unique<PointerClicks>();
}

void TutorialManager::OnDestroy() {
  // The subscribed lambdas capture this, so they go before the parts they could reach.
  stateSubscription_.Reset();
  saveSubscription_.Reset();
  showFieldSubscription_.Reset();
  clicks_.reset();
  ReleaseInstance();
}

void TutorialManager::OnApplicationQuit() { quitting_ = true; }

bool TutorialManager::IsShuttingDown() const {
  if (quitting_) return true;
  // A teardown may be queued on an ancestor only, so the whole parent chain is checked, beginning
  // with this object.
  for (const engine::GameObject* g = gameObject(); g; g = g->parent())
    if (g->IsDestroyQueued()) return true;
  return false;
}

void TutorialManager::Register() {
  if (!ClaimInstance()) return;
  if (!clicks_) clicks_ = std::make_unique<PointerClicks>();
  if (auto* game = Manager::Games::GameManager::Instance())
    stateSubscription_ = game->OnGameStateChanged.Subscribe([this](GameState s) { Init(s); });
  else
    engine::Log::Warning("Tutorial: no game manager; the tutorial will not start");
  if (auto* save = Save::SaveManager::Instance())
    saveSubscription_ = save->OnBeforeSave.Subscribe([this](Save::SaveType t) { OnSave(t); });
  fieldEvents_->Bind();
  SetInitialized(true);
}

// Returns a position in the list, not a TutorialId; -1 when every tutorial is finished.
int TutorialManager::FirstUnfinishedTutorial() const {
  for (size_t i = 0; i < tutorialTemplates.size(); ++i)
    if (!tutorialTemplates[i]->IsFinished()) return static_cast<int>(i);
  return -1;
}

void TutorialManager::ApplyCanvasVisibility(GameState gameState) {
  auto* canvas = TutorialCanvas::Instance();
  if (!canvas) return;
  // Without an active tutorial the canvas is hidden in every game state.
  canvas->SetShown(activeTutorial_ && activeTutorial_->TutorialState == gameState);
}

void TutorialManager::AllowSavingNow(bool writeAtOnce) {
  auto* save = Save::SaveManager::Instance();
  if (!save) return;
  save->AllowSaving();
  if (writeAtOnce) save->ExternalSave();
}

void TutorialManager::Init(GameState gameState) {
  if (isLoaded_) {
    ApplyCanvasVisibility(gameState);
    return;
  }
  if (loading_) return;  // a state change raised while the progress is being applied
  // Stays set for good: once loading is done, the isLoaded_ check above answers first.
  loading_ = true;

  auto* save = Save::SaveManager::Instance();
  if (save && save->HasSaveData(SaveDataKey)) {
    auto record = save->GetSaveData<TutorialSaveData>(SaveDataKey);
    if (record.AllTutorialFinished) {
      // activeTutorial_ stays null here, so later saves record all tutorials as finished again and
      // later state changes keep the canvas hidden.
      isLoaded_ = true;
      AllowSavingNow(false);
      OnLoaded.Invoke();
      return;
    }
    // With a record of tutorial 3, step 2, all steps of tutorials 1 and 2 are marked, and in
    // tutorial 3 only step 1. Tutorials with higher IDs are left untouched.
    for (auto& t : tutorialTemplates) {
      if (t->TutorialId < record.CurrentTutorialTemplateId) {
        for (auto& step : t->TutorialSteps) step->IsFinished = true;
      } else if (t->TutorialId == record.CurrentTutorialTemplateId) {
        for (auto& step : t->TutorialSteps)
          if (step->StepId < record.CurrentTutorialStepId) step->IsFinished = true;
      }
    }
  }

  fieldEvents_->Bind();
  // Must be in place before the OnLevelLoaded call at the end: that method does nothing without an
  // active subscription.
  showFieldSubscription_ = fieldEvents_->OnShowField.Subscribe([this] { OnLevelLoaded(); });

  currentTutorialIndex_ = FirstUnfinishedTutorial();
  activeTutorial_ = currentTutorialIndex_ >= 0 ? tutorialTemplates[currentTutorialIndex_].get() : nullptr;

  ApplyCanvasVisibility(gameState);
  // Loaded before the announcement, so that listeners already see the progress as applied.
  isLoaded_ = true;
  OnLoaded.Invoke();
  // Only lifts the block, as there is no new progress to write. If the active tutorial forbids
  // saving, the block stays until StartNextTutorial reaches one that allows it or the end of the
  // list.
  if (!activeTutorial_ || activeTutorial_->AllowSave) AllowSavingNow(false);

  // The first level may have reported itself loaded before the game state first changed.
  if (fieldEvents_->FieldShown()) OnLevelLoaded();
}

void TutorialManager::OnLevelLoaded() {
  if (!showFieldSubscription_.Active()) return;  // only the first showing of the field counts
  showFieldSubscription_.Reset();
  if (activeTutorial_) {
    activeTutorial_->Init();
    return;
  }
  // Nothing was active after Init, so the list is searched once more; -1 means there is nothing to
  // start.
  currentTutorialIndex_ = FirstUnfinishedTutorial();
  if (currentTutorialIndex_ < 0) return;
  activeTutorial_ = tutorialTemplates[currentTutorialIndex_].get();
  activeTutorial_->Init();
}

void TutorialManager::StartNextTutorial() {
  if (auto* stats = Statistics::StatisticService::Instance())
    stats->IncreaseStatistic(Statistics::StatisticName::TutorialSteps, 1);
  // Advances by position and does not ask IsFinished.
  ++currentTutorialIndex_;
  DespawnTutorialText();

  if (currentTutorialIndex_ >= 0 && currentTutorialIndex_ < static_cast<int>(tutorialTemplates.size())) {
    activeTutorial_ = tutorialTemplates[currentTutorialIndex_].get();
    // The next tutorial may belong to the other world.
    if (auto* game = Manager::Games::GameManager::Instance()) ApplyCanvasVisibility(game->GetGameState());
    if (activeTutorial_->AllowSave) AllowSavingNow(true);
    activeTutorial_->Init();
    return;
  }

  // Cleared before the save below, so that BuildSaveData reports all tutorials as finished. The
  // index is parked one past the last entry, and listeners are told last, when both are final.
  activeTutorial_ = nullptr;
  currentTutorialIndex_ = static_cast<int>(tutorialTemplates.size());
  AllowSavingNow(true);
  DespawnTutorialText();
  DespawnTutorialPointer();
  OnTutorialFinished.Invoke();
}

void TutorialManager::SpawnTutorialText(TutorialStepTemplate& step) {
  auto* canvas = TutorialCanvas::Instance();
  if (auto* bubble = canvas ? canvas->TutorialSpeechBubble() : nullptr) bubble->FadeIn(step);
}

void TutorialManager::DespawnTutorialText() {
  auto* canvas = TutorialCanvas::Instance();
  if (auto* bubble = canvas ? canvas->TutorialSpeechBubble() : nullptr) bubble->FadeOut();
}

void TutorialManager::SpawnTutorialPointer(const std::vector<engine::GameObject*>& targets) {
  // An empty list leaves a pointer that is already shown as it is.
  if (targets.empty()) return;
  if (auto* canvas = TutorialCanvas::Instance()) canvas->SetPointer(targets);
}

void TutorialManager::DespawnTutorialPointer() {
  if (auto* canvas = TutorialCanvas::Instance()) canvas->RemovePointer();
}

TutorialSaveData TutorialManager::BuildSaveData() const {
  TutorialSaveData r;
  const TutorialTemplate* t = activeTutorial_;
  if (!t) {
    r.AllTutorialFinished = true;
    return r;
  }
  if (const TutorialStepTemplate* step = t->ActiveStep()) {
    r.CurrentTutorialTemplateId = t->TutorialId;
    r.CurrentTutorialStepId = step->StepId;
    return r;
  }
  // The active tutorial has no active step, so the record names the start of the following ID:
  // tutorial 2 gives tutorial 3, step 1. On loading, everything below 3 counts as finished. A gap
  // in the IDs does no harm: if the next one is 5, it is simply left unfinished.
  if (t->TutorialId != 0 && !t->TutorialSteps.empty()) {
    r.CurrentTutorialTemplateId = t->TutorialId + 1;
    r.CurrentTutorialStepId = 1;
    return r;
  }
  r.AllTutorialFinished = true;
  return r;
}

void TutorialManager::OnSave(Save::SaveType) {
  auto* save = Save::SaveManager::Instance();
  if (!save) return;
  save->SetSaveData(SaveDataKey, BuildSaveData());
}

}  // namespace Tillwright::Tutorial
