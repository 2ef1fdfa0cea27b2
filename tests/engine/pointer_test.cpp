/*
 * Queues pointer events, ticks the runtime and checks the state that each frame shows. Queued
 * events change nothing until a tick takes them in, and a tick makes at most one press or release
 * visible, so a burst of events is spread over several frames. The pointer belongs to the current
 * runtime, and the last tests check that its state and its queue are not shared between runtimes.
 */
#include "engine/pointer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/runtime.h"

namespace engine {
namespace {

// One letter per frame: P pressed, H held, R released, . up; and where the pointer is.
std::string Frame(const Pointer& p) {
  // The order matters: the pointer already counts as held in the frame of the press, so testing H
  // first would hide P.
  char c = p.IsPressedThisFrame() ? 'P' : p.IsReleasedThisFrame() ? 'R' : p.IsHeld() ? 'H' : '.';
  return std::string(1, c) + "@" + std::to_string(static_cast<int>(p.Position().x));
}

class PointerTest : public ::testing::Test {
 protected:
  Runtime rt{{nullptr, ::testing::TempDir() + "/pointer", 1}};
  std::vector<std::string> Run(int frames) {
    std::vector<std::string> out;
    for (int i = 0; i < frames; ++i) {
      rt.Tick(1 / 60.f);
      out.push_back(Frame(Pointer::Current()));
    }
    return out;
  }
  using Frames = std::vector<std::string>;
};

TEST_F(PointerTest, EventsTakeEffectOnTheNextFrameOneTransitionAtATime) {
  Pointer& p = Pointer::Current();
  struct Case {
    const char* what;
    std::function<void()> queue;
    Frames expected;
  };
  // The rows run in order on one pointer, and "release" ends the press that the first row leaves
  // held. In the drag, both moves fall into the frame after the press, giving H@50, and the
  // release without a position stays at 50. In the last row the second press arrives while the
  // pointer is held, so a release at 80 is put in before P@90: three events take four frames.
  const Case cases[] = {
      {"tap spread over frames", [&] { p.QueuePress({10, 0}); }, {"P@10", "H@10", "H@10"}},
      {"release", [&] { p.QueueRelease({10, 0}); }, {"R@10", ".@10"}},
      {"press and release in one frame",
       [&] {
         p.QueuePress({20, 0});
         p.QueueRelease({20, 0});
       },
       {"P@20", "R@20", ".@20"}},
      {"scripted drag ends held at its final position",
       [&] {
         p.QueuePress({30, 0});
         p.QueueMove({40, 0});
         p.QueueMove({50, 0});
         p.QueueRelease();
       },
       {"P@30", "H@50", "R@50", ".@50"}},
      {"hover then press", [&] {
         p.QueueMove({60, 0});
         p.QueuePress({70, 0});
         p.QueueRelease({70, 0});
       },
       {"P@70", "R@70"}},
      {"a second press lets go first",
       [&] {
         p.QueuePress({80, 0});
         p.QueuePress({90, 0});
         p.QueueRelease({90, 0});
       },
       {"P@80", "R@80", "P@90", "R@90"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.queue();
    // Runs just as many frames as are expected, after which the queue must be empty.
    EXPECT_EQ(Run(static_cast<int>(c.expected.size())), c.expected);
    EXPECT_FALSE(p.HasPendingEvents());
  }
}

TEST_F(PointerTest, LastPositionScrollAndPressPosition) {
  Pointer& p = Pointer::Current();
  p.QueuePress({100, 200});
  p.QueueScroll(1.5f);
  rt.Tick(1 / 60.f);
  EXPECT_EQ(p.ScrollDelta(), 1.5f);
  p.QueueMove({130, 210});
  rt.Tick(1 / 60.f);
  // Scroll counts for one frame and falls back to 0 when the next brings none.
  EXPECT_EQ(p.ScrollDelta(), 0);
  // LastPosition is where the pointer was one frame earlier, while PressPosition stays at the
  // point of the press during the move.
  EXPECT_EQ(p.LastPosition(), Vec2(100, 200));
  EXPECT_EQ(p.Position(), Vec2(130, 210));
  EXPECT_EQ(p.PressPosition(), Vec2(100, 200));
}

TEST_F(PointerTest, ANewRuntimeStartsWithAFreshPointer) {
  Pointer::Current().QueuePress({5, 5});
  rt.Tick(1 / 60.f);
  ASSERT_TRUE(Pointer::Current().IsHeld());
  // Left queued without a tick: the other runtime's tick must not use it up, and the first runtime
  // must still find it afterwards.
  Pointer::Current().QueueRelease();
  {
    Runtime other({nullptr, ::testing::TempDir() + "/pointer2", 1});
    Pointer& fresh = Pointer::Current();
    EXPECT_FALSE(fresh.IsHeld());
    EXPECT_FALSE(fresh.HasPendingEvents());
    other.Tick(1 / 60.f);
    EXPECT_FALSE(fresh.IsReleasedThisFrame());
  }
  // Back in the first runtime its own pointer goes on where it was.
  rt.Tick(1 / 60.f);
  EXPECT_TRUE(Pointer::Current().IsReleasedThisFrame());
}

TEST(PointerRuntimes, SuccessiveRuntimesAtOneAddressDoNotShareAPointer) {
  // Placement new puts both runtimes at the same address. A pointer looked up by that address
  // alone would still be held in round 1 from the press in round 0.
  alignas(Runtime) unsigned char storage[sizeof(Runtime)];
  for (int i = 0; i < 2; ++i) {
    auto* rt = new (storage) Runtime({nullptr, ::testing::TempDir() + "/pointer3", 1});
    EXPECT_FALSE(Pointer::Current().IsHeld()) << "round " << i;
    Pointer::Current().QueuePress({1, 1});
    rt->Tick(1 / 60.f);
    EXPECT_TRUE(Pointer::Current().IsHeld());
    // An object made by placement new is not destroyed by itself, so the destructor is called by
    // hand before the storage is used again.
    rt->~Runtime();
  }
}

}  // namespace
}  // namespace engine
