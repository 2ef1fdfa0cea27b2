#pragma once
// What the whole-game benchmarks share: the frame step, the start time and waiting until the
// game can be played.
#include <memory>

#include "app/driver/game_session.h"
#include "app/driver/state_snapshot.h"
#include "engine/clock.h"

namespace bench_session {

inline constexpr float kFrame = 1 / 60.f;

inline std::shared_ptr<engine::VirtualClock> Clock() {
  return std::make_shared<engine::VirtualClock>(*engine::ParseIso8601("2026-12-23T10:00:00Z"));
}

inline void Frames(Tillwright::App::GameSession& session, engine::VirtualClock& clock, int n) {
  for (int i = 0; i < n; ++i) {
    clock.Advance(kFrame);
    session.Tick(kFrame);
  }
}

inline bool UntilPlayable(Tillwright::App::GameSession& session, engine::VirtualClock& clock) {
  for (int i = 0; i < 3600 && !Tillwright::Driver::IsPlayable(session); ++i) Frames(session, clock, 1);
  return Tillwright::Driver::IsPlayable(session);
}

}  // namespace bench_session
