#include "engine/runtime.h"

#include <algorithm>
#include <chrono>

#include "engine/content_report.h"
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
  std::string context = std::string("Error in ") + where + ": ";
  if (e) LogError(*e, context);
  else Log::Error(context + "unknown error");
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
  hooks_.push_back(std::make_unique<HookEntry>(HookEntry{id, phase, std::move(hook)}));
  return id;
}

void Runtime::RemoveHook(int id) {
  for (auto& h : hooks_)
    if (h && h->id == id) {
      // While hooks run, only mark it: the running one keeps its captures till it returns.
      if (runningHooks_ > 0) {
        h->removed = true;
        ++removedHooks_;
      } else std::erase(hooks_, h);
      return;
    }
}

void Runtime::RunHooks(FramePhase phase, float dt) {
  ++runningHooks_;
  // Hooks added while this runs belong to the next frame.
  const size_t n = hooks_.size();
  for (size_t i = 0; i < n; ++i) {
    HookEntry& h = *hooks_[i];  // entries stay put: the list holds them by pointer
    if (h.phase != phase || h.removed) continue;
    try {
      h.fn(dt);
    } catch (const std::exception& e) {
      ReportHandlerError("frame hook", &e);
    } catch (...) {
      ReportHandlerError("frame hook", nullptr);
    }
  }
  if (--runningHooks_ == 0 && removedHooks_ > 0) {
    std::erase_if(hooks_, [](const auto& h) { return h->removed; });
    removedHooks_ = 0;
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

namespace {
// One pass over a frame list. Components that join during the pass wait for the next frame;
// fn answers whether c stays on the list.
template <typename Fn>
void Visit(ComponentList& list, const char* what, Fn&& fn) {
  list.BeginPass();
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (!c) continue;
    bool stays = true;
    try {
      stays = fn(c);
    } catch (const std::exception& e) {
      ReportHandlerError((std::string(what) + " of " + c->name()).c_str(), &e);
    } catch (...) {
      ReportHandlerError((std::string(what) + " of " + c->name()).c_str(), nullptr);
    }
    // The call may have taken it off the list already (disabled, destroyed).
    if (!stays && list[i] == c) list.Remove(c);
  }
  list.EndPass();
}
}  // namespace

void Runtime::Tick(float dt) {
  if (dt < 0) dt = 0;
  Time::frameCount += 1;
  Time::unscaledDeltaTime = dt;
  Time::deltaTime = dt * Time::timeScale;
  Time::time += Time::deltaTime;
  Time::realtimeSinceStartup += dt;

  RunHooks(FramePhase::InputSample, dt);
  assets_.Process();

  Visit(scene_->Starts(), "Start", [](Component* c) {
    if (!c->started_) {
      c->started_ = true;
      c->Start();
    }
    return false;
  });
  const float gdt = Time::deltaTime;
  Visit(scene_->Updates(), "Update", [gdt](Component* c) {
    if (!c->started_) return true;
    c->Update(gdt);
    return !c->skipUpdate_;
  });
  routines_.ResumeFrame(Time::frameCount, Time::time, Time::realtimeSinceStartup);
  RunHooks(FramePhase::AfterRoutines, gdt);
  Visit(scene_->LateUpdates(), "LateUpdate", [gdt](Component* c) {
    if (!c->started_) return true;
    c->LateUpdate(gdt);
    return !c->skipLateUpdate_;
  });
  RunHooks(FramePhase::Draw, dt);
  routines_.ResumeEndOfFrame(Time::frameCount);
  RunHooks(FramePhase::EndOfFrame, dt);
  scene_->FlushDestroyed();

  if (posted_.empty()) return;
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
