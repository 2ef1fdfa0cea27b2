#pragma once
// The single pointer (mouse or first touch) as the game sees it frame by frame.
//
// Front ends and scripts queue events; the current Runtime applies them at its InputSample
// hook, so they take effect on the next frame. Each frame applies at most one transition
// (press or release), in queue order: a press and a release queued together give one pressed
// frame, then one released frame. Moves queued before a transition are applied with it; a
// release that follows moves of a held pointer waits one frame, so the held pointer is seen
// at its final position before it lets go (a scripted drag really drags).
//
// Positions are screen pixels, origin top-left (see camera.h).
#include <deque>

#include "engine/math.h"

namespace engine {

class Runtime;

class Pointer {
 public:
  explicit Pointer(Runtime& runtime);
  Pointer(const Pointer&) = delete;
  Pointer& operator=(const Pointer&) = delete;

  // The pointer of the current Runtime; made on first use, gone with the Runtime.
  static Pointer& Current();

  void QueuePress(Vec2 screen);
  void QueueMove(Vec2 screen);
  void QueueRelease(Vec2 screen);
  // Release where the pointer is (or will be, after what is queued).
  void QueueRelease();
  void QueueScroll(float delta);
  bool HasPendingEvents() const { return !queue_.empty() || pendingScroll_ != 0; }

  bool IsPressedThisFrame() const { return pressedThisFrame_; }
  // True from the pressed frame until the frame before the release.
  bool IsHeld() const { return held_; }
  bool IsReleasedThisFrame() const { return releasedThisFrame_; }
  Vec2 Position() const { return position_; }
  // Where the pointer was in the previous frame.
  Vec2 LastPosition() const { return lastPosition_; }
  // Where the current (or last) press began.
  Vec2 PressPosition() const { return pressPosition_; }
  float ScrollDelta() const { return scroll_; }

  // Applies the queue for a new frame; the InputSample hook calls it.
  void Sample();

 private:
  enum class Kind { Press, Move, Release };
  struct Event {
    Kind kind;
    Vec2 position;
  };
  Vec2 LastQueuedPosition() const;

  std::deque<Event> queue_;
  Vec2 position_{};
  Vec2 lastPosition_{};
  Vec2 pressPosition_{};
  float scroll_ = 0;
  float pendingScroll_ = 0;
  bool held_ = false;
  bool pressedThisFrame_ = false;
  bool releasedThisFrame_ = false;
};

}  // namespace engine
