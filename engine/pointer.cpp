#include "engine/pointer.h"

#include "engine/runtime.h"
#include "engine/runtime_local.h"

namespace engine {
namespace {
RuntimeLocal<Pointer>& Pointers() {
  static RuntimeLocal<Pointer> p;
  return p;
}
}  // namespace

Pointer::Pointer(Runtime& runtime) {
  // The pointer dies with the runtime's hook list, so the raw this never outlives it.
  runtime.AddHook(FramePhase::InputSample, [this](float) { Sample(); });
}

Pointer& Pointer::Current() { return Pointers().Get(); }

Vec2 Pointer::LastQueuedPosition() const {
  return queue_.empty() ? position_ : queue_.back().position;
}

void Pointer::QueuePress(Vec2 screen) { queue_.push_back({Kind::Press, screen}); }
void Pointer::QueueMove(Vec2 screen) { queue_.push_back({Kind::Move, screen}); }
void Pointer::QueueRelease(Vec2 screen) { queue_.push_back({Kind::Release, screen}); }
void Pointer::QueueRelease() { QueueRelease(LastQueuedPosition()); }
void Pointer::QueueScroll(float delta) { pendingScroll_ += delta; }

void Pointer::Sample() {
  pressedThisFrame_ = false;
  releasedThisFrame_ = false;
  lastPosition_ = position_;
  // Scrolling is no transition: all of it counts in the next frame.
  scroll_ = pendingScroll_;
  pendingScroll_ = 0;
  bool movedWhileHeld = false;
  while (!queue_.empty()) {
    const Event e = queue_.front();
    if (e.kind == Kind::Move) {
      if (held_ && !(e.position == position_)) movedWhileHeld = true;
      position_ = e.position;
    } else if (e.kind == Kind::Press) {
      if (held_) {  // a second press without release: let go first, next frame
        queue_.push_front({Kind::Release, position_});
        continue;
      }
      queue_.pop_front();
      position_ = pressPosition_ = e.position;
      held_ = true;
      pressedThisFrame_ = true;
      return;
    } else {  // Release
      if (!held_) {  // nothing to let go of: only the position counts
        position_ = e.position;
        queue_.pop_front();
        continue;
      }
      if (movedWhileHeld) return;  // show the final position held for one frame first
      queue_.pop_front();
      position_ = e.position;
      held_ = false;
      releasedThisFrame_ = true;
      return;
    }
    queue_.pop_front();
  }
}

}  // namespace engine
