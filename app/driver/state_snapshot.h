#pragma once
// The driver's `state` snapshot, and what "ready to play" means.
#include <string>

#include "engine/clock.h"

namespace Tillwright::App {
class GameSession;
}

namespace Tillwright::Driver {

// The snapshot as JSON text (see the README for its members).
std::string StateSnapshot(App::GameSession& session, const engine::Clock& clock);
bool IsPlayable(App::GameSession& session);

}  // namespace Tillwright::Driver
