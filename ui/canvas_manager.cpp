/*
 * Gives the listed canvases a new world camera whenever the game state changes. Awake claims the
 * single instance and subscribes, Start tries the subscription again, and every change then
 * arrives in GameStateChanged.
 */
#include "ui/canvas_manager.h"

#include "core/game_manager.h"
#include "engine/camera.h"
#include "engine/ui/canvas.h"

namespace Tillwright::Manager::Canvas {

CanvasManager::~CanvasManager() {
  ReleaseInstance();
}

void CanvasManager::Awake() {
  if (!ClaimInstance()) return;
  Subscribe();
}

// The game manager may be created after us; then we catch it when we start.
void CanvasManager::Start() { Subscribe(); }

void CanvasManager::Subscribe() {
  // Awake and Start both come here; without this check a change could be handled twice.
  if (gameStateSubscription_.Active()) return;
  if (auto* gm = Games::GameManager::Instance())
    gameStateSubscription_ =
        gm->OnGameStateChanged.Subscribe([this](GameState s) { GameStateChanged(s); });
}

void CanvasManager::OnDestroy() {
  ReleaseInstance();
  gameStateSubscription_.Reset();
}

void CanvasManager::GameStateChanged(GameState state) {
  // Story is played with the field camera; all other states use the farm camera.
  bool field = state == GameState::Field || state == GameState::Story;
  engine::Camera* camera = field ? fieldCamera.Get() : farmCamera.Get();
  for (auto& c : canvasList)
    if (auto* canvas = c.Get()) canvas->worldCamera = camera;
}

}  // namespace Tillwright::Manager::Canvas
