#include "app/driver/game_session.h"

namespace Tillwright::App {

void BuildGameScene(engine::Scene& scene, const GameOptions& options) {
  (void)scene;
  (void)options;
}

}  // namespace Tillwright::App
