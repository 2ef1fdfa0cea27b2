#pragma once
// What the game manager needs of the worlds, canvases and loading screens. The subsystems
// above the core implement these; the scene set-up hands them to the game manager.
#include <string>

namespace Tillwright::Manager::Games {

class IFieldWorld {
 public:
  virtual ~IFieldWorld() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual bool IsLevelInteractable() const = 0;
};

class IFarmWorld {
 public:
  virtual ~IFarmWorld() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  virtual void ActivatePanning(bool active) = 0;
  virtual void ShowAndFocus(const std::string& tag) = 0;
};

// The field and farm canvases.
class IWorldCanvas {
 public:
  virtual ~IWorldCanvas() = default;
  virtual void Init() = 0;
};

// The HUD canvas controller.
class IHudCanvas {
 public:
  virtual ~IHudCanvas() = default;
  virtual void Init() = 0;
  virtual void ShowFarmUI() = 0;
};

// Values of LoadingScreenType.
enum class LoadingScreenType { StartScreen = 0, FieldLevelTransition = 1, FieldToFarmTransition = 2 };

class ILoadingScreens {
 public:
  virtual ~ILoadingScreens() = default;
  virtual void ShowScreen(LoadingScreenType type) = 0;
};

// The three analytics services are registered by the boot directly, not through the registry.
class IDirectService {
 public:
  virtual ~IDirectService() = default;
  virtual void Register() = 0;
};

}  // namespace Tillwright::Manager::Games
