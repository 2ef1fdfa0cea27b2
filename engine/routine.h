#pragma once
// Routines: C++20 coroutines resumed by the frame loop.
//
//   Routine Blink(Image* img) {
//     co_await Seconds{0.5f};   // game time
//     co_await NextFrame{};
//     co_await Until{[&] { return ready; }};
//     co_await OtherRoutine();  // runs the child to its end first
//   }
//   component->StartRoutine(Blink(img));
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine {

struct NextFrame {};
struct EndOfFrame {};
struct Seconds {
  float seconds;
};
struct RealSeconds {
  float seconds;
};
struct Until {
  std::function<bool()> predicate;
};

enum class WaitKind { None, NextFrame, Seconds, RealSeconds, EndOfFrame, Until };

// The state of one started routine, shared by its stack of coroutine frames.
struct RoutineState {
  std::coroutine_handle<> resumePoint;  // innermost frame waiting to resume
  WaitKind wait = WaitKind::None;
  long long frame = 0;        // frame in which the wait began
  double until = 0;           // Seconds / RealSeconds: when it is over
  std::function<bool()> predicate;
  bool done = false;
  bool stopped = false;
  bool running = false;       // inside a resume (guards re-entrant stops)
  std::string owner;          // for error messages
  std::coroutine_handle<> root;
  ~RoutineState();
};

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle h) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct WaitAwaiter {
      promise_type* p;
      Handle self;
      bool await_ready() const noexcept { return false; }
      void await_suspend(std::coroutine_handle<>) const noexcept { p->state->resumePoint = self; }
      void await_resume() const noexcept {}
    };
    WaitAwaiter await_transform(NextFrame);
    WaitAwaiter await_transform(EndOfFrame);
    WaitAwaiter await_transform(Seconds s);
    WaitAwaiter await_transform(RealSeconds s);
    WaitAwaiter await_transform(Until u);

    // Awaiting anything with IsDone() (an asset load) waits until it is done.
    template <typename A>
      requires requires(const A& a) {
        { a.IsDone() } -> std::convertible_to<bool>;
      }
    WaitAwaiter await_transform(const A& op) {
      return await_transform(Until{[op] { return op.IsDone(); }});
    }

    // Awaiting a child routine runs it inside this one's state.
    struct ChildAwaiter {
      Handle child;
      bool await_ready() const noexcept { return !child || child.done(); }
      std::coroutine_handle<> await_suspend(Handle parent) noexcept {
        child.promise().state = parent.promise().state;
        child.promise().continuation = parent;
        return child;
      }
      void await_resume() {
        if (child && child.promise().error) std::rethrow_exception(child.promise().error);
      }
    };
    ChildAwaiter await_transform(Routine& r) { return {r.handle_}; }
    ChildAwaiter await_transform(Routine&& r) {
      // The temporary lives until the end of the full co_await expression.
      return {r.handle_};
    }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle_) handle_.destroy();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }
  Handle Release() { return std::exchange(handle_, {}); }
  bool Valid() const { return static_cast<bool>(handle_); }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

// Runs started routines; the frame loop calls the two Resume phases.
class RoutineScheduler {
 public:
  // Takes the routine and runs it at once up to its first wait.
  std::shared_ptr<RoutineState> Start(Routine routine, std::string owner);
  static void Stop(const std::shared_ptr<RoutineState>& state);
  // Resumes every routine whose wait (other than EndOfFrame) is over.
  void ResumeFrame(long long frame, double time, double realtime);
  // Resumes routines that wait for the end of the frame.
  void ResumeEndOfFrame(long long frame);
  void StopAll();
  size_t Count() const;

 private:
  static void Step(RoutineState& s);
  std::vector<std::shared_ptr<RoutineState>> running_;
};

}  // namespace engine
