/*
 * Runs coroutines in slices between waits. Start takes over a coroutine and steps it to its first
 * wait; each co_await records in the shared RoutineState what to wait for and which frame to
 * resume. The two Resume passes test those records and call Step on the ones that are due.
 * Stopping only sets a flag; the entry leaves the list, and its coroutine can be destroyed, once
 * it is not running.
 */
#include "engine/routine.h"

#include <algorithm>

#include "engine/event.h"
#include "engine/log.h"
#include "engine/time.h"

namespace engine {

RoutineState::~RoutineState() {
  if (root) root.destroy();
}

// A finished child hands control straight to its waiting parent; only the root, which has no
// continuation, marks the routine done. The noop handle then returns control to Step.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation) return p.continuation;
  if (p.state) p.state->done = true;
  return std::noop_coroutine();
}

namespace {
// Needs p->state, which Start or ChildAwaiter sets before the body first runs. The stored frame
// keeps ResumeFrame from ending a wait in the frame that began it.
Routine::promise_type::WaitAwaiter MakeWait(Routine::promise_type* p, WaitKind kind) {
  p->state->wait = kind;
  p->state->frame = Time::frameCount;
  return {p, Routine::Handle::from_promise(*p)};
}
}  // namespace

Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(NextFrame) {
  return MakeWait(this, WaitKind::NextFrame);
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(EndOfFrame) {
  return MakeWait(this, WaitKind::EndOfFrame);
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(Seconds s) {
  auto w = MakeWait(this, WaitKind::Seconds);
  // At time 10, Seconds{0.5} ends at 10.5. Seconds{0} still waits for the next frame.
  state->until = Time::time + s.seconds;
  return w;
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(RealSeconds s) {
  auto w = MakeWait(this, WaitKind::RealSeconds);
  state->until = Time::realtimeSinceStartup + s.seconds;
  return w;
}
Routine::promise_type::WaitAwaiter Routine::promise_type::await_transform(Until u) {
  auto w = MakeWait(this, WaitKind::Until);
  state->predicate = std::move(u.predicate);
  return w;
}

std::shared_ptr<RoutineState> RoutineScheduler::Start(Routine routine, std::string owner) {
  // Release empties the Routine, so its destructor leaves the frame alone; state->root owns it
  // from here.
  auto h = routine.Release();
  auto state = std::make_shared<RoutineState>();
  state->owner = std::move(owner);
  if (!h) {
    state->done = true;
    return state;
  }
  h.promise().state = state.get();
  state->root = h;
  state->resumePoint = h;
  // Listed before the first step, so a StopAll made by the routine's own body reaches it.
  running_.push_back(state);
  Step(*state);
  return state;
}

void RoutineScheduler::Stop(const std::shared_ptr<RoutineState>& state) {
  if (state) state->stopped = true;
}

void RoutineScheduler::Step(RoutineState& s) {
  if (s.stopped || s.done) return;
  // Cleared before the resume, because the body records its next wait while it runs.
  s.wait = WaitKind::None;
  s.predicate = nullptr;
  s.running = true;
  s.resumePoint.resume();
  s.running = false;
  if (s.done) {
    // The root handle is untyped, so the promise is reached through its address. A child's error
    // arrives here only if the parent lets it escape from its co_await.
    auto h = Routine::Handle::from_address(s.root.address());
    if (h.promise().error) {
      try {
        std::rethrow_exception(h.promise().error);
      } catch (const std::exception& e) {
        ReportHandlerError(("routine on " + s.owner).c_str(), &e);
      } catch (...) {
        ReportHandlerError(("routine on " + s.owner).c_str(), nullptr);
      }
    }
  }
}

void RoutineScheduler::ResumeFrame(long long frame, double time, double realtime) {
  // Routines started while this runs are resumed from the next frame on.
  const size_t n = running_.size();
  for (size_t i = 0; i < n && i < running_.size(); ++i) {
    // The copy keeps the state alive if a resumed routine grows running_ or calls StopAll, which
    // may also shrink the list below n.
    auto s = running_[i];
    if (s->done || s->stopped) continue;
    bool ready = false;
    switch (s->wait) {
      case WaitKind::NextFrame: ready = frame > s->frame; break;
      case WaitKind::Seconds: ready = frame > s->frame && time >= s->until; break;
      case WaitKind::RealSeconds: ready = frame > s->frame && realtime >= s->until; break;
      case WaitKind::Until:
        if (frame > s->frame) {
          try {
            ready = !s->predicate || s->predicate();
          } catch (const std::exception& e) {
            ReportHandlerError(("routine condition on " + s->owner).c_str(), &e);
            s->stopped = true;
          } catch (...) {
            ReportHandlerError(("routine condition on " + s->owner).c_str(), nullptr);
            s->stopped = true;
          }
        }
        break;
      case WaitKind::None: ready = true; break;
      case WaitKind::EndOfFrame: break;
    }
    if (ready && !s->stopped) Step(*s);
  }
  // Dropping the last reference destroys the coroutine, which is allowed only while it is
  // suspended, so running entries stay for a later pass.
  std::erase_if(running_, [](const auto& s) { return (s->done || s->stopped) && !s->running; });
}

// No frame check here: a wait for EndOfFrame begun in Update ends in the same frame.
void RoutineScheduler::ResumeEndOfFrame(long long frame) {
  const size_t n = running_.size();
  for (size_t i = 0; i < n && i < running_.size(); ++i) {
    auto s = running_[i];
    if (s->done || s->stopped) continue;
    // Waits begun during this phase are past the snapshot and belong to the next frame's end.
    if (s->wait == WaitKind::EndOfFrame) Step(*s);
  }
  std::erase_if(running_, [](const auto& s) { return (s->done || s->stopped) && !s->running; });
}

void RoutineScheduler::StopAll() {
  for (auto& s : running_) s->stopped = true;
  std::erase_if(running_, [](const auto& s) { return !s->running; });
}

size_t RoutineScheduler::Count() const {
  // Finished or stopped entries may linger until the next pass, so the list size would be too
  // high.
  return std::count_if(running_.begin(), running_.end(),
                       [](const auto& s) { return !s->done && !s->stopped; });
}

}  // namespace engine
