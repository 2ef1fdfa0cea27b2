#include "engine/runtime.h"

#include <algorithm>
#include <chrono>

#include "engine/error.h"
#include "engine/event.h"
#include "engine/log.h"
#include "engine/time.h"

namespace engine {
namespace {
Runtime* g_current = nullptr;
// Every living Runtime, oldest first; the newest is current. Runtimes may end in any order
// (a test replacing one builds the new one before the old one goes).
std::vector<Runtime*>& Living() {
  static std::vector<Runtime*> living;
  return living;
}
}

void ReportHandlerError(const char* where, const std::exception* e) {
  Log::Error(std::string("Error in ") + where + ": " + (e ? e->what() : "unknown error"));
}

Runtime::Runtime(RuntimeOptions options) {
  previous_ = g_current;
  Living().push_back(this);
  g_current = this;
  Time::Reset();
  clock_ = options.clock ? options.clock : std::make_shared<SystemClock>();
  storage_ = std::make_unique<Storage>(options.dataPath.empty() ? Storage::DefaultDataPath()
                                                                : options.dataPath);
  uint64_t seed = options.seed;
  if (seed == 0)
    seed = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  random_.Seed(seed);
  Random::Default().Seed(seed ^ 0x9e3779b97f4a7c15ull);
  scene_ = std::make_unique<Scene>();
}

Runtime::~Runtime() {
  // End as the current one, so OnDestroy handlers reach this runtime and not a newer one.
  g_current = this;
  scene_->Clear();
  routines_.StopAll();
  scene_.reset();
  auto& living = Living();
  std::erase(living, this);
  g_current = living.empty() ? nullptr : living.back();
}

Runtime& Runtime::Current() {
  if (!g_current) throw Error("No runtime is running");
  return *g_current;
}

Runtime* Runtime::CurrentOrNull() { return g_current; }

int Runtime::AddHook(FramePhase phase, Hook hook) {
  int id = nextHook_++;
  hooks_.push_back({id, phase, std::move(hook)});
  return id;
}

void Runtime::RemoveHook(int id) {
  std::erase_if(hooks_, [id](const HookEntry& h) { return h.id == id; });
}

void Runtime::RunHooks(FramePhase phase, float dt) {
  std::vector<int> run;
  for (auto& h : hooks_)
    if (h.phase == phase) run.push_back(h.id);
  for (int id : run) {
    // A hook removed by an earlier one in this phase is skipped: its captures may be gone.
    auto it = std::find_if(hooks_.begin(), hooks_.end(), [id](const HookEntry& h) { return h.id == id; });
    if (it == hooks_.end()) continue;
    Hook fn = it->fn;  // a copy, so a hook may remove itself
    try {
      fn(dt);
    } catch (const std::exception& e) {
      ReportHandlerError("frame hook", &e);
    } catch (...) {
      ReportHandlerError("frame hook", nullptr);
    }
  }
}

void Runtime::CallEach(const char* what, const std::function<void(Component*)>& fn) {
  auto comps = scene_->ActiveComponents();
  std::vector<Ref<Component>> refs(comps.begin(), comps.end());
  for (auto& r : refs) {
    Component* c = r.Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    try {
      fn(c);
    } catch (const std::exception& e) {
      ReportHandlerError((std::string(what) + " of " + c->name()).c_str(), &e);
    } catch (...) {
      ReportHandlerError((std::string(what) + " of " + c->name()).c_str(), nullptr);
    }
  }
}

void Runtime::Tick(float dt) {
  if (dt < 0) dt = 0;
  Time::frameCount += 1;
  Time::unscaledDeltaTime = dt;
  Time::deltaTime = dt * Time::timeScale;
  Time::time += Time::deltaTime;
  Time::realtimeSinceStartup += dt;

  RunHooks(FramePhase::InputSample, dt);
  assets_.Process();

  CallEach("Start", [](Component* c) {
    if (!c->started_) {
      c->started_ = true;
      c->Start();
    }
  });
  const float gdt = Time::deltaTime;
  CallEach("Update", [gdt](Component* c) {
    if (c->started_) c->Update(gdt);
  });
  routines_.ResumeFrame(Time::frameCount, Time::time, Time::realtimeSinceStartup);
  RunHooks(FramePhase::AfterRoutines, gdt);
  CallEach("LateUpdate", [gdt](Component* c) {
    if (c->started_) c->LateUpdate(gdt);
  });
  RunHooks(FramePhase::Draw, dt);
  routines_.ResumeEndOfFrame(Time::frameCount);
  RunHooks(FramePhase::EndOfFrame, dt);
  scene_->FlushDestroyed();

  auto posted = std::move(posted_);
  posted_.clear();
  for (auto& fn : posted) {
    try {
      fn();
    } catch (const std::exception& e) {
      ReportHandlerError("posted task", &e);
    } catch (...) {
      ReportHandlerError("posted task", nullptr);
    }
  }
}

void Runtime::SetPaused(bool paused) {
  if (paused_ == paused) return;
  paused_ = paused;
  CallEach("OnApplicationPause", [paused](Component* c) { c->OnApplicationPause(paused); });
}

void Runtime::Quit() {
  if (quitRequested_) return;
  quitRequested_ = true;
  CallEach("OnApplicationQuit", [](Component* c) { c->OnApplicationQuit(); });
}

}  // namespace engine
