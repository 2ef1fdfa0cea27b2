/*
 * Checks the frame loop as a whole: the order of the phases in a tick, the hooks and posted tasks
 * that run in it, time, pause and quit, and which runtime is the current one. Most tests let
 * components and callbacks append to one list, tick a few times and compare the list with the full
 * expected sequence. Those lists are declared before the runtime, since ending a runtime still
 * calls OnDisable and OnDestroy on its components. Time and the current runtime are global state,
 * so each test ends its runtimes before the next begins.
 */
#include "engine/runtime.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/error.h"
#include "engine/log.h"
#include "tests/support/log_capture.h"
#include "engine/time.h"

namespace engine {
namespace {

using Lines = std::vector<std::string>;

using tw_test::LogCapture;

std::string Dir(const char* name) { return ::testing::TempDir() + "/runtime-" + name; }

// Records what the frame loop calls on it; `each` runs in Update with the frame number.
class Recorder : public Component {
 public:
  Recorder(Lines* log, std::string id) : log_(log), id_(std::move(id)) {}
  std::function<void(long long frame)> each;
  void Start() override { Rec("Start"); }
  void Update(float) override {
    Rec("Update");
    if (each) each(Time::frameCount);
  }
  void LateUpdate(float) override { Rec("LateUpdate"); }
  void OnDisable() override { Rec("OnDisable"); }
  void OnDestroy() override { Rec("OnDestroy"); }
  void OnApplicationPause(bool p) override { Rec(p ? "Pause(true)" : "Pause(false)"); }
  void OnApplicationQuit() override { Rec("Quit"); }

