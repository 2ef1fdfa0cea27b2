#pragma once
// Creates the loading screens on the loading canvas; each screen removes itself.
#include <string>

#include "core/game_links.h"
#include "engine/object.h"
#include "engine/single_instance.h"
#include "ui/base_loading_screen.h"

namespace Tillwright::LoadingScreens {

using LoadingScreenType = Manager::Games::LoadingScreenType;

class LoadingScreenManager : public engine::Component, public Manager::Games::ILoadingScreens, public engine::SingleInstance<LoadingScreenManager> {
 public:
    ~LoadingScreenManager() override;

  // Configured: scene template addresses of the screens, and the canvas they appear on.
  std::string StartLoadingScreenPrefab;
  std::string TransitionPrefab;
  std::string LevelTransitionPrefab;
  engine::Ref<Tillwright::LoadingScreens::LoadingCanvas> LoadingCanvas;

  void Awake() override;
  void OnDestroy() override;

  // Any other value than the three types: nothing.
  void ShowScreen(LoadingScreenType type) override;
  void ShowFarmAndFocus(const std::string& tag);

 private:
  BaseLoadingScreen* Create(const std::string& address);
  engine::Ref<BaseLoadingScreen> _currentLoadingScreen;  // kept, not read
};

}  // namespace Tillwright::LoadingScreens
