/*
 * Runs coroutines on the runtime's frame loop and checks in which frame each kind of wait resumes,
 * what ends a routine and when its coroutine frame is freed. A routine started through a component
 * runs at once to its first wait; later ticks resume it, and Note() puts the frame number before
 * each log line, so comparing the lines also checks the timing. Frame numbers begin at 0 before
 * the first tick, and a wait begun outside a tick can resume in frame 1. Errors are read through a
 * LogCapture, and freed coroutine frames are counted by Sentinel locals.
 */
#include "engine/routine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/log.h"
#include "tests/support/log_capture.h"
#include "engine/runtime.h"
#include "engine/time.h"

namespace engine {
namespace {

using Lines = std::vector<std::string>;

using tw_test::LogCapture;

void Note(Lines* log, const std::string& what) {
  log->push_back(std::to_string(Time::frameCount) + " " + what);
}

// Counts how many routine frames were torn down (a local of the routine).
struct Sentinel {
  // Points to a counter outside the routine, because the count is read after the routine's own
  // locals are gone.
  int* freed;
  ~Sentinel() { ++*freed; }
};

Routine AwaitNextFrame(Lines* log, int times) {
  Note(log, "begin");
  for (int i = 0; i < times; ++i) co_await NextFrame{};
  Note(log, "resumed");
}
Routine AwaitSeconds(Lines* log, float s) {
  Note(log, "begin");
  co_await Seconds{s};
  Note(log, "resumed");
}
Routine AwaitRealSeconds(Lines* log, float s) {
  Note(log, "begin");
  co_await RealSeconds{s};
  Note(log, "resumed");
}
Routine AwaitEndOfFrame(Lines* log) {
  Note(log, "begin");
  co_await EndOfFrame{};
  Note(log, "resumed");
}
// The condition captures nothing and reads the static frame count, so it depends on no local of
// the routine.
Routine AwaitFrameFour(Lines* log) {
  Note(log, "begin");
  co_await Until{[] { return Time::frameCount >= 4; }};
  Note(log, "resumed");
}
Routine Grandchild(Lines* log) {
  Note(log, "grandchild begin");
  co_await EndOfFrame{};
  Note(log, "grandchild end");
}
// Begun in frame 1 with ticks of 0.25 s, this passes NextFrame in frame 2 and Seconds{0.5} two
// frames later, in frame 4. The grandchild then begins and ends within frame 4, since EndOfFrame
// does not wait for another tick.
Routine Child(Lines* log) {
  Note(log, "child begin");
  co_await NextFrame{};
  Note(log, "child next");
  co_await Seconds{0.5f};
  co_await Grandchild(log);
  Note(log, "child end");
}
Routine Parent(Lines* log) {
  Note(log, "parent begin");
  co_await Child(log);
  Note(log, "parent end");
}
// The address is taken by value: a coroutine keeps its parameters in its own frame, so the string
// stays valid across the wait. The same holds for the local op, which is asked for its result
// after resuming.
Routine AwaitLoad(Lines* log, std::string address) {
  Note(log, "begin");
  auto op = Runtime::Current().GetAssets().LoadAsync<int>(address);
  co_await op;
  // The result is dereferenced only on success; a failed load takes the other branch.
  Note(log, op.Succeeded() ? "loaded " + std::to_string(*op.Result()) : "failed");
}
// Has no end of its own, so its Sentinel is destroyed only when something else destroys the
// coroutine frame. That makes it the probe for stopping and shutdown.
Routine Ticker(Lines* log, int* freed) {
  Sentinel s{freed};
  for (;;) {
    co_await NextFrame{};
    Note(log, "tick");
  }
}

class Host : public Component {
 public:
  // Started from this component's Update in frame `at`.
  std::function<Routine()> make;
  // Frame numbers are not negative, so -1 means that Update starts nothing. The test for equality
  // lets a routine start in just one frame.
  long long at = -1;
  void Update(float) override {
    if (make && Time::frameCount == at) StartRoutine(make());
  }
};

class RoutineTest : public ::testing::Test {
 protected:
  // Declared before rt because members are destroyed in reverse order: routines and hooks that
  // hold a pointer to the log go first.
  Lines log;
  Runtime rt{{nullptr, ::testing::TempDir() + "/routine", 1}};
  Host* host = rt.GetScene().CreateObject("Host")->AddComponent<Host>();
  void Run(int frames, float dt = 0.25f) {
    for (int i = 0; i < frames; ++i) rt.Tick(dt);
  }
};

// dt is 0.25 s so that the game times are exact and the boundaries can be tested as such.
TEST_F(RoutineTest, EachWaitResumesOnTheRightFrame) {
  struct Case {
    const char* what;
    float timeScale;
    std::function<Routine(Lines*)> make;
    Lines expected;
  };
  // Game time is 0.25 in frame 1, so Seconds{1} is due at 1.25, which is frame 5. At half scale a
  // frame adds 0.125: the wait starts at 0.125 and is due at 1.125, in frame 9. RealSeconds counts
  // the unscaled 0.25 s and resumes in frame 5 at any of the scales used here.
  const Case cases[] = {
      {"NextFrame begun in frame 1 resumes in frame 2", 1,
       [](Lines* l) { return AwaitNextFrame(l, 1); }, {"1 begin", "2 resumed"}},
      {"three NextFrames", 1, [](Lines* l) { return AwaitNextFrame(l, 3); },
       {"1 begin", "4 resumed"}},
      {"Seconds resumes at the first frame whose time reaches start + s", 1,
       [](Lines* l) { return AwaitSeconds(l, 1); }, {"1 begin", "5 resumed"}},
      {"Seconds honours the time scale", 0.5f, [](Lines* l) { return AwaitSeconds(l, 1); },
       {"1 begin", "9 resumed"}},
      {"Seconds never ends while time stands still", 0, [](Lines* l) { return AwaitSeconds(l, 1); },
       {"1 begin"}},
      {"Seconds{0} waits one frame", 1, [](Lines* l) { return AwaitSeconds(l, 0); },
       {"1 begin", "2 resumed"}},
      {"RealSeconds ignores the time scale", 0.5f, [](Lines* l) { return AwaitRealSeconds(l, 1); },
       {"1 begin", "5 resumed"}},
      {"RealSeconds runs while time stands still", 0,
       [](Lines* l) { return AwaitRealSeconds(l, 1); }, {"1 begin", "5 resumed"}},
      {"EndOfFrame resumes in the same frame", 1, [](Lines* l) { return AwaitEndOfFrame(l); },
       {"1 begin", "1 resumed"}},
      {"Until resumes in the frame its condition holds", 1,
       [](Lines* l) { return AwaitFrameFour(l); }, {"1 begin", "4 resumed"}},
      {"a child routine runs to its end, its own waits included, before the parent goes on", 1,
       [](Lines* l) { return Parent(l); },
       {"1 parent begin", "1 child begin", "2 child next", "4 grandchild begin",
        "4 grandchild end", "4 child end", "4 parent end"}},
      {"awaiting a load resumes after it completes", 1,
       [](Lines* l) { return AwaitLoad(l, "Seven"); }, {"1 begin", "2 loaded 7"}},
      {"awaiting a failing load resumes too", 1, [](Lines* l) { return AwaitLoad(l, "Nothing"); },
       {"1 begin", "2 failed"}},
  };
  LogCapture quiet;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the runtime, so that it outlives routines that are still waiting when the
    // runtime ends, as in the row where time stands still.
    Lines lines;
    // A runtime for each row starts the frame count and the clock at 0 again, which the frame
    // numbers in the table rely on.
    Runtime local({nullptr, ::testing::TempDir() + "/routine-cases", 1});
    // "Nothing" is left unregistered, which makes its load the failing one.
    local.GetAssets().RegisterValue("Seven", std::make_shared<int>(7));
    auto* h = local.GetScene().CreateObject("Host")->AddComponent<Host>();
    h->make = [&] { return c.make(&lines); };
    h->at = 1;
    // Set after the runtime is built, because building one puts the scale back to 1.
    Time::timeScale = c.timeScale;
    // Twelve frames go beyond the latest expected resume, in frame 9, so a routine that resumed a
    // second time would show as well.
    for (int i = 0; i < 12; ++i) local.Tick(0.25f);
    EXPECT_EQ(lines, c.expected);
  }
}

TEST_F(RoutineTest, EndOfFrameComesAfterLateUpdateAndTheDrawHook) {
  struct Late : Component {
    Lines* log;
    explicit Late(Lines* l) : log(l) {}
    void LateUpdate(float) override { Note(log, "LateUpdate"); }
  };
  host->gameObject()->AddComponent<Late>(&log);
  rt.AddHook(FramePhase::Draw, [this](float) { Note(&log, "Draw"); });
  rt.AddHook(FramePhase::EndOfFrame, [this](float) { Note(&log, "EndOfFrame hook"); });
  host->make = [this] { return AwaitEndOfFrame(&log); };
  host->at = 1;
  Run(1);
  // All in frame 1: the routine begins in Update, ahead of LateUpdate, and its waiter resumes
  // before the hooks of the EndOfFrame phase.
  EXPECT_EQ(log, (Lines{"1 begin", "1 LateUpdate", "1 Draw", "1 resumed", "1 EndOfFrame hook"}));
}

TEST_F(RoutineTest, UntilRetestsItsConditionEveryFrame) {
  int tests = 0;
  bool open = false;
  // The pointers are passed as parameters and not captured: parameters are copied into the
  // coroutine frame, whereas captures stay in the lambda object, which need not live as long as
  // the routine. The inner [=] then copies the pointers into the condition.
  auto wait = [](int* tests, bool* open, Lines* log) -> Routine {
    co_await Until{[=] {
      ++*tests;
      return *open;
    }};
    Note(log, "through");
  };
  host->StartRoutine(wait(&tests, &open, &log));
  Run(5);
  // Starting the routine does not test the condition, so five ticks give exactly five tests.
  EXPECT_EQ(tests, 5);
  EXPECT_TRUE(log.empty());
  open = true;
  Run(3);
  // One more test finds it true in frame 6; the two ticks after that no longer test it.
  EXPECT_EQ(tests, 6);
  EXPECT_EQ(log, (Lines{"6 through"}));
}

TEST_F(RoutineTest, StartRoutineRunsAtOnceUpToTheFirstWait) {
  auto state = host->StartRoutine(AwaitNextFrame(&log, 1));
  // No tick has run yet, hence frame 0.
  EXPECT_EQ(log, (Lines{"0 begin"}));
  ASSERT_NE(state, nullptr);
  EXPECT_FALSE(state->done);
  auto quick = [](Lines* log) -> Routine {
    Note(log, "no wait at all");
    // Without a co_return or co_await the lambda would be an ordinary function and not a
    // coroutine.
    co_return;
  };
  auto done = host->StartRoutine(quick(&log));
  // A routine that finishes inside StartRoutine still yields a state, already marked as done.
  ASSERT_NE(done, nullptr);
  EXPECT_TRUE(done->done);
  Run(1);
  EXPECT_EQ(log, (Lines{"0 begin", "0 no wait at all", "1 resumed"}));
  // The shared state can still be read after the scheduler has dropped the finished routine.
  EXPECT_TRUE(state->done);
  EXPECT_EQ(rt.Routines().Count(), 0u);
}

TEST_F(RoutineTest, AnExceptionEndsThatRoutineOnlyAndIsLogged) {
  LogCapture capture;
  auto thrower = [](Lines* log, bool early) -> Routine {
    if (early) throw std::runtime_error("broke at once");
    co_await NextFrame{};
    Note(log, "about to throw");
    throw std::runtime_error("broke later");
    Note(log, "never");
  };
  auto badCondition = [](Lines* log, bool standard) -> Routine {
    co_await Until{[standard]() -> bool {
      if (standard) throw std::runtime_error("condition broke");
      // Not a std::exception, so there is no what() to log, yet it must still end the routine and
      // count as an error.
      throw 5;
    }};
    Note(log, "never");
  };
  int freed = 0;
  // Throws before its first wait, that is, while StartRoutine is still running. The exception must
  // not come out of this call, or the routines below would not be started.
  host->StartRoutine(thrower(&log, true));
  host->StartRoutine(thrower(&log, false));
  host->StartRoutine(badCondition(&log, true));
  host->StartRoutine(badCondition(&log, false));
  host->StartRoutine(Ticker(&log, &freed));
  Run(2);
  EXPECT_EQ(log, (Lines{"1 about to throw", "1 tick", "2 tick"}));
  // One error comes from the start and three from frame 1, in the order in which the routines were
  // started. The text of the fourth is not checked.
  ASSERT_EQ(capture.errors.size(), 4u);
  EXPECT_NE(capture.errors[0].find("broke at once"), std::string::npos);
  EXPECT_NE(capture.errors[1].find("broke later"), std::string::npos);
  EXPECT_NE(capture.errors[2].find("condition broke"), std::string::npos);
  // The ticker is the one left; the four that threw are gone from the scheduler.
  EXPECT_EQ(rt.Routines().Count(), 1u);
}

TEST_F(RoutineTest, AChildsExceptionReachesItsParent) {
  LogCapture capture;
  auto child = [](bool) -> Routine {
    co_await NextFrame{};
    throw std::runtime_error("child broke");
  };
  // The child's exception is thrown again at the parent's co_await, so an ordinary try block
  // catches it. The next wait stands after the catch block because C++ does not allow co_await
  // inside a handler.
  auto catching = [](Lines* log, decltype(child) make) -> Routine {
    try {
      co_await make(true);
    } catch (const std::exception& e) {
      Note(log, std::string("caught ") + e.what());
    }
    co_await NextFrame{};
    Note(log, "parent goes on");
  };
  auto uncaught = [](Lines* log, decltype(child) make) -> Routine {
    co_await make(true);
    Note(log, "never");
  };
  host->StartRoutine(catching(&log, child));
  host->StartRoutine(uncaught(&log, child));
  Run(3);
  EXPECT_EQ(log, (Lines{"1 caught child broke", "2 parent goes on"}));
  // The uncaught one is reported once, although it passes through both the child and its parent.
  ASSERT_EQ(capture.errors.size(), 1u);
  EXPECT_NE(capture.errors[0].find("child broke"), std::string::npos);
}

// Each way of stopping is applied between frame 1 and frame 2; the routine's frame is freed.
TEST_F(RoutineTest, StoppingAndLosingTheOwnerEndRoutinesAndFreeTheirFrames) {
  struct Case {
    const char* what;
    std::function<void(Host*, const std::shared_ptr<RoutineState>&)> stop;
    Lines expected;
    bool ownerLives;
  };
  // The routine starts in frame 0 and ticks in frame 1, before the stop is applied. Stopping or
  // deactivating takes effect at once, so frame 2 adds nothing.
  const Case cases[] = {
      {"StopAllRoutines", [](Host* h, auto&) { h->StopAllRoutines(); }, {"1 tick"}, true},
      {"StopRoutine", [](Host* h, auto& s) { h->StopRoutine(s); }, {"1 tick"}, true},
      {"deactivating the owner", [](Host* h, auto&) { h->gameObject()->SetActive(false); },
       {"1 tick"}, true},
      {"deactivating the owner's parent",
       [](Host* h, auto&) { h->gameObject()->parent()->SetActive(false); }, {"1 tick"}, true},
      // Destroy takes effect at the end of the frame, so the routine runs once more before.
      {"destroying the owner",
       [](Host* h, auto&) { h->gameObject()->scene()->Destroy(h->gameObject()); },
       {"1 tick", "2 tick"}, false},
      {"destroying the component", [](Host* h, auto&) { h->gameObject()->scene()->Destroy(h); },
       {"1 tick", "2 tick"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The lines and the counter are declared ahead of the runtime, since the routine writes to
    // both for as long as the runtime can hold it.
    Lines lines;
    int freed = 0;
    Runtime local({nullptr, ::testing::TempDir() + "/routine-stop", 1});
    auto* parent = local.GetScene().CreateObject("Parent");
    auto* h = local.GetScene().CreateObject("Host", parent)->AddComponent<Host>();
    auto s = h->StartRoutine(Ticker(&lines, &freed));
    local.Tick(1 / 60.f);
    c.stop(h, s);
    // Drops the test's own handle, so that it cannot be what keeps the coroutine frame alive.
    s.reset();
    for (int i = 0; i < 3; ++i) local.Tick(1 / 60.f);
    EXPECT_EQ(lines, c.expected);
    // Exactly 1 shows that the frame was freed, and not twice.
    EXPECT_EQ(freed, 1) << "the routine's frame is still held";
    EXPECT_EQ(local.Routines().Count(), 0u);
    // In the two rows that destroy something, h no longer points to a live component and must not
    // be touched.
    if (c.ownerLives) {
      // Both objects are switched on again because one row turns off the parent and another the
      // owner itself. Being active again must not revive the routine.
      parent->SetActive(true);
      h->gameObject()->SetActive(true);
      local.Tick(1 / 60.f);
      EXPECT_EQ(lines, c.expected) << "a stopped routine came back";
    }
  }
}

TEST_F(RoutineTest, RoutinesStillWaitingWhenTheRuntimeEndsAreFreed) {
  int freed = 0;
  {
    Runtime local({nullptr, ::testing::TempDir() + "/routine-end", 1});
    auto* h = local.GetScene().CreateObject("Host")->AddComponent<Host>();
    h->StartRoutine(Ticker(&log, &freed));
    h->StartRoutine(Ticker(&log, &freed));
    // Started on the scheduler directly, with a name and no owning component, so no component's
    // destruction can end it.
    local.Routines().Start(Ticker(&log, &freed), "free-standing");
    local.Tick(1 / 60.f);
  }
  // Read after the inner scope, once the runtime's destructor has run: two owned routines and one
  // without an owner.
  EXPECT_EQ(freed, 3);
}

TEST_F(RoutineTest, ARoutineMayStopItsOwnComponent) {
  int freed = 0;
  auto selfStop = [](Host* h, Lines* log, int* freed) -> Routine {
    Sentinel s{freed};
    co_await NextFrame{};
    // Called from within the routine that it stops. The running code carries on to its next wait,
    // so the following line is still logged, and after that the routine is not resumed and its
    // frame is freed once.
    h->StopAllRoutines();
    Note(log, "stopped myself");
    co_await NextFrame{};
    Note(log, "never");
  };
  host->StartRoutine(selfStop(host, &log, &freed));
  Run(3);
  EXPECT_EQ(log, (Lines{"1 stopped myself"}));
  EXPECT_EQ(freed, 1);
}

}  // namespace
}  // namespace engine
