#pragma once
// Tweens: values moved over time by the frame loop (after routines, before LateUpdate).
//
//   tween::Move(tr, {1, 0, 0}, 0.3f).SetEase(Ease::OutBack).OnComplete([] { ... });
//   tween::MoveLocalY(tr, 0.3f, 0.6f).SetRelative().SetLoops(-1, tween::LoopType::Yoyo);
//   tween::To(rect, [rect] { return rect->anchoredPosition; },
//             [rect](Vec2 v) { rect->anchoredPosition = v; }, Vec2{0, -100}, 1);
//   auto seq = tween::NewSequence();
//   seq.Append(tween::MoveX(tr, 1, 0.2f)).Join(tween::Scale(tr, 2, 0.2f)).AppendInterval(0.1f);
//
// The value at pass time t is start + (end - start) * ease(t / duration); the start is taken
// when the tween starts (after its delay). The last frame sets the end value exactly, then
// OnComplete runs once. Killing stops a tween where it is without OnComplete. Every tween has
// a target key (the Transform for transform tweens) for Kill(target), and may watch an object:
// once that object is gone the tween is dropped silently.
//
// Tweens made outside the tween update start in this frame's update; tweens made inside a
// tween callback start in the next one. Callbacks may kill anything, themselves included.
// Each Runtime has its own tweens; a new Runtime starts with none.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/easing.h"
#include "engine/math.h"
#include "engine/random.h"

namespace engine {

class GameObject;
class Object;
class Runtime;
class Transform;

namespace tween {

// Restart jumps back to the start for each loop; Yoyo plays every other loop backwards.
enum class LoopType { Restart, Yoyo };

namespace detail {
struct Node;
}

// What Tween and Sequence handles share. A handle is cheap to copy; an empty one ignores
// every call.
class TweenBase {
 public:
  explicit operator bool() const { return node_ != nullptr; }
  // Running or waiting for its delay: not completed, not killed, watched object alive.
  bool IsActive() const;
  bool IsPlaying() const;  // active and not paused
  bool IsComplete() const;
  // Game seconds since the tween began, delay and earlier loops included.
  float Elapsed() const;
  // One pass, without delay or loops.
  float Duration() const;
  const void* Target() const;
  // Stops the tween; with complete it first jumps to the end value and runs OnComplete.
  void Kill(bool complete = false);
  void Pause();
  void Play();

  const std::shared_ptr<detail::Node>& node() const { return node_; }

 protected:
  TweenBase() = default;
  explicit TweenBase(std::shared_ptr<detail::Node> node) : node_(std::move(node)) {}
  void DoSetEase(Ease ease);
  void DoSetDelay(float seconds);
  void DoSetLoops(int count, LoopType type);
  void DoSetUnscaledTime(bool unscaled);
  void DoSetRelative(bool relative);
  void DoSetTarget(const void* target);
  void DoSetLink(const Object* watched);
  void DoOnComplete(std::function<void()> fn);
  void DoOnUpdate(std::function<void()> fn);

  std::shared_ptr<detail::Node> node_;
};

// The fluent setters, returning the handle's own type.
template <typename Self>
class TweenApi : public TweenBase {
 public:
  Self& SetEase(Ease ease) {
    DoSetEase(ease);
    return self();
  }
  Self& SetDelay(float seconds) {
    DoSetDelay(seconds);
    return self();
  }
  // count passes in all; -1 loops for ever (a tween inside a sequence plays one pass then).
  Self& SetLoops(int count, LoopType type = LoopType::Restart) {
    DoSetLoops(count, type);
    return self();
  }
  // Real time instead of game time (keeps running when the game's time scale is 0).
  Self& SetUnscaledTime(bool unscaled = true) {
    DoSetUnscaledTime(unscaled);
    return self();
  }
  // The end value is taken as an offset from the start value.
  Self& SetRelative(bool relative = true) {
    DoSetRelative(relative);
    return self();
  }
  Self& SetTarget(const void* target) {
    DoSetTarget(target);
    return self();
  }
  // Dropped silently once this object is destroyed.
  Self& SetLink(const Object* watched) {
    DoSetLink(watched);
    return self();
  }
  Self& OnComplete(std::function<void()> fn) {
    DoOnComplete(std::move(fn));
    return self();
  }
  // After every applied value.
  Self& OnUpdate(std::function<void()> fn) {
    DoOnUpdate(std::move(fn));
    return self();
  }

 protected:
  using TweenBase::TweenBase;
  Self& self() { return static_cast<Self&>(*this); }
};

class Tween : public TweenApi<Tween> {
 public:
  Tween() = default;
  explicit Tween(std::shared_ptr<detail::Node> node) : TweenApi(std::move(node)) {}
};

// Tweens, intervals and callbacks laid out on one time line. The pieces belong to the
// sequence: they no longer run on their own, and a tween's delay becomes a gap before it.
// A sequence's own ease defaults to Linear.
class Sequence : public TweenApi<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(std::shared_ptr<detail::Node> node) : TweenApi(std::move(node)) {}
  operator Tween() const { return Tween(node_); }

