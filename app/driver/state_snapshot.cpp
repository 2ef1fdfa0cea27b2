#include "app/driver/state_snapshot.h"

#include <nlohmann/json.hpp>

#include "app/driver/game_session.h"
#include "engine/time.h"

namespace Tillwright::Driver {

using nlohmann::ordered_json;

std::string StateSnapshot(App::GameSession& session, const engine::Clock& clock) {
  ordered_json s;
  s["frame"] = engine::Time::frameCount;
  s["utc"] = engine::FormatIso8601(clock.UtcNow());
  return s.dump();
}

bool IsPlayable(App::GameSession& session) { return false; }

}  // namespace Tillwright::Driver