 private:
  void Rec(const char* what) { log_->push_back(id_ + "." + what); }
  Lines* log_;
  std::string id_;
};

// Started in Update of frame 1, it passes both waits in frame 2: the first after the updates, the
// second after drawing.
Routine TwoWaits(Lines* log) {
  co_await NextFrame{};
  log->push_back("routine");
  co_await EndOfFrame{};
  log->push_back("end-of-frame waiter");
}

TEST(Runtime, TickRunsThePhasesInTheDocumentedOrder) {
  Lines log;
  Runtime rt({nullptr, Dir("order"), 1});
  rt.GetAssets().RegisterValue("Thing", std::make_shared<int>(1));
  rt.AddHook(FramePhase::InputSample,
             [&](float) { log.push_back("input sample " + std::to_string(Time::frameCount)); });
  rt.AddHook(FramePhase::AfterRoutines, [&](float) { log.push_back("after routines"); });
  rt.AddHook(FramePhase::Draw, [&](float) { log.push_back("draw"); });
  rt.AddHook(FramePhase::EndOfFrame, [&](float) { log.push_back("end-of-frame hook"); });
  auto* a = rt.GetScene().CreateObject("A")->AddComponent<Recorder>(&log, "A");
  auto* doomed = rt.GetScene().CreateObject("D");
  Recorder* b = nullptr;
  // Frame 1 starts work that shows its effect in frame 2: the load completes, the routine resumes
  // and B gets its Start. Frame 2 adds what must happen at its end. D receives its component and
  // is destroyed in the same frame, so it gets no Start or Update, only OnDisable and OnDestroy,
  // and the posted task comes last.
  a->each = [&](long long frame) {
    if (frame == 1) {
      rt.GetAssets().LoadAsync<int>("Thing").OnCompleted([&] { log.push_back("asset completed"); });
      a->StartRoutine(TwoWaits(&log));
      b = rt.GetScene().CreateObject("B")->AddComponent<Recorder>(&log, "B");
    }
    if (frame == 2) {
      doomed->AddComponent<Recorder>(&log, "D");
      rt.GetScene().Destroy(doomed);
      rt.Post([&] { log.push_back("posted"); });
    }
  };
  rt.Tick(1 / 60.f);
  // Drops frame 1, so that the comparison below covers exactly one tick.
  log.clear();
  rt.Tick(1 / 60.f);
  EXPECT_EQ(log, (Lines{"input sample 2", "asset completed", "B.Start", "A.Update", "B.Update",
                        "routine", "after routines", "A.LateUpdate", "B.LateUpdate", "draw",
                        "end-of-frame waiter", "end-of-frame hook", "D.OnDisable", "D.OnDestroy",
                        "posted"}));
  ASSERT_NE(b, nullptr);
}

TEST(Runtime, HooksRunInRegistrationOrderAndCanBeRemoved) {
  LogCapture capture;
  Lines log;
  Runtime rt({nullptr, Dir("hooks"), 1});
  rt.AddHook(FramePhase::Draw, [&](float) { log.push_back("first"); });
  int second = rt.AddHook(FramePhase::Draw, [&](float) { log.push_back("second"); });
  // Stands between two other hooks to show that "third" still runs after the throw.
  rt.AddHook(FramePhase::Draw, [&](float) { throw std::runtime_error("hook broke"); });
  rt.AddHook(FramePhase::Draw, [&](float) { log.push_back("third"); });
  rt.AddHook(FramePhase::EndOfFrame, [&](float) { log.push_back("end"); });
  rt.Tick(1 / 60.f);
  // Removal goes by the number that AddHook returned, and the others keep their order.
  rt.RemoveHook(second);
  rt.Tick(1 / 60.f);
  EXPECT_EQ(log, (Lines{"first", "second", "third", "end", "first", "third", "end"}));
  // The throwing hook stays registered and is logged once in each of the two ticks.
  ASSERT_EQ(capture.errors.size(), 2u);
  EXPECT_NE(capture.errors[0].find("hook broke"), std::string::npos);

  // A hook that removes itself and a later one of the same phase: the later one is not called.
  log.clear();
  // The hook captures these by reference because the numbers are known only after AddHook returns;
  // both are filled in before the first tick calls it.
  int self = 0, later = 0;
  self = rt.AddHook(FramePhase::AfterRoutines, [&](float) {
    log.push_back("self");
    rt.RemoveHook(self);
    rt.RemoveHook(later);
  });
  later = rt.AddHook(FramePhase::AfterRoutines, [&](float) { log.push_back("later"); });
  rt.Tick(1 / 60.f);
  rt.Tick(1 / 60.f);
  // The first tick gives "self" but not "later", and the second gives neither. AfterRoutines comes
  // before Draw, so "self" stands ahead of "first".
  EXPECT_EQ(log, (Lines{"self", "first", "third", "end", "first", "third", "end"}));
}

TEST(Runtime, APostedTaskThatThrowsIsLoggedAndTheOthersRun) {
  LogCapture capture;
  Lines log;
  Runtime rt({nullptr, Dir("post"), 1});
  rt.Post([] { throw std::runtime_error("posted broke"); });
  rt.Post([&] { log.push_back("second"); });
  rt.Tick(1 / 60.f);
  // A second tick shows that posted tasks run once, including the one that threw: there is still
  // one line and one error.
  rt.Tick(1 / 60.f);
  EXPECT_EQ(log, (Lines{"second"}));
  ASSERT_EQ(capture.errors.size(), 1u);
  EXPECT_NE(capture.errors[0].find("posted broke"), std::string::npos);
}

TEST(Runtime, PauseIsReportedOncePerChangeAndQuitOnce) {
  Lines log;
  Runtime rt({nullptr, Dir("pause"), 1});
  rt.GetScene().CreateObject("A")->AddComponent<Recorder>(&log, "A");
  auto* off = rt.GetScene().CreateObject("Off");
  off->AddComponent<Recorder>(&log, "Off");
  off->SetActive(false);
  // Deactivating the object has logged its OnDisable; the second clear, after the tick, removes
  // the start-up calls of A.
  log.clear();
  rt.Tick(1 / 60.f);
  log.clear();
  // A runtime starts unpaused, so these five calls make three changes: on, off, on. The inactive
  // object hears of none of them.
  for (bool p : {true, true, false, false, true}) rt.SetPaused(p);
  EXPECT_TRUE(rt.Paused());
  rt.Quit();
  // The second request changes nothing, so A.Quit appears once. It is delivered although the
  // runtime is paused at this point.
  rt.Quit();
  EXPECT_TRUE(rt.QuitRequested());
  EXPECT_EQ(log, (Lines{"A.Pause(true)", "A.Pause(false)", "A.Pause(true)", "A.Quit"}));
}

TEST(Runtime, TimeAdvancesWithTheFramesAndHonoursTheScale) {
  Time::timeScale = 3;  // a new Runtime starts from a clean slate
  Runtime rt({nullptr, Dir("time"), 1});
  EXPECT_EQ(Time::timeScale, 1);
  EXPECT_EQ(Time::frameCount, 0);
  rt.Tick(0.5f);
  Time::timeScale = 0.5f;
  rt.Tick(0.5f);
  rt.Tick(-1.0f);  // a clock that went backwards counts as no time
  EXPECT_EQ(Time::frameCount, 3);
  // 0.5 at scale 1 plus 0.5 at scale 0.5 gives 0.75, while real time adds up to 1.0. The negative
  // tick adds nothing to either clock but still counts as a frame, the third.
  EXPECT_DOUBLE_EQ(Time::time, 0.75);
  EXPECT_DOUBLE_EQ(Time::realtimeSinceStartup, 1.0);
  EXPECT_FLOAT_EQ(Time::deltaTime, 0);
  rt.Tick(0.5f);
  EXPECT_FLOAT_EQ(Time::deltaTime, 0.25f);
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0.5f);
}

TEST(Runtime, TheCurrentRuntimeFollowsConstructionAndDestruction) {
  EXPECT_EQ(Runtime::CurrentOrNull(), nullptr);
  // Without a runtime, Current throws, whereas CurrentOrNull gives null.
  EXPECT_THROW(Runtime::Current(), Error);
  {
    Runtime a({nullptr, Dir("current"), 1});
    EXPECT_EQ(&Runtime::Current(), &a);
    {
      Runtime b({nullptr, Dir("current"), 1});
      EXPECT_EQ(&Runtime::Current(), &b);
    }
    // When the inner runtime ends, the outer one becomes current again.
    EXPECT_EQ(&Runtime::Current(), &a);
  }
  EXPECT_EQ(Runtime::CurrentOrNull(), nullptr);

  // Replacing one held in a pointer builds the new one before the old one goes; the old scene
  // still ends with its own runtime as the current one.
  struct Witness : Component {
    Runtime** seen;
    explicit Witness(Runtime** s) : seen(s) {}
    void OnDestroy() override { *seen = Runtime::CurrentOrNull(); }
  };
  Runtime* seen = nullptr;
  auto rt = std::make_unique<Runtime>(RuntimeOptions{nullptr, Dir("current"), 1});
  Runtime* old = rt.get();
  rt->GetScene().CreateObject("W")->AddComponent<Witness>(&seen);
  // The right-hand side is built first, so the new runtime is already current when the assignment
  // destroys the old one. The old one has to become current for its own teardown and then hand
  // over to the new one again.
  rt = std::make_unique<Runtime>(RuntimeOptions{nullptr, Dir("current"), 2});
  // Only the addresses are compared, since the old runtime has already been destroyed.
  EXPECT_EQ(seen, old);
  EXPECT_EQ(Runtime::CurrentOrNull(), rt.get());
  rt.reset();
  EXPECT_EQ(Runtime::CurrentOrNull(), nullptr);

  // Ended out of order.
  auto first = std::make_unique<Runtime>(RuntimeOptions{nullptr, Dir("current"), 1});
  auto second = std::make_unique<Runtime>(RuntimeOptions{nullptr, Dir("current"), 1});
  // Ending a runtime that is not the current one leaves the current one in place. When the second
  // ends as well, the result must be null and not the address of the first.
  first.reset();
  EXPECT_EQ(Runtime::CurrentOrNull(), second.get());
  second.reset();
  EXPECT_EQ(Runtime::CurrentOrNull(), nullptr);
}

TEST(Runtime, ASeedMakesTheRandomNumbersRepeatable) {
  auto draw = [](uint64_t seed) {
    Runtime rt({nullptr, Dir("seed"), seed});
    std::vector<int> out;
    for (int i = 0; i < 8; ++i) out.push_back(rt.GetRandom().Range(0, 1000));
    // The default generator is drawn from too, because the runtime's seed has to make it repeat as
    // well.
    for (int i = 0; i < 8; ++i) out.push_back(Random::Default().Range(0, 1000));
    return out;
  };
  EXPECT_EQ(draw(7), draw(7));
  EXPECT_NE(draw(7), draw(8));
}

TEST(Runtime, EndingTheRuntimeDestroysTheSceneWithOnDestroy) {
  Lines log;
  {
    Runtime rt({nullptr, Dir("end"), 1});
    auto* p = rt.GetScene().CreateObject("P");
    p->AddComponent<Recorder>(&log, "P");
    rt.GetScene().CreateObject("C", p)->AddComponent<Recorder>(&log, "C");
    rt.Tick(1 / 60.f);
    // Removes the start-up and update lines, so that what follows comes from the destructor alone.
    log.clear();
  }
  // The parent goes before its child, and each object is disabled and then destroyed before the
  // next one is touched.
  EXPECT_EQ(log, (Lines{"P.OnDisable", "P.OnDestroy", "C.OnDisable", "C.OnDestroy"}));
}

}  // namespace
}  // namespace engine
