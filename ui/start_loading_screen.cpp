/*
 * Shows start-up progress and takes itself away when the game manager reports that everything is
 * initialized. Init subscribes to that event, Update polls the progress each frame for the text
 * and the bar, and Remove drops the subscription.
 */
#include "ui/start_loading_screen.h"

#include <cmath>

#include "core/game_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace Tillwright::LoadingScreens {

std::string StartLoadingScreen::PercentText(float progress) {
  // nearbyint rounds ties to even in the default rounding mode.
  double percent = std::nearbyint(static_cast<double>(progress * 100.0f));
  // A progress of 0.125 gives 12.5 and shows "12%", while 0.375 gives 37.5 and shows "38%".
  return std::to_string(static_cast<long long>(percent)) + "%";
}

void StartLoadingScreen::Init(LoadingCanvas* canvas) {
  BaseLoadingScreen::Init(canvas);
  _loadingCanvas = canvas;
  if (auto* gm = Manager::Games::GameManager::Instance())
    allInitialized_ = gm->OnAllInitialized.Subscribe([this] { Remove(); });
  _isActive = true;
}

void StartLoadingScreen::Update(float dt) {
  if (!_isActive) return;
  auto* gm = Manager::Games::GameManager::Instance();
  // Without a game manager the progress reads as 0.
  float p = gm ? gm->GetManagerService().CheckForInitialized() : 0.0f;
  if (auto* t = percentText.Get()) t->text = PercentText(p);
  if (auto* b = bar.Get()) b->SetFillAmount(p);
}

void StartLoadingScreen::Remove() {
  BaseLoadingScreen::Remove();
  allInitialized_.Reset();
}

}  // namespace Tillwright::LoadingScreens
