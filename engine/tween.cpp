/*
 * Animates values over time and runs callbacks along the way. Each handle shares a Node with the
 * TweenManager, whose Update advances the node's clock once a frame and calls Goto; Goto picks the
 * pass, SetPos handles loop edges, and ApplyPass and ApplyProgress write the value. A SequenceNode
 * is itself a Node, but turns its position into Goto calls on its pieces, which the manager then
 * no longer drives. Nodes end by setting a flag and leave the manager's lists at an update, so
 * callbacks may kill or start tweens. Options and pieces belong in place before the next update.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <type_traits>

#include "engine/event.h"
#include "engine/log.h"
#include "engine/motion.h"
#include "engine/object.h"
#include "engine/runtime.h"
#include "engine/runtime_local.h"
#include "engine/time.h"

namespace engine::tween {
namespace detail {
namespace {

// Runs a user callback so that an exception is reported and does not stop the other tweens of the
// frame. An empty function is skipped.
void SafeCall(const std::function<void()>& fn, const char* where) {
  if (!fn) return;
  try {
    fn();
  } catch (const std::exception& e) {
    ReportHandlerError(where, &e);
  } catch (...) {
    ReportHandlerError(where, nullptr);
  }
}

// One overload per value type lets the node templates stay generic. t is not clamped, so an
// overshooting ease can carry the value past its end.
inline float LerpV(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 LerpV(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
inline Vec3 LerpV(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
inline Color LerpV(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
inline float AddV(float a, float b) { return a + b; }
inline Vec2 AddV(Vec2 a, Vec2 b) { return a + b; }
inline Vec3 AddV(Vec3 a, Vec3 b) { return a + b; }
inline Color AddV(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }

}  // namespace

// State and time line common to tweens and sequences. Used on its own it moves nothing and serves
// as a plain timer, as in DelayedCall.
struct Node {
  virtual ~Node() = default;

  // Set up by the handle.
  float duration = 0;
  float delay = 0;
  Ease ease = Ease::Default;
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  bool unscaled = false;
  bool relative = false;
  // Compared by address to find tweens, never read through.
  const void* target = nullptr;
  std::weak_ptr<LifeToken> link;
  // Tells a tween without a link from one whose linked object is gone; the weak pointer is empty
  // in the first case and may be expired in the second.
  bool linked = false;
  std::function<void()> onComplete;
  std::function<void()> onUpdate;

  // Play state.
  bool killed = false;
  bool completed = false;
  bool paused = false;
  bool nested = false;  // belongs to a sequence
  bool started = false;  // start value taken
  bool hasPos = false;   // a value was applied at least once
  // Seconds on the tween's own clock, delay included. Stays 0 for a piece of a sequence.
  double elapsed = 0;
  // Index of the pass shown last, counted from 0.
  int64_t pass = 0;

  bool LinkDead() const {
    if (!linked) return false;
    auto t = link.lock();
    return !t || !t->alive;
  }
  bool Infinite() const { return loops < 0; }
  int64_t Passes() const { return loops < 0 ? std::numeric_limits<int64_t>::max() : std::max(1, loops); }
  // Full length with the delay counted once: delay 0.5, duration 2 and three loops give 6.5
  // seconds.
  double Span() const {
    return Infinite() ? std::numeric_limits<double>::infinity()
                      : delay + static_cast<double>(duration) * static_cast<double>(Passes());
  }
  // A Yoyo tween runs passes 0, 2, 4 forward and the odd ones backward.
  bool Forward(int64_t p) const { return !(loopType == LoopType::Yoyo && (p & 1)); }
  // A paused tween still counts as alive. A dead link ends this at once, even before an update has
  // set the killed flag.
  bool Alive() const { return !killed && !completed && !LinkDead(); }

  virtual void Capture() {}
  // prog: 0..1 through one pass, already turned round for backward passes; not eased yet.
  virtual void ApplyProgress(float prog) {}
  virtual void ApplyPass(int64_t p, float u) {
    // A tween without duration jumps to the end of its pass. Otherwise, with duration 2 and u 0.5,
    // a forward pass gets 0.25 and a backward one 0.75.
    float frac = duration > 0 ? u / duration : 1.0f;
    ApplyProgress(Forward(p) ? frac : 1 - frac);
  }
  virtual bool Touches(const void* t) const { return target == t; }
  // The tween is over: completed, or killed.
  virtual void End(bool complete) {
    // Sets the flag and nothing more; running onComplete is left to the caller.
    if (complete) completed = true;
    else killed = true;
  }

  // Shows the tween at time t of its own time line (delay included).
  void Goto(double t) {
    if (t < delay) {
      // Reached when a sequence goes back to before this piece's delay ended: a value already
      // shown is put back to its start. A tween not yet shown leaves the property alone.
      if (hasPos) SetPos(0, 0);
      return;
    }
    if (!started) {
      // The start value is read when the delay is over, not when the tween is made, so it includes
      // what earlier tweens did. Later passes and rewinds reuse it.
      started = true;
      Capture();
    }
    double c = t - delay;
    int64_t p;
    float u;
    if (duration <= 0) {
      // Without duration all passes happen at once, so the last one decides where the value ends.
      p = Infinite() ? 0 : Passes() - 1;
      u = 0;
    } else {
      double k = std::floor(c / duration);
      // At the exact end the division gives one pass too many. Duration 2 with three loops at time
      // 6 gives k = 3, which is shown as pass 2 at its full length.
      if (!Infinite() && k >= static_cast<double>(Passes())) {
        p = Passes() - 1;
        u = duration;
      } else {
        p = static_cast<int64_t>(k);
        // The clamp absorbs rounding from the narrowing to float.
        u = std::clamp(static_cast<float>(c - k * duration), 0.0f, duration);
      }
    }
    SetPos(p, u);
  }

  void SetPos(int64_t p, float u) {
    // Crossing into a later pass: finish the one we were in first, so a sequence sees its
    // last pieces complete and a loop starts from its edge.
    if (hasPos && p > pass) {
      // A long frame can jump several passes, say from 0 to 3: the end of 0 and the start of 3 are
      // applied, while 1 and 2 are passed over.
      ApplyPass(pass, duration);
      ApplyPass(p, 0);
    }
    pass = p;
    hasPos = true;
    ApplyPass(p, u);
    // Runs once per move, after the value is written. An exception here is reported but does not
    // end the tween.
    SafeCall(onUpdate, "tween update callback");
  }
};

namespace {

// A setter or getter that throws ends its tween (logged once), instead of every frame.
bool GuardedGoto(Node& n, double t) {
  // False means the node has been ended. True does not promise it is still alive, as its update
  // callback may have killed it, so callers check the flags again.
  try {
    n.Goto(t);
    return true;
  } catch (const std::exception& e) {
    ReportHandlerError("tween", &e);
  } catch (...) {
    ReportHandlerError("tween", nullptr);
  }
  n.End(false);
  return false;
}

void KillNode(Node& n, bool complete) {
  if (!n.Alive()) return;
  // A piece cannot be completed on its own, because its place in time belongs to the sequence; it
  // is just stopped where it is.
  if (!complete || n.nested) {
    n.End(false);
    return;
  }
  // An endless tween has no last pass, so completing it shows the end of its first: delay 0.5 and
  // duration 2 give 2.5.
  double end = n.Infinite() ? n.delay + n.duration : n.Span();
  if (!GuardedGoto(n, end)) return;
  // The jump to the end runs onUpdate, which may itself end the tween; its completion callback
  // must not follow then.
  if (n.killed || n.completed) return;
  // Marked before the callback, so a Kill from inside it finds the tween over and does nothing.
  n.End(true);
  SafeCall(n.onComplete, "tween completion callback");
}

// Moves one value through a getter and a setter. The getter is called once, at the start; after
// that the setter overwrites the property on every move, whatever else has changed it.
template <typename T>
struct ValueNode : Node {
  std::function<T()> get;
  std::function<void(T)> set;
  T endInput{};
  T start{};
  T end{};

  void Capture() override {
    start = get();
    // A relative end is an offset: start 3 and input 2 end at 5.
    end = relative ? AddV(start, endInput) : endInput;
  }
  void ApplyProgress(float prog) override {
    // The edges skip the ease and the interpolation, so the value lands exactly on start or end
    // without rounding.
    if (prog <= 0) set(start);
    else if (prog >= 1) set(end);
    else set(LerpV(start, end, Evaluate(ease, prog)));
  }
};

inline Vec2 MulV(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
inline Vec3 MulV(Vec3 a, Vec3 b) { return Vec3::Scale(a, b); }
// keep is the share of the strength that chance may take away. With 0 each factor is exactly the
// sign; with keep 0.5 and a random value of 0.4 it is 0.8 times the sign. The braces fix the order
// of the draws: x, then y.
inline Vec2 RandomSigns(Random& r, float keep, float sign) {
  return {sign * (1 - keep * r.Value()), sign * (1 - keep * r.Value())};
}
inline Vec3 RandomSigns3(Random& r, float keep, float sign) {
  return {sign * (1 - keep * r.Value()), sign * (1 - keep * r.Value()),
          sign * (1 - keep * r.Value())};
}

// Back and forth through a fixed path of offsets around the start; ends at the start.
template <typename T>
struct ShakeNode : Node {
  std::function<T()> get;
  std::function<void(T)> set;
  std::vector<T> points;  // offsets of the turning points; the last is zero
  T start{};

  // Draws the whole path in advance, so each loop repeats the same shake. duration must be set
  // before the call.
  void Build(Random& rng, T strength, int vibrato, float randomness, bool fadeOut) {
    // vibrato is the number of turning points per second: 10 over 0.5 s gives 5. The minimum of 2
    // leaves one swing and the return.
    int n = std::max(2, static_cast<int>(static_cast<float>(vibrato) * duration));
    float keep = std::clamp(randomness, 0.0f, 180.0f) / 180.0f;
    points.clear();
    for (int i = 0; i < n - 1; ++i) {
      // With five points the strengths are 1, 0.75, 0.5 and 0.25, followed by the closing zero.
      float fade = fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(n - 1) : 1.0f;
      float sign = (i % 2 == 0) ? 1.0f : -1.0f;
      T factors;
      if constexpr (std::is_same_v<T, Vec2>) factors = RandomSigns(rng, keep, sign);
      else factors = RandomSigns3(rng, keep, sign);
      points.push_back(MulV(strength, factors) * fade);
    }
    points.push_back(T{});
  }
  void Capture() override { start = get(); }
  void ApplyProgress(float prog) override {
    if (prog <= 0 || prog >= 1 || points.empty()) {
      set(start);
      return;
    }
    float count = static_cast<float>(points.size());
    // Position along the path in points. With five points, 2.25 means a quarter of the way from
    // points[1] to points[2]; the first stretch leaves from zero. An eased value of 1 is held on
    // the last index by the min below.
    float e = std::clamp(Evaluate(ease, prog), 0.0f, 1.0f) * count;
    size_t i = std::min(static_cast<size_t>(e), points.size() - 1);
    float f = e - static_cast<float>(i);
    T a = i == 0 ? T{} : points[i - 1];
    T b = points[i];
    set(start + a + (b - a) * f);
  }
};

// One entry of a sequence, at a start time on the sequence's own time line. A callback has no
// length.
struct Piece {
  double start = 0;
  std::shared_ptr<Node> node;  // empty for a callback
  std::function<void()> fn;
  double Span() const { return node ? node->Span() : 0.0; }
};

}  // namespace

// Plays its pieces by moving a position along one time line, forward or backward. duration is the
// end of the latest piece or interval, and seqPos and seqPass remember what has been played, so
// each move handles just the stretch since the last.
struct SequenceNode : Node {
  std::vector<Piece> pieces;  // by start time, ties in the order added
  double lastStart = 0;
  double seqPos = 0;
  int64_t seqPass = -1;
  bool fresh = true;  // at the start of a forward pass: pieces at the current time still due

  // A linear ease lets the pieces run at their own speed; another ease bends the time of the whole
  // sequence.
  SequenceNode() { ease = Ease::Linear; }

  void Add(double at, Piece piece) {
    at = std::max(0.0, at);
    piece.start = at;
    // The span is read now, so loops set on a piece afterwards do not lengthen the sequence.
    double end = at + piece.Span();
    // upper_bound puts a piece behind those with the same start, which keeps the order of adding
    // for ties.
    auto it = std::upper_bound(pieces.begin(), pieces.end(), at,
                               [](double t, const Piece& p) { return t < p.start; });
    pieces.insert(it, std::move(piece));
    lastStart = at;
    duration = std::max(duration, static_cast<float>(end));
  }

  // Its pieces end with it, so their handles stop reporting themselves active.
  void End(bool complete) override {
    // Pieces that already ended keep their state. Their completion callbacks are not run from
    // here.
    for (auto& p : pieces)
      if (p.node && !p.node->killed && !p.node->completed) p.node->End(complete);
    Node::End(complete);
  }

  // A sequence answers for the targets of its pieces, nested sequences included, so killing by a
  // piece's target stops the whole sequence.
  bool Touches(const void* t) const override {
    if (target == t) return true;
    for (auto& p : pieces)
      if (p.node && p.node->Touches(t)) return true;
    return false;
  }

  void ApplyPass(int64_t p, float u) override {
    float frac = duration > 0 ? u / duration : 1.0f;
    float prog = Forward(p) ? frac : 1 - frac;
    // The edges are set exactly, so the last piece reaches its end and a backward run reaches 0.
    double pos = prog >= 1 ? duration : (prog <= 0 ? 0.0 : Evaluate(ease, prog) * duration);
    Seek(pos, p);
  }

  void Seek(double pos, int64_t p) {
    if (p != seqPass) {
      // A Restart loop puts the pieces back and begins again at 0. A Yoyo pass goes on from where
      // the last one stopped. On the very first pass seqPass is -1 and there is nothing to rewind.
      if (seqPass >= 0 && loopType == LoopType::Restart) {
        Rewind();
        seqPos = 0;
      }
      seqPass = p;
      fresh = Forward(p) && seqPos <= 0;
    }
    // The equal case plays what starts at time 0, such as a callback there, even though no time
    // has passed. fresh is then cleared so it runs once per forward pass.
    if (pos > seqPos || (pos == seqPos && fresh)) {
      RunForward(seqPos, pos, fresh);
      fresh = false;
    } else if (pos < seqPos) {
      RunBackward(seqPos, pos);
      // Back at the start, the pieces at 0 become due again for the next move forward.
      fresh = pos <= 0;
    }
    seqPos = pos;
  }

  // Back to the start for a new loop: latest pieces first, so the earliest start value wins.
  void Rewind() {
    // Pieces never shown are skipped: they have no start value yet, and moving them could read one
    // too early.
    for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
      if (it->node && it->node->hasPos && !it->node->killed && !it->node->LinkDead())
        GuardedGoto(*it->node, 0);
  }

  void RunForward(double from, double to, bool inclusive) {
    // killed is tested again for each piece, since a callback may stop the sequence midway.
    for (size_t i = 0; i < pieces.size() && !killed; ++i) {
      Piece& pc = pieces[i];
      double end = pc.start + pc.Span();
      // The pieces are sorted by start, so the later ones are not due either.
      if (pc.start > to) break;
      // The stretch excludes its beginning and includes its end. Going from 1 to 2, a callback at
      // 1 has already run and one at 2 runs now; inclusive adds the one at the beginning.
      bool due = end > from || (inclusive && end >= from);
      if (!due) continue;
      if (!pc.node) {
        SafeCall(pc.fn, "tween sequence callback");
        continue;
      }
      Node& n = *pc.node;
      if (n.killed || n.LinkDead()) continue;
      // A piece that ended within the stretch is held at its own end, so a long frame still leaves
      // it finished.
      double local = std::min(to - pc.start, pc.Span());
      if (!GuardedGoto(n, local)) continue;
      // The completed flag is not set, because a looping sequence will play this piece again.
      if (local >= pc.Span() && !n.killed) SafeCall(n.onComplete, "tween completion callback");
    }
  }

  void RunBackward(double from, double to) {
    // Latest first, so where two pieces moved the same property the earlier one writes last.
    // Callbacks, both plain ones and onComplete, do not fire on the way back.
    for (size_t i = pieces.size(); i-- > 0 && !killed;) {
      Piece& pc = pieces[i];
      if (!pc.node || pc.start > from) continue;
      if (pc.start + pc.Span() < to) continue;
      Node& n = *pc.node;
      if (!n.hasPos || n.killed || n.LinkDead()) continue;
      // A piece that starts after the new position is clamped to 0 and so returns to its start
      // value.
      GuardedGoto(n, std::clamp(to - pc.start, 0.0, pc.Span()));
    }
  }
};

}  // namespace detail

using detail::Node;
using detail::SequenceNode;

// ---- handles ------------------------------------------------------------------------------

bool TweenBase::IsActive() const { return node_ && node_->Alive(); }
bool TweenBase::IsPlaying() const { return IsActive() && !node_->paused; }
bool TweenBase::IsComplete() const { return node_ && node_->completed; }
float TweenBase::Elapsed() const { return node_ ? static_cast<float>(node_->elapsed) : 0; }
// Length of one pass, without delay or loops.
float TweenBase::Duration() const { return node_ ? node_->duration : 0; }
const void* TweenBase::Target() const { return node_ ? node_->target : nullptr; }
void TweenBase::Kill(bool complete) {
  // Held here: the completion callback may drop the very handle this was called on.
  if (auto keep = node_) detail::KillNode(*keep, complete);
}
// Update looks at this flag for the tweens it drives itself; a piece of a sequence keeps following
// the sequence.
void TweenBase::Pause() {
  if (node_) node_->paused = true;
}
void TweenBase::Play() {
  if (node_) node_->paused = false;
}
// The test for reduced motion relies on the back, elastic or bounce style eases lying together in
// the enum between InBack and InOutBounce.
void TweenBase::DoSetEase(Ease ease) {
  if (!node_) return;
  // Reduced motion: arrive without overshooting or bouncing.
  if (motion::Reduced() && ease >= Ease::InBack && ease <= Ease::InOutBounce) ease = Ease::OutQuad;
  node_->ease = ease;
}
void TweenBase::DoSetDelay(float seconds) {
  // The delay of a piece is fixed once it is in a sequence, because its length has already been
  // counted there.
  if (node_ && !node_->nested) node_->delay = std::max(0.0f, seconds);
}
void TweenBase::DoSetLoops(int count, LoopType type) {
  if (!node_) return;
  // A negative count becomes -1 for endless, or 1 inside a sequence, which needs a finite length.
  // A count of 0 plays once.
  node_->loops = (count < 0 && node_->nested) ? 1 : (count < 0 ? -1 : std::max(1, count));
  node_->loopType = type;
  // Reduced motion: an endless back-and-forth (a bounce, a pulse) does not play at all.
  if (motion::Reduced() && count < 0 && type == LoopType::Yoyo) node_->killed = true;
}
void TweenBase::DoSetUnscaledTime(bool unscaled) {
  if (node_) node_->unscaled = unscaled;
}
void TweenBase::DoSetRelative(bool relative) {
  // Read when the start value is taken, so setting it later has no effect.
  if (node_) node_->relative = relative;
}
void TweenBase::DoSetTarget(const void* target) {
  if (node_) node_->target = target;
}
// The tween stops once the watched object is gone. Null removes the link.
void TweenBase::DoSetLink(const Object* watched) {
  if (!node_) return;
  node_->linked = watched != nullptr;
  node_->link = watched ? std::weak_ptr<LifeToken>(watched->Token()) : std::weak_ptr<LifeToken>();
}
void TweenBase::DoOnComplete(std::function<void()> fn) {
  // Replaces an earlier callback; there is one per tween.
  if (node_) node_->onComplete = std::move(fn);
}
void TweenBase::DoOnUpdate(std::function<void()> fn) {
  if (node_) node_->onUpdate = std::move(fn);
}

// ---- sequences ----------------------------------------------------------------------------

namespace {
SequenceNode* AsSequence(const std::shared_ptr<Node>& n) {
  return dynamic_cast<SequenceNode*>(n.get());
}

// Takes a tween out of the manager's hands into a sequence; false if it cannot be.
bool Adopt(SequenceNode* seq, const std::shared_ptr<Node>& child) {
  // A sequence inside itself would own itself and search its pieces without end.
  if (!seq || !child || child.get() == seq) return false;
  if (child->nested) {
    Log::Warning("A tween can belong to one sequence only; ignored");
    return false;
  }
  // From here on the manager skips this node and drops it at its next update.
  child->nested = true;
  child->elapsed = 0;
  // Must happen before Add reads the span, or the sequence's duration would become infinite.
  if (child->loops < 0) child->loops = 1;
  return true;
}
}  // namespace

Sequence& Sequence::Append(const TweenBase& t) {
  auto* seq = AsSequence(node_);
  // Starts at the current end of the sequence. Appending tweens of 1 s and 2 s and then joining
  // one of 1 s gives starts of 0, 1 and 1 and a duration of 3.
  if (Adopt(seq, t.node())) seq->Add(seq->duration, {0, t.node(), {}});
  return *this;
}

Sequence& Sequence::Join(const TweenBase& t) {
  auto* seq = AsSequence(node_);
  // Starts together with whatever was added last, a callback or an interval included.
  if (Adopt(seq, t.node())) seq->Add(seq->lastStart, {0, t.node(), {}});
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, const TweenBase& t) {
  auto* seq = AsSequence(node_);
  if (Adopt(seq, t.node())) seq->Add(atSeconds, {0, t.node(), {}});
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (auto* seq = AsSequence(node_)) {
    // A Join after the interval begins with the gap, not with the piece before it.
    seq->lastStart = seq->duration;
    seq->duration += std::max(0.0f, seconds);
  }
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (auto* seq = AsSequence(node_)) seq->Add(seq->duration, {0, nullptr, std::move(fn)});
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> fn) {
  // A time beyond the current end lengthens the sequence up to the callback.
  if (auto* seq = AsSequence(node_)) seq->Add(atSeconds, {0, nullptr, std::move(fn)});
  return *this;
}

// ---- the manager --------------------------------------------------------------------------

TweenManager::TweenManager(Runtime& runtime) {
  // The hook holds a bare pointer, so the manager must stay alive and at the same address for as
  // long as the runtime calls it.
  runtime.AddHook(FramePhase::AfterRoutines, [this](float dt) { Update(dt); });
}

TweenManager::~TweenManager() = default;

void TweenManager::Add(std::shared_ptr<Node> node) {
  // A new tween waits here until the next update, which leaves time to set its options or put it
  // into a sequence.
  if (node) pending_.push_back(std::move(node));
}

void TweenManager::Finish(Node& n, bool runComplete) {
  n.End(true);
  if (runComplete) detail::SafeCall(n.onComplete, "tween completion callback");
}

void TweenManager::Update(float dt) {
  // A callback that leads back here must not advance the tweens a second time.
  if (updating_) return;
  updating_ = true;
  for (auto& n : pending_)
    if (!n->killed && !n->completed && !n->nested) active_.push_back(std::move(n));
  pending_.clear();

  // Tweens added from callbacks land in pending_ and wait for the next update.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    // Keeps the node alive while its callbacks run, even if they drop the last handle to it.
    std::shared_ptr<Node> hold = active_[i];
    Node& n = *hold;
    if (n.killed || n.completed || n.nested || n.paused) continue;
    // Checked before Goto, so the getter and setter are not called for an object that is gone.
    if (n.LinkDead()) {
      n.End(false);
      continue;
    }
    n.elapsed += n.unscaled ? Time::unscaledDeltaTime : dt;
    if (!detail::GuardedGoto(n, n.elapsed) || n.killed || n.completed) continue;
    // Goto has already held the value at its end, so finishing just sets the flag and runs the
    // callback.
    if (!n.Infinite() && n.elapsed >= n.Span()) Finish(n, true);
  }
  // Removal waits until the loop is over, which keeps the indices valid while callbacks kill
  // tweens.
  std::erase_if(active_, [](const std::shared_ptr<Node>& n) {
    return n->killed || n->completed || n->nested;
  });
  updating_ = false;
}

int TweenManager::Kill(const void* target, bool complete) {
  if (!target) return 0;  // untargeted tweens are stopped by their handle or KillAll
  int killed = 0;
  auto sweep = [&](std::vector<std::shared_ptr<Node>>& list) {
    // By index: a completion callback may add tweens to these lists.
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
      std::shared_ptr<Node> n = list[i];
      // Pieces are reached through their sequence, which is stopped as a whole and counted once.
      if (!n->Alive() || n->nested || !n->Touches(target)) continue;
      detail::KillNode(*n, complete);
      ++killed;
    }
  };
  sweep(active_);
  sweep(pending_);
  return killed;
}

int TweenManager::KillAll(bool complete) {
  int killed = 0;
  auto sweep = [&](std::vector<std::shared_ptr<Node>>& list) {
    const size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
      std::shared_ptr<Node> n = list[i];
      if (!n->Alive() || n->nested) continue;
      detail::KillNode(*n, complete);
      ++killed;
    }
  };
  // Tweens started by completion callbacks during this first sweep land in pending_ and are
  // stopped by the second; those started during the second survive.
  sweep(active_);
  sweep(pending_);
  return killed;
}

bool TweenManager::IsTweening(const void* target) const {
  if (!target) return false;
  for (auto* list : {&active_, &pending_})
    for (auto& n : *list)
      if (n->Alive() && !n->nested && n->Touches(target)) return true;
  return false;
}

size_t TweenManager::ActiveCount() const {
  size_t c = 0;
  for (auto* list : {&active_, &pending_})
    for (auto& n : *list)
      if (n->Alive() && !n->nested) ++c;
  return c;
}

// Counts what is moving and will finish by itself: endless tweens and plain delayed calls, which
// have no duration, are left out.
size_t TweenManager::EndingCount() const {
  size_t c = 0;
  for (auto* list : {&active_, &pending_})
    for (auto& n : *list)
      if (n->Alive() && !n->nested && !n->Infinite() && n->duration > 0) ++c;
  return c;
}

// ---- free functions -----------------------------------------------------------------------

namespace {
RuntimeLocal<TweenManager>& Managers() {
  static RuntimeLocal<TweenManager> managers;
  return managers;
}

// May be null, which the kill and query functions below treat as having no tweens.
TweenManager* FindManager() { return Managers().Find(); }

// Hands the node to the manager, so a tween runs without a further call. A negative duration
// becomes 0.
template <typename N>
Tween Start(std::shared_ptr<N> node, float duration) {
  node->duration = std::max(0.0f, duration);
  Manager().Add(node);
  return Tween(std::move(node));
}

template <typename T>
Tween MakeValue(const void* target, std::function<T()> get, std::function<void(T)> set, T end,
                float duration) {
  auto n = std::make_shared<detail::ValueNode<T>>();
  n->target = target;
  n->get = std::move(get);
  n->set = std::move(set);
  n->endInput = end;
  return Start(std::move(n), duration);
}

// The getters and setters hold a bare Transform pointer; the link to its game object stops the
// tween before they could use it after the object is gone.
template <typename T>
Tween MakeTransform(Transform& tr, std::function<T()> get, std::function<void(T)> set, T end,
                    float duration) {
  Tween t = MakeValue<T>(&tr, std::move(get), std::move(set), end, duration);
  return t.SetLink(tr.gameObject());
}

template <typename T>
Tween MakeShake(const void* target, std::function<T()> get, std::function<void(T)> set,
                float duration, T strength, int vibrato, float randomness, bool fadeOut) {
  auto n = std::make_shared<detail::ShakeNode<T>>();
  n->target = target;
  n->get = std::move(get);
  n->set = std::move(set);
  n->ease = Ease::Linear;
  // Build needs the duration for its number of turning points, so it is set here and not left to
  // Start.
  n->duration = std::max(0.0f, duration);
  // Reduced motion: the shake keeps its time and its callbacks, but stands still.
  if (motion::Reduced()) strength = T{};
  // With a strength of zero the same random numbers are still drawn, so later draws do not depend
  // on the reduced motion setting.
  n->Build(Manager().GetRandom(), strength, vibrato, randomness, fadeOut);
  return Start(std::move(n), duration);
}
}  // namespace

TweenManager& Manager() { return Managers().Get(); }

int Kill(const void* target, bool complete) {
  TweenManager* m = FindManager();
  return m ? m->Kill(target, complete) : 0;
}

int Kill(const GameObject* object, bool complete) {
  if (!object) return 0;
  TweenManager* m = FindManager();
  if (!m) return 0;
  // Tweens may have the object itself or its transform as target, so both are searched. A sequence
  // touching both is dead after one search and is not counted twice.
  return m->Kill(object, complete) + m->Kill(&object->transform(), complete);
}

int KillAll(bool complete) {
  TweenManager* m = FindManager();
  return m ? m->KillAll(complete) : 0;
}

bool IsTweening(const void* target) {
  TweenManager* m = FindManager();
  return m && m->IsTweening(target);
}

size_t ActiveCount() {
  TweenManager* m = FindManager();
  return m ? m->ActiveCount() : 0;
}

size_t EndingCount() {
  TweenManager* m = FindManager();
  return m ? m->EndingCount() : 0;
}

// Fill it before the next update: an empty sequence has a span of 0 and completes there.
Sequence NewSequence() {
  auto n = std::make_shared<SequenceNode>();
  Manager().Add(n);
  return Sequence(std::move(n));
}

// A node without duration that does nothing but wait. The callback runs at the first update that
// reaches the delay: with 0.5 s and frames of 0.2 s, at the third.
Tween DelayedCall(float delaySeconds, std::function<void()> fn) {
  auto n = std::make_shared<Node>();
  n->delay = std::max(0.0f, delaySeconds);
  n->onComplete = std::move(fn);
  return Start(std::move(n), 0);
}

Tween Move(Transform& tr, Vec3 worldEnd, float duration) {
  Transform* t = &tr;
  return MakeTransform<Vec3>(
      tr, [t] { return t->position(); }, [t](Vec3 v) { t->SetPosition(v); }, worldEnd, duration);
}

Tween MoveLocal(Transform& tr, Vec3 localEnd, float duration) {
  Transform* t = &tr;
  return MakeTransform<Vec3>(
      tr, [t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); }, localEnd,
      duration);
}

namespace {
// One axis of a vector the transform reads and writes; the other axes are left to others.
Tween AxisTween(Transform& tr, float Vec3::*axis, Vec3 (Transform::*read)() const,
                void (Transform::*write)(Vec3), float end, float duration) {
  Transform* t = &tr;
  return MakeTransform<float>(
      tr, [t, axis, read] { return (t->*read)().*axis; },
      [t, axis, read, write](float v) {
        // The whole vector is read again for each write, so tweens on different axes of one
        // transform can run together.
        Vec3 p = (t->*read)();
        p.*axis = v;
        (t->*write)(p);
      },
      end, duration);
}
}  // namespace

Tween MoveX(Transform& tr, float x, float d) {
  return AxisTween(tr, &Vec3::x, &Transform::position, &Transform::SetPosition, x, d);
}
Tween MoveY(Transform& tr, float y, float d) {
  return AxisTween(tr, &Vec3::y, &Transform::position, &Transform::SetPosition, y, d);
}
Tween MoveZ(Transform& tr, float z, float d) {
  return AxisTween(tr, &Vec3::z, &Transform::position, &Transform::SetPosition, z, d);
}
Tween MoveLocalX(Transform& tr, float x, float d) {
  return AxisTween(tr, &Vec3::x, &Transform::localPosition, &Transform::SetLocalPosition, x, d);
}
Tween MoveLocalY(Transform& tr, float y, float d) {
  return AxisTween(tr, &Vec3::y, &Transform::localPosition, &Transform::SetLocalPosition, y, d);
}
Tween MoveLocalZ(Transform& tr, float z, float d) {
  return AxisTween(tr, &Vec3::z, &Transform::localPosition, &Transform::SetLocalPosition, z, d);
}
Tween ScaleX(Transform& tr, float x, float d) {
  return AxisTween(tr, &Vec3::x, &Transform::localScale, &Transform::SetLocalScale, x, d);
}
Tween ScaleY(Transform& tr, float y, float d) {
  return AxisTween(tr, &Vec3::y, &Transform::localScale, &Transform::SetLocalScale, y, d);
}
Tween ScaleZ(Transform& tr, float z, float d) {
  return AxisTween(tr, &Vec3::z, &Transform::localScale, &Transform::SetLocalScale, z, d);
}

Tween Scale(Transform& tr, Vec3 end, float duration) {
  Transform* t = &tr;
  return MakeTransform<Vec3>(
      tr, [t] { return t->localScale(); }, [t](Vec3 v) { t->SetLocalScale(v); }, end, duration);
}

Tween Scale(Transform& tr, float uniformEnd, float duration) {
  return Scale(tr, Vec3{uniformEnd, uniformEnd, uniformEnd}, duration);
}

// The three angles are interpolated as plain numbers, not along the shortest way: from 350 to 10
// the turn goes back through 180.
Tween RotateLocal(Transform& tr, Vec3 eulerEnd, float duration) {
  Transform* t = &tr;
  return MakeTransform<Vec3>(
      tr, [t] { return t->localEulerAngles(); }, [t](Vec3 v) { t->SetLocalEulerAngles(v); },
      eulerEnd, duration);
}

// Works on the local position, so the object can shake while its parent moves. It returns to where
// it was when the shake began.
Tween Shake(Transform& tr, float duration, Vec3 strength, int vibrato, float randomness,
            bool fadeOut) {
  Transform* t = &tr;
  Tween s = MakeShake<Vec3>(
      &tr, [t] { return t->localPosition(); }, [t](Vec3 v) { t->SetLocalPosition(v); },
      duration, strength, vibrato, randomness, fadeOut);
  return s.SetLink(tr.gameObject());
}

// The owner is both target and link: Kill finds the tween by it, and the tween stops when the
// owner is gone, so the functions may use the owner's members.
Tween To(const Object& owner, std::function<float()> get, std::function<void(float)> set,
         float end, float duration) {
  return MakeValue<float>(&owner, std::move(get), std::move(set), end, duration).SetLink(&owner);
}
Tween To(const Object& owner, std::function<Vec2()> get, std::function<void(Vec2)> set,
         Vec2 end, float duration) {
  return MakeValue<Vec2>(&owner, std::move(get), std::move(set), end, duration).SetLink(&owner);
}
Tween To(const Object& owner, std::function<Vec3()> get, std::function<void(Vec3)> set,
         Vec3 end, float duration) {
  return MakeValue<Vec3>(&owner, std::move(get), std::move(set), end, duration).SetLink(&owner);
}
Tween To(const Object& owner, std::function<Color()> get, std::function<void(Color)> set,
         Color end, float duration) {
  return MakeValue<Color>(&owner, std::move(get), std::move(set), end, duration).SetLink(&owner);
}

// The path is drawn at this call, but the resting value is read when the shake starts.
Tween Shake(const Object& owner, std::function<Vec2()> get, std::function<void(Vec2)> set,
            float duration, Vec2 strength, int vibrato, float randomness, bool fadeOut) {
  return MakeShake<Vec2>(&owner, std::move(get), std::move(set), duration, strength, vibrato,
                         randomness, fadeOut)
      .SetLink(&owner);
}
Tween Shake(const Object& owner, std::function<Vec3()> get, std::function<void(Vec3)> set,
            float duration, Vec3 strength, int vibrato, float randomness, bool fadeOut) {
  return MakeShake<Vec3>(&owner, std::move(get), std::move(set), duration, strength, vibrato,
                         randomness, fadeOut)
      .SetLink(&owner);
}

}  // namespace engine::tween
