#pragma once
// The first screen: the boot's progress until every manager is ready.
#include <string>

#include "engine/event.h"
#include "ui/base_loading_screen.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace Tillwright::LoadingScreens {

class StartLoadingScreen : public BaseLoadingScreen {
 public:
  // Configured.
  engine::Ref<engine::Image> bar;
  engine::Ref<engine::Text> percentText;

  // The percentage as shown: p x 100 rounded half to even, then "%".
  static std::string PercentText(float progress);

  void Init(LoadingCanvas* canvas) override;
  void Remove() override;
  void Update(float dt) override;

 private:
  engine::Ref<LoadingCanvas> _loadingCanvas;
  engine::Subscription allInitialized_;
};

}  // namespace Tillwright::LoadingScreens
