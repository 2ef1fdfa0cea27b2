#pragma once
// The tutorial manager: runs the configured tutorials step by step, keeps the progress in the
// save file, and decides when the game may save at all: not before the running tutorial allows
// it, or until no tutorial is left.
#include <memory>
#include <vector>

#include "core/game_state.h"
#include "core/manager.h"
#include "core/save_types.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/single_instance.h"
#include "tutorial/tutorial_template.h"

namespace Tillwright::Tutorial {

class FieldEventRelay;
class PointerClicks;
struct TutorialSaveData;

class TutorialManager : public engine::Component, public Manager::ManagerBase, public engine::SingleInstance<TutorialManager> {
 public:
  static constexpr const char* SaveDataKey = "TutorialSaveData";

  TutorialManager();
  ~TutorialManager() override;

  // The tutorials in increasing TutorialId order (progress is restored by comparing IDs).
  std::vector<std::unique_ptr<TutorialTemplate>> tutorialTemplates;
  TutorialTemplate* AddTutorial(int tutorialId, GameState state = GameState::Field, bool allowSave = true);

  bool IsLoaded() const { return isLoaded_; }
  // The running (or next to run) tutorial; none when no tutorial is left.
  TutorialTemplate* ActiveTutorial() const { return activeTutorial_; }
  int CurrentTutorialIndex() const { return currentTutorialIndex_; }

  engine::Event<int, int> TutorialStepUpdated;  // tutorial ID, step ID; whenever a step starts
  engine::Event<> OnLoaded;
  engine::Event<> OnTutorialFinished;

  void Register() override;

  // Applies the saved progress on the first change of the game state; later changes only
  // show or hide the tutorial canvas.
  void Init(GameState gameState);
  // The field was shown (the first time after Init starts the active tutorial).
  void OnLevelLoaded();
  // The active tutorial's last step finished.
  void StartNextTutorial();

  void SpawnTutorialText(TutorialStepTemplate& step);
  void DespawnTutorialText();
  void SpawnTutorialPointer(const std::vector<engine::GameObject*>& targets);
  void DespawnTutorialPointer();

  // The record a save would write now.
  TutorialSaveData BuildSaveData() const;

  // The field's events as the tutorial sees them, and taps on scene objects.
  FieldEventRelay& FieldEvents() { return *fieldEvents_; }
  PointerClicks& Clicks() { return *clicks_; }
  // True while the game quits or the scene is being torn down: destruction then is no event.
  bool IsShuttingDown() const;

  void Awake() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;
  std::string Description() const override { return "TutorialManager"; }

 private:
  void OnSave(Save::SaveType saveType);
  void ApplyCanvasVisibility(GameState gameState);
  void AllowSavingNow(bool writeAtOnce);
  int FirstUnfinishedTutorial() const;

  bool isLoaded_ = false;
  bool quitting_ = false;
  bool loading_ = false;
  TutorialTemplate* activeTutorial_ = nullptr;
  int currentTutorialIndex_ = -1;
  std::unique_ptr<FieldEventRelay> fieldEvents_;
  std::unique_ptr<PointerClicks> clicks_;
  engine::Subscription stateSubscription_;
  engine::Subscription saveSubscription_;
  engine::Subscription showFieldSubscription_;
};

}  // namespace Tillwright::Tutorial
