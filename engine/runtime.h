#pragma once
// The frame loop and the services of one running game. One Runtime at a time is current;
// a new one starts from a clean slate (tests boot many in a row).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets.h"
#include "engine/clock.h"
#include "engine/random.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/storage.h"

namespace engine {

class Pointer;

struct RuntimeOptions {
  std::shared_ptr<Clock> clock;  // default: the system clock
  std::string dataPath;          // default: Storage::DefaultDataPath()
  uint64_t seed = 0;             // 0: seeded from the clock
};

// Named points of the frame where subsystems outside the scene hook in.
enum class FramePhase { InputSample, AfterRoutines, Draw, EndOfFrame };

class Runtime {
 public:
  explicit Runtime(RuntimeOptions options = {});
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& Current();
  static Runtime* CurrentOrNull();

  // One frame, in this order:
  //   time -> input sample -> asset completions -> pending Starts -> Update -> routines ->
  //   after-routines hooks (tweens) -> LateUpdate -> draw -> end-of-frame waiters -> destroy queue
  void Tick(float dt);

  // The app goes to the background (true) or comes back (false).
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }
  // The app quits: OnApplicationQuit on every component; the front end then stops ticking.
  void Quit();
  bool QuitRequested() const { return quitRequested_; }

  Scene& GetScene() { return *scene_; }
  RoutineScheduler& Routines() { return routines_; }
  Clock& GetClock() { return *clock_; }
  Storage& GetStorage() { return *storage_; }
  Random& GetRandom() { return random_; }
  Assets& GetAssets() { return assets_; }

  using Hook = std::function<void(float dt)>;
  // Hooks run in registration order at their phase; the returned id removes one.
  int AddHook(FramePhase phase, Hook hook);
  void RemoveHook(int id);

  // Runs fn on the main thread after this frame's destroy queue (used to rebuild the game).
  void Post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

 private:
  void RunHooks(FramePhase phase, float dt);
  void CallEach(const char* what, const std::function<void(Component*)>& fn);

  std::shared_ptr<Clock> clock_;
  std::unique_ptr<Storage> storage_;
  Random random_;
  Assets assets_;
  RoutineScheduler routines_;
  std::unique_ptr<Scene> scene_;
  struct HookEntry {
    int id;
    FramePhase phase;
    Hook fn;
    bool removed = false;
  };
  std::vector<std::unique_ptr<HookEntry>> hooks_;
  int runningHooks_ = 0;
  int removedHooks_ = 0;
  int nextHook_ = 1;
  std::vector<std::function<void()>> posted_;
  bool paused_ = false;
  bool quitRequested_ = false;
  Runtime* previous_ = nullptr;
};

}  // namespace engine
