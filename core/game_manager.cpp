/*
 * Boots the game and switches between field and farm. Start registers the managers, then lets the
 * save store load; either of its answers starts WaitForStart, which holds back until every manager
 * is initialised and then runs Init once. Init announces the start and opens the first world, and
 * from then on the StartField and StartFarm methods change the state and announce it.
 */
#include "core/game_manager.h"

#include "core/feature_manager.h"
#include "core/save_manager.h"
#include "engine/log.h"
#include "engine/scene.h"

namespace Tillwright::Manager::Games {

void GameManager::Awake() {
  if (!ClaimInstance()) return;
  managerService_ = std::make_unique<ManagerService>();
}

void GameManager::OnDestroy() {
  ReleaseInstance();
  // The handlers capture this and would start routines on a destroyed component.
  subscriptions_.Clear();
}

void GameManager::Start() {
  // An instance that lost the claim in Awake has no registry, so it must not go further.
  if (!IsInstance()) return;
  if (auto* screens = LoadingScreenManager.Get()) screens->ShowScreen(LoadingScreenType::StartScreen);
  if (auto* c = FieldCanvas.Get()) c->Init();
  if (auto* c = FarmCanvas.Get()) c->Init();

  managerService_->RegisterManager(this);
  for (IManager* m : gameObject()->GetComponentsInChildren<IManager>()) {
    auto* asComponent = dynamic_cast<engine::Component*>(m);
    engine::Log::Debug("MANAGER: " + (asComponent ? asComponent->Description() : std::string("?")));
    managerService_->RegisterManager(m);
  }
  for (auto& service : DirectServices)
    if (auto* s = service.Get()) s->Register();
  // The social SDK is initialised here; there is none on this platform.

  featureManager_ = std::make_unique<Feature::FeatureManager>();
  managerService_->RegisterManager(featureManager_.get());
  // Comes after the last registration, the feature manager's.
  managerService_->AllRegistered();

  auto* save = Save::SaveManager::Instance();
  if (!save) {
    // Without a store neither answer would arrive, so the wait is started directly.
    engine::Log::Error("No save store in the scene: starting without saved data");
    waitStarted_ = true;
    StartRoutine(WaitForStart());
    return;
  }
  // Both handlers are in place before Initialize, so an answer given during that call is not
  // missed.
  subscriptions_ += save->OnSaveDataReady.Subscribe([this] {
    StartRoutine(WaitForStart());
  });
  subscriptions_ += save->OnNoSaveFound.Subscribe([this] {
    StartRoutine(WaitForStart());
  });
  save->Initialize();
}

engine::Routine GameManager::WaitForStart() {
  while (!managerService_->GetAllInitialized()) co_await engine::NextFrame{};
  co_await engine::EndOfFrame{};
  if (gameStarted_) co_return;  // the save store answered twice; play starts once
  Init();
}

void GameManager::Init() {
  // Handlers of this event still see GameStarted as false, while those of OnGameStarted see it as
  // true.
  OnAllInitialized.Invoke();
  gameStarted_ = true;
  OnGameStarted.Invoke();
  if (auto* hud = UICanvas.Get()) hud->Init();
  // Story opens the field; Farm and FarmStory open the farm.
  if (startingGameState == GameState::Field || startingGameState == GameState::Story) StartField();
  else StartFarm();
}

void GameManager::StartField() {
  if (auto* f = FieldManager.Get()) f->Show();
  if (auto* f = FarmManager.Get()) {
    f->Hide();
    f->ActivatePanning(false);
  }
  // Set before the event, so that handlers asking GetGameState get the new world.
  gameState_ = GameState::Field;
  OnGameStateChanged.Invoke(GameState::Field);
}

void GameManager::StartFarm() {
  if (auto* f = FarmManager.Get()) f->Show();
  if (auto* f = FieldManager.Get()) f->Hide();
  if (auto* f = FarmManager.Get()) f->ActivatePanning(true);
  if (auto* hud = UICanvas.Get()) hud->ShowFarmUI();
  gameState_ = GameState::Farm;
  OnGameStateChanged.Invoke(GameState::Farm);
}

void GameManager::StartFarmAndFocus(const std::string& tag) {
  if (auto* f = FieldManager.Get()) f->Hide();
  if (auto* f = FarmManager.Get()) f->ActivatePanning(true);
  if (auto* hud = UICanvas.Get()) hud->ShowFarmUI();
  gameState_ = GameState::Farm;
  OnGameStateChanged.Invoke(GameState::Farm);
  // Takes the place of Show and comes last, after listeners have reacted to the farm state.
  if (auto* f = FarmManager.Get()) f->ShowAndFocus(tag);
}

void GameManager::OnOpenFieldClick() {
  if (auto* screens = LoadingScreenManager.Get())
    screens->ShowScreen(LoadingScreenType::FieldToFarmTransition);
}

void GameManager::OnOpenFarmClick() {
  auto* field = FieldManager.Get();
  // A running level can refuse the switch; with no field configured nothing holds it back.
  if (field && !field->IsLevelInteractable()) return;
  OnOpenFieldClick();
}

}  // namespace Tillwright::Manager::Games
