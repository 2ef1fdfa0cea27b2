#pragma once
// The root of the running game: owns the manager registry, runs the boot and switches worlds.
#include <memory>
#include <string>
#include <vector>

#include "core/game_links.h"
#include "core/game_state.h"
#include "core/manager.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/single_instance.h"

namespace Tillwright::Manager::Games {

class GameManager : public engine::Component, public ManagerBase, public engine::SingleInstance<GameManager> {
 public:

  ManagerService& GetManagerService() { return *managerService_; }
  bool GameStarted() const { return gameStarted_; }
  GameState GetGameState() const { return gameState_; }

  GameState startingGameState = GameState::Field;
  bool SaveActive = true;

  // Configured references (the scene set-up fills them; absent pieces are skipped).
  engine::Ref<IFieldWorld> FieldManager;
  engine::Ref<IFarmWorld> FarmManager;
  engine::Ref<IHudCanvas> UICanvas;
  engine::Ref<IWorldCanvas> FieldCanvas;
  engine::Ref<IWorldCanvas> FarmCanvas;
  engine::Ref<ILoadingScreens> LoadingScreenManager;
  // Statistic, attribution and analytics services, in that order.
  std::vector<engine::Ref<IDirectService>> DirectServices;

  engine::Event<> OnAllInitialized;
  engine::Event<> OnGameStarted;
  engine::Event<GameState> OnGameStateChanged;

  void Register() override { SetInitialized(true); }

  void StartField();
  void StartFarm();
  void StartFarmAndFocus(const std::string& tag);
  void OnOpenFieldClick();
  void OnOpenFarmClick();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine WaitForStart();
  void Init();
  std::unique_ptr<ManagerService> managerService_;
  std::unique_ptr<IManager> featureManager_;
  bool gameStarted_ = false;
  GameState gameState_ = GameState::Field;
  engine::SubscriptionBag subscriptions_;
  bool waitStarted_ = false;
};

}  // namespace Tillwright::Manager::Games
