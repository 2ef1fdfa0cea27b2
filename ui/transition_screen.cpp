/*
 * Runs the timed screens that cover a change of world. Init starts two routines side by side:
 * ShowClouds scatters the puffs, and StartEndAnimationCoroutine switches the world after one
 * second and removes the screen three seconds later. The focus path uses FocusRoutine instead and
 * draws no clouds. LevelTransitionScreen overrides only the timed routine, so it keeps the clouds
 * but changes their schedule.
 */
#include "ui/transition_screen.h"

#include "core/game_manager.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui/rect_transform.h"
#include "ui/ui_fog_animation.h"

namespace Tillwright::LoadingScreens {

using Manager::Games::GameManager;

void TransitionScreen::Init(LoadingCanvas* canvas) {
  BaseLoadingScreen::Init(canvas);
  _isActive = true;
  StartShowAnimation();
}

void TransitionScreen::StartShowAnimation() {
  StartRoutine(ShowClouds());
  StartRoutine(StartEndAnimationCoroutine());
}

engine::Routine TransitionScreen::StartEndAnimationCoroutine() {
  co_await engine::Seconds{1};
  // The clouds cover the screen now: switch to the other world behind them.
  if (auto* gm = GameManager::Instance()) {
    // The else matters: if StartFarm has already changed the state to Farm, a second separate test
    // would switch straight back.
    if (gm->GetGameState() == GameState::Field) gm->StartFarm();
    else if (gm->GetGameState() == GameState::Farm) gm->StartField();
  }
  co_await engine::Seconds{3};
  Remove();
}

void TransitionScreen::InitAndFocus(LoadingCanvas* canvas, const std::string& tag) {
  // Calls the base Init directly, because this class's own Init would also start the clouds and
  // the ordinary world switch.
  BaseLoadingScreen::Init(canvas);
  _isActive = true;
  StartRoutine(FocusRoutine(tag));
}

void TransitionScreen::StartShowAnimationAndFocus(const std::string& tag) {
  StartRoutine(FocusRoutine(tag));
}

engine::Routine TransitionScreen::FocusRoutine(std::string tag) {
  co_await engine::Seconds{1};
  if (auto* gm = GameManager::Instance()) gm->StartFarmAndFocus(tag);
  StartEndAnimation();
  co_await engine::Seconds{1};
  Remove();
}

engine::Routine TransitionScreen::ShowClouds() {
  engine::RectTransform* rect = RectTransform.Get();
  if (!rect) rect = gameObject()->GetComponent<engine::RectTransform>();
  // Without a rectangle or any templates no puffs appear, but the switch still runs in its own
  // routine.
  if (!rect || FogsPrefabs.empty()) co_return;
  engine::Vec2 size = rect->size();
  float w = size.x / kCloudColumns;
  float h = size.y / kCloudRows;
  engine::Random& rng = engine::Runtime::Current().GetRandom();
  engine::Scene& scene = *gameObject()->scene();
  for (int i = 0; i < kCloudColumns; ++i) {
    for (int j = 0; j < kCloudRows; ++j) {
      const std::string& address = FogsPrefabs[rng.Range(0, static_cast<int>(FogsPrefabs.size()))];
      engine::GameObject* puff = scene.Instantiate(address, gameObject());
      if (!puff) continue;
      float dx = rng.Range(-100.0f, 100.0f);
      float dy = rng.Range(-100.0f, 100.0f);
      // Each puff starts from the centre of its grid cell, measured from the middle of the screen.
      // At width 1000 a column is 200 wide, so column 0 lies at -400 and column 4 at 400, before a
      // random shift of up to 100 each way.
      engine::Vec2 at{w * i - size.x * 0.5f + w * 0.5f + dx, h * j - size.y * 0.5f + h * 0.5f + dy};
      if (auto* fog = puff->GetComponent<UIFogAnimation>()) fog->Init(at);
      else engine::Log::Warning("Cloud template " + address + " has no UIFogAnimation");
    }
  }
  co_await engine::NextFrame{};
}

engine::Routine LevelTransitionScreen::StartEndAnimationCoroutine() {
  // The field starts without the one-second wait, so this screen lasts three seconds instead of
  // four.
  if (auto* gm = GameManager::Instance()) gm->StartField();
  co_await engine::Seconds{3};
  Remove();
}

}  // namespace Tillwright::LoadingScreens
