#pragma once
// One run of the game on one Runtime: the scene set-up, the frame loop and the app's quit.
// Both front ends and the scenario tests drive the game through it.
#include <functional>
#include <memory>
#include <string>

#include "engine/clock.h"
#include "engine/runtime.h"

namespace Tillwright::App {

struct GameOptions {
  std::string dataDir;
  std::string contentDir;
  std::string language;
  unsigned long long seed = 0;
  // Headless runs play videos instantly.
  bool headless = false;
  // Nobody listens: silent clips on the null device, nothing synthesised.
  bool silent = false;
};

class GameSession {
 public:
  GameSession(GameOptions options, std::shared_ptr<engine::Clock> clock);
  ~GameSession();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  engine::Runtime& Runtime() { return *runtime_; }
  const GameOptions& Options() const { return options_; }
  void Tick(float dt) { runtime_->Tick(dt); }
  // The front end's drawing, run in each frame's draw phase: after LateUpdate, before the
  // end-of-frame routines and the destroy queue. An empty one draws nothing.
  void SetDrawer(std::function<void()> draw);
  // The app quits: the save store saves; the session is over afterwards.
  void Quit();

 private:
  GameOptions options_;
  std::unique_ptr<engine::Runtime> runtime_;
  int drawHook_ = 0;
};

}  // namespace Tillwright::App