  // At the current end of the sequence.
  Sequence& Append(const TweenBase& t);
  // At the same time as the piece added last.
  Sequence& Join(const TweenBase& t);
  Sequence& Insert(float atSeconds, const TweenBase& t);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
};

// The tweens of one Runtime, updated by its frame loop.
class TweenManager {
 public:
  explicit TweenManager(Runtime& runtime);
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // One step; the frame hook calls it with the game frame time.
  void Update(float dt);
  void Add(std::shared_ptr<detail::Node> node);
  // Stops every tween of the target; returns how many.
  int Kill(const void* target, bool complete);
  int KillAll(bool complete);
  bool IsTweening(const void* target) const;
  // Running or waiting tweens (sequences count once).
  size_t ActiveCount() const;
  // Those of them that end by themselves and move something (no endless loop, no bare
  // delayed call): motion that is more than the scene's ambient sway.
  size_t EndingCount() const;
  // For shakes, apart from the game's own numbers.
  Random& GetRandom() { return random_; }

 private:
  void Finish(detail::Node& n, bool runComplete);
  std::vector<std::shared_ptr<detail::Node>> active_;
  std::vector<std::shared_ptr<detail::Node>> pending_;
  Random random_{0x7a11e2u};
  bool updating_ = false;
};

// The tweens of the current Runtime (made on first use).
TweenManager& Manager();

int Kill(const void* target, bool complete = false);
// Tweens whose target is the object or its transform.
int Kill(const GameObject* object, bool complete = false);
int KillAll(bool complete = false);
bool IsTweening(const void* target);
size_t ActiveCount();
size_t EndingCount();

Sequence NewSequence();
// Runs fn after the delay (a tween with no value).
Tween DelayedCall(float delaySeconds, std::function<void()> fn);

// Transform tweens: the target is the transform, the watched object its game object.
Tween Move(Transform& tr, Vec3 worldEnd, float duration);
Tween MoveLocal(Transform& tr, Vec3 localEnd, float duration);
Tween MoveX(Transform& tr, float worldX, float duration);
Tween MoveY(Transform& tr, float worldY, float duration);
Tween MoveZ(Transform& tr, float worldZ, float duration);
Tween MoveLocalX(Transform& tr, float x, float duration);
Tween MoveLocalY(Transform& tr, float y, float duration);
Tween MoveLocalZ(Transform& tr, float z, float duration);
Tween Scale(Transform& tr, Vec3 localScaleEnd, float duration);
Tween Scale(Transform& tr, float uniformEnd, float duration);
Tween ScaleX(Transform& tr, float x, float duration);
Tween ScaleY(Transform& tr, float y, float duration);
Tween ScaleZ(Transform& tr, float z, float duration);
// Local Euler angles in degrees, interpolated per axis.
Tween RotateLocal(Transform& tr, Vec3 eulerEnd, float duration);
// Shakes the local position around where it is and ends exactly there. vibrato: shakes per
// second; randomness: 0..180, how far each shake strays from plain back and forth.
Tween Shake(Transform& tr, float duration, Vec3 strength, int vibrato = 10,
            float randomness = 90, bool fadeOut = true);

// Any value with a getter and a setter (anchored positions, alphas, colours, camera sizes).
// The owner is part of the call: it is the tween's target (for Kill) and the object it watches,
// so a tween never outlives what its getter and setter reach.
Tween To(const Object& owner, std::function<float()> get, std::function<void(float)> set,
         float end, float duration);
Tween To(const Object& owner, std::function<Vec2()> get, std::function<void(Vec2)> set,
         Vec2 end, float duration);
Tween To(const Object& owner, std::function<Vec3()> get, std::function<void(Vec3)> set,
         Vec3 end, float duration);
Tween To(const Object& owner, std::function<Color()> get, std::function<void(Color)> set,
         Color end, float duration);
// Readable names for the common cases.
inline Tween Fade(const Object& owner, std::function<float()> getAlpha,
                  std::function<void(float)> setAlpha, float endAlpha, float duration) {
  return To(owner, std::move(getAlpha), std::move(setAlpha), endAlpha, duration);
}
inline Tween MoveAnchored(const Object& owner, std::function<Vec2()> get,
                          std::function<void(Vec2)> set, Vec2 end, float duration) {
  return To(owner, std::move(get), std::move(set), end, duration);
}
Tween Shake(const Object& owner, std::function<Vec2()> get, std::function<void(Vec2)> set,
            float duration, Vec2 strength, int vibrato = 10, float randomness = 90,
            bool fadeOut = true);
Tween Shake(const Object& owner, std::function<Vec3()> get, std::function<void(Vec3)> set,
            float duration, Vec3 strength, int vibrato = 10, float randomness = 90,
            bool fadeOut = true);

}  // namespace tween
}  // namespace engine
