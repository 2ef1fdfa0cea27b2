/*
 * Ends a loading screen; a repeated Remove finds the destruction already queued and does not queue
 * another.
 */
#include "ui/base_loading_screen.h"

#include "engine/scene.h"

namespace Tillwright::LoadingScreens {

void BaseLoadingScreen::Remove() {
  _isActive = false;
  if (gameObject() && !gameObject()->IsDestroyQueued()) gameObject()->scene()->Destroy(gameObject());
}

}  // namespace Tillwright::LoadingScreens
