// The front ends draw inside the frame: what a drawer sees is the scene after LateUpdate, with
// this frame's destroyed objects still there and its end-of-frame routines not yet run.
#include "app/driver/game_session.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "tests/support/scenario.h"

namespace {

using Lines = std::vector<std::string>;

engine::Routine AtEndOfFrame(Lines* log) {
  co_await engine::EndOfFrame{};
  log->push_back("end of frame");
}

// In its LateUpdate it destroys `victim` and waits for the end of the frame.
class LateProbe : public engine::Component {
 public:
  Lines* log = nullptr;
  engine::GameObject* victim = nullptr;
  void LateUpdate(float) override {
    if (!victim) return;
    log->push_back("late update");
    gameObject()->scene()->Destroy(victim);
    victim = nullptr;
    StartRoutine(AtEndOfFrame(log));
  }
};

TEST(GameSession, DrawsInTheFramesDrawPhase) {
  engine::Log::SetLevel(engine::LogLevel::Off);
  Tillwright::App::GameOptions options;
  options.dataDir = tw_test::FreshDataDir("session");
  options.language = "en";
  options.seed = 3;
  options.headless = true;
  options.silent = true;
  Tillwright::App::GameSession session(options, std::make_shared<engine::VirtualClock>(*engine::ParseIso8601("2026-12-23T10:00:00Z")));
  engine::Scene& scene = session.Runtime().GetScene();
  Lines log;
  engine::Ref<engine::GameObject> victim = scene.CreateObject("Victim");
  auto* probe = scene.CreateObject("Probe")->AddComponent<LateProbe>();
  probe->log = &log;
  session.SetDrawer([&] { log.push_back(victim ? "draw, victim there" : "draw, victim gone"); });
  session.Tick(1.0f / 60);  // the probe starts
  probe->victim = victim.Get();
  log.clear();
  session.Tick(1.0f / 60);
  EXPECT_EQ(log, (Lines{"late update", "draw, victim there", "end of frame"}));
  EXPECT_FALSE(victim);

  session.SetDrawer(nullptr);
  log.clear();
  session.Tick(1.0f / 60);
  EXPECT_TRUE(log.empty()) << log.front();
  engine::Log::SetLevel(engine::LogLevel::Info);
}

}  // namespace
