/*
 * Turns a request for a loading screen into a template address, instantiates it under the loading
 * canvas and initialises the screen found on the new object. The plain request and the one that
 * carries a tag share the same creation step, which reports failure as null.
 */
#include "ui/loading_screen_manager.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "ui/transition_screen.h"

namespace Tillwright::LoadingScreens {

LoadingScreenManager::~LoadingScreenManager() {
  ReleaseInstance();
}

void LoadingScreenManager::Awake() {
  if (!ClaimInstance()) return;
}

void LoadingScreenManager::OnDestroy() {
  ReleaseInstance();
}

// Callers must test the result: it is null when nothing was built and when the object has no
// BaseLoadingScreen.
BaseLoadingScreen* LoadingScreenManager::Create(const std::string& address) {
  engine::GameObject* parent = LoadingCanvas ? LoadingCanvas->gameObject() : nullptr;
  engine::GameObject* obj = gameObject()->scene()->Instantiate(address, parent);
  if (!obj) return nullptr;
  auto* screen = obj->GetComponent<BaseLoadingScreen>();
  if (!screen) engine::Log::Error("Loading screen template " + address + " has no loading screen");
  _currentLoadingScreen = screen;
  return screen;
}

void LoadingScreenManager::ShowScreen(LoadingScreenType type) {
  const std::string* address = nullptr;
  switch (type) {
    case LoadingScreenType::StartScreen: address = &StartLoadingScreenPrefab; break;
    case LoadingScreenType::FieldLevelTransition: address = &LevelTransitionPrefab; break;
    case LoadingScreenType::FieldToFarmTransition: address = &TransitionPrefab; break;
  }
  if (!address) return;
  if (auto* screen = Create(*address)) screen->Init(LoadingCanvas.Get());
}

void LoadingScreenManager::ShowFarmAndFocus(const std::string& tag) {
  // dynamic_cast passes a null through, so one test covers a failed creation and a screen of
  // another type.
  auto* screen = dynamic_cast<TransitionScreen*>(Create(TransitionPrefab));
  if (screen) screen->InitAndFocus(LoadingCanvas.Get(), tag);
}

}  // namespace Tillwright::LoadingScreens
