#pragma once
// The cloud screen that hides a world switch (both directions) or a focus on a farm building.
#include <string>
#include <vector>

#include "engine/routine.h"
#include "ui/base_loading_screen.h"

namespace engine {
class RectTransform;
}

namespace Tillwright::LoadingScreens {

class TransitionScreen : public BaseLoadingScreen {
 public:
  // Configured: the screen's rectangle and the scene template addresses of the cloud puffs
  // (each has a UIFogAnimation).
  engine::Ref<engine::RectTransform> RectTransform;
  std::vector<std::string> FogsPrefabs;

  static constexpr int kCloudColumns = 5;
  static constexpr int kCloudRows = 5;

  void Init(LoadingCanvas* canvas) override;
  void StartShowAnimation() override;
  virtual engine::Routine StartEndAnimationCoroutine();

  // Switches to the farm and moves its camera to the building tagged `tag`; no clouds.
  void InitAndFocus(LoadingCanvas* canvas, const std::string& tag);
  void StartShowAnimationAndFocus(const std::string& tag);

 protected:
  engine::Routine ShowClouds();
  engine::Routine FocusRoutine(std::string tag);
};

// The clouds of a new field level: the level shows at once and the clouds clear.
class LevelTransitionScreen : public TransitionScreen {
 public:
  engine::Routine StartEndAnimationCoroutine() override;
};

}  // namespace Tillwright::LoadingScreens
