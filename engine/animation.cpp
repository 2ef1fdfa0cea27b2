/*
 * Keeps named flags that announce their changes, converts clips to and from JSON, and plays one
 * clip at a time per Animation as a tween. Play stops the running clip, finds the target object,
 * builds the tween for the clip's kind and hooks up its completion. Punches and moves first note
 * the value they start from, which Stop puts back if the clip is cut short; a clip that completes
 * drops that note. Start, OnEnable and OnDisable drive the same Play and Stop.
 */
#include "engine/animation.h"

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "engine/error.h"
#include "engine/log.h"

namespace engine {

// ---- Animator -----------------------------------------------------------------------------

void Animator::SetBool(const std::string& name, bool value) {
  // A flag never set reads as false, so setting it to false first stores it without an event. The
  // event follows the store, so listeners that call GetBool see the new value.
  bool before = GetBool(name);
  bools_[name] = value;
  if (before != value) OnBoolChanged.Invoke(name, value);
}

bool Animator::GetBool(const std::string& name) const {
  auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

// ---- clips --------------------------------------------------------------------------------

namespace {
struct KindName {
  ClipKind kind;
  const char* name;
};
// Used in both directions: a kind without an entry here would be written as "Scale" and could not
// be read by its own name.
constexpr KindName kKinds[] = {
    {ClipKind::Scale, "Scale"},
    {ClipKind::PunchScale, "PunchScale"},
    {ClipKind::Move, "Move"},
    {ClipKind::Fade, "Fade"},
    {ClipKind::PunchRotation, "PunchRotation"},
};

const char* LoopTypeName(tween::LoopType t) {
  return t == tween::LoopType::Yoyo ? "Yoyo" : "Restart";
}
}  // namespace

const char* ClipKindName(ClipKind kind) {
  for (auto& k : kKinds)
    if (k.kind == kind) return k.name;
  return "Scale";
}

ClipKind ClipKindFromName(const std::string& name) {
  for (auto& k : kKinds)
    if (name == k.name) return k.kind;
  throw Error("Unknown clip kind: " + name);
}

void to_json(engine::Json& j, const AnimationClip& c) {
  j = engine::Json{{"name", c.name},
                     {"kind", ClipKindName(c.kind)},
                     {"duration", c.duration},
                     {"values", c.values},
                     {"ease", EaseName(c.ease)},
                     {"delay", c.delay},
                     {"loops", c.loops},
                     {"loopType", LoopTypeName(c.loopType)},
                     {"target", c.target}};
}

// Starts from a default clip, so an absent member takes its default and nothing of the old content
// stays. An unknown kind, ease or loop type throws instead of falling back.
void from_json(const engine::Json& j, AnimationClip& c) {
  c = AnimationClip{};
  if (auto it = j.find("name"); it != j.end()) c.name = it->get<std::string>();
  if (auto it = j.find("kind"); it != j.end()) c.kind = ClipKindFromName(it->get<std::string>());
  if (auto it = j.find("duration"); it != j.end()) c.duration = it->get<float>();
  if (auto it = j.find("values"); it != j.end()) c.values = it->get<std::vector<float>>();
  if (auto it = j.find("ease"); it != j.end()) {
    auto name = it->get<std::string>();
    auto ease = EaseFromName(name);
    if (!ease) throw Error("Unknown ease: " + name);
    c.ease = *ease;
  }
  if (auto it = j.find("delay"); it != j.end()) c.delay = it->get<float>();
  if (auto it = j.find("loops"); it != j.end()) c.loops = it->get<int>();
  if (auto it = j.find("loopType"); it != j.end()) {
    auto name = it->get<std::string>();
    if (name == "Restart") c.loopType = tween::LoopType::Restart;
    else if (name == "Yoyo") c.loopType = tween::LoopType::Yoyo;
    else throw Error("Unknown loop type: " + name);
  }
  if (auto it = j.find("target"); it != j.end()) c.target = it->get<std::string>();
}

// ---- Animation ----------------------------------------------------------------------------

namespace {
// One resolver shared by all Animation objects, used when an object has no alpha access of its
// own.
Animation::AlphaResolver& Resolver() {
  static Animation::AlphaResolver resolver;
  return resolver;
}

// Uniform from one value, a vector from three.
bool ReadVec(const std::vector<float>& v, size_t at, size_t count, Vec3& out) {
  // The caller must make sure that `v` holds at + count values; other counts are refused before
  // any element is read.
  if (count == 1) out = {v[at], v[at], v[at]};
  else if (count == 3) out = {v[at], v[at + 1], v[at + 2]};
  else return false;
  return true;
}

// A punch is one pass out and one back per loop.
int PunchPasses(int loops) { return loops < 0 ? -1 : 2 * std::max(1, loops); }
}  // namespace

void Animation::SetAlphaResolver(AlphaResolver resolver) { Resolver() = std::move(resolver); }

// A clip with a known name is replaced in its place, so the first clip, which is the fallback
// default, stays first.
void Animation::AddClip(AnimationClip clip) {
  for (auto& c : clips)
    if (c.name == clip.name) {
      c = std::move(clip);
      return;
    }
  clips.push_back(std::move(clip));
}

// The pointer leads into the clip list and may dangle once a clip is added.
const AnimationClip* Animation::GetClip(const std::string& name) const {
  for (auto& c : clips)
    if (c.name == name) return &c;
  return nullptr;
}

const std::string& Animation::DefaultName() const {
  static const std::string none;
  if (!defaultClip.empty()) return defaultClip;
  return clips.empty() ? none : clips.front().name;
}

bool Animation::Play() { return Play(DefaultName()); }

// A missing clip or an inactive owner returns false and leaves the running clip alone. Later
// failures come after Stop, so then nothing plays.
bool Animation::Play(const std::string& name) {
  const AnimationClip* found = GetClip(name);
  GameObject* owner = gameObject();
  if (!found) {
    Log::Warning("Animation on " + (owner ? owner->name() : std::string("?")) + " has no clip \"" +
                 name + "\"");
    return false;
  }
  if (!owner || !owner->activeInHierarchy()) return false;
  const AnimationClip clip = *found;  // the list may change while it plays
  // Must come before the start values are read below: a punch restarted halfway would otherwise
  // take its half-grown scale as the one to return to.
  Stop();

  GameObject* obj = clip.target.empty() ? owner : owner->Find(clip.target);
  if (!obj) {
    Log::Warning("Animation clip \"" + clip.name + "\" on " + owner->name() + ": no object \"" +
                 clip.target + "\"");
    return false;
  }
  Transform& tr = obj->transform();
  const std::vector<float>& v = clip.values;
  auto badValues = [&] {
    Log::Warning("Animation clip \"" + clip.name + "\" on " + owner->name() +
                 ": values do not fit its kind");
    return false;
  };

  tween::Tween t;
  switch (clip.kind) {
    case ClipKind::Scale: {
      Vec3 from, to;
      if (v.size() != 1 && v.size() != 2 && v.size() != 3 && v.size() != 6) return badValues();
      // Two or six values give start and end: {0.5, 1} goes from 0.5 to 1 on all axes. One or
      // three give only the end, and the clip starts from the present scale.
      bool hasFrom = v.size() == 2 || v.size() == 6;
      size_t each = (v.size() == 1 || v.size() == 2) ? 1 : 3;
      if (!ReadVec(v, hasFrom ? each : 0, each, to)) return badValues();
      if (hasFrom && ReadVec(v, 0, each, from)) tr.SetLocalScale(from);
      t = tween::Scale(tr, to, clip.duration).SetLoops(clip.loops, clip.loopType);
      break;
    }
    case ClipKind::PunchScale: {
      Vec3 amount;
      // The whole size is passed as the count, so ReadVec itself refuses anything but one or three
      // values.
      if (!ReadVec(v, 0, v.size(), amount)) return badValues();
      Vec3 base = tr.localScale();
      hasRestore_ = true;
      restoreValue_ = base;
      // The amount is relative to the present scale: scale 2 with amount 0.25 peaks at 2.5. Each
      // pass takes half the duration, and one loop makes two passes, out and back.
      t = tween::Scale(tr, base + Vec3::Scale(base, amount), clip.duration / 2)
              .SetLoops(PunchPasses(clip.loops), tween::LoopType::Yoyo);
      break;
    }
    case ClipKind::Move: {
      Vec3 offset;
      if (v.size() == 2) offset = {v[0], v[1], 0};
      else if (v.size() == 3) offset = {v[0], v[1], v[2]};
      else return badValues();
      Vec3 base = tr.localPosition();
      hasRestore_ = true;
      // The offset counts from here. Stopping midway returns the object to this position, while
      // completing leaves it where the move ended.
      restoreValue_ = base;
      t = tween::MoveLocal(tr, base + offset, clip.duration).SetLoops(clip.loops, clip.loopType);
      break;
    }
    case ClipKind::Fade: {
      AlphaAccess access = alpha_ ? alpha_ : (Resolver() ? Resolver()(*obj) : AlphaAccess{});
      if (!access) {
        Log::Warning("Animation clip \"" + clip.name + "\" on " + owner->name() +
                     ": nothing to fade");
        return false;
      }
      if (v.empty() || v.size() > 2) return badValues();
      // Applied at once, so the start value already shows during the clip's delay.
      if (v.size() == 2) access.set(v[0]);
      t = tween::Fade(*obj, access.get, access.set, v.back(), clip.duration)
              .SetLink(obj)
              .SetLoops(clip.loops, clip.loopType);
      break;
    }
    case ClipKind::PunchRotation: {
      Vec3 amount;
      // A single value turns about z only.
      if (v.size() == 1) amount = {0, 0, v[0]};
      else if (v.size() == 3) amount = {v[0], v[1], v[2]};
      else return badValues();
      Vec3 base = tr.localEulerAngles();
      hasRestore_ = true;
      restoreValue_ = base;
      t = tween::RotateLocal(tr, base + amount, clip.duration / 2)
              .SetLoops(PunchPasses(clip.loops), tween::LoopType::Yoyo);
      break;
    }
  }
  // Refused clips have returned before hasRestore_ was set, so the noted value, object and kind
  // belong to the same clip.
  restoreObject_.Reset(obj);
  restoreKind_ = clip.kind;
  current_ = clip.name;

  // The callback holds a Ref and a copy of the name, since the component may be gone when the
  // tween ends.
  Ref<Animation> self(this);
  std::string clipName = clip.name;
  t.SetEase(clip.ease).SetDelay(clip.delay).OnComplete([self, clipName] {
    Animation* a = self.Get();
    if (!a) return;
    // State is cleared before the event, so a listener may play the next clip from it without its
    // new tween being wiped afterwards.
    a->hasRestore_ = false;
    a->playing_ = {};
    a->OnClipFinished.Invoke(clipName);
  });
  playing_ = t;
  return true;
}

void Animation::Restore() {
  if (!hasRestore_) return;
  hasRestore_ = false;
  GameObject* obj = restoreObject_.Get();
  if (!obj) return;
  Transform& tr = obj->transform();
  switch (restoreKind_) {
    case ClipKind::PunchScale: tr.SetLocalScale(restoreValue_); break;
    case ClipKind::Move: tr.SetLocalPosition(restoreValue_); break;
    case ClipKind::PunchRotation: tr.SetLocalEulerAngles(restoreValue_); break;
    default: break;
  }
}

void Animation::Stop() {
  if (playing_.IsActive()) {
    // The tween ends before the value is put back, so it cannot write over it.
    playing_.Kill();
    Restore();
  }
  hasRestore_ = false;
  playing_ = {};
}

bool Animation::IsPlaying() const { return playing_.IsActive(); }

bool Animation::IsPlaying(const std::string& name) const {
  // current_ keeps its name after the clip ends, so the name alone proves nothing.
  return IsPlaying() && current_ == name;
}

void Animation::Start() {
  started_ = true;
  // The clip lookup avoids Play's warning on an object that has no clip to start.
  if (playAutomatically && !IsPlaying() && GetClip(DefaultName())) Play();
}

void Animation::OnEnable() {
  // Before Start has run this does nothing, which leaves the first automatic play to Start; later
  // enables play again.
  if (started_ && playAutomatically && !IsPlaying() && GetClip(DefaultName())) Play();
}

void Animation::OnDisable() { Stop(); }

void Animation::OnDestroy() {
  // Unlike Stop, this puts no value back.
  playing_.Kill();
  playing_ = {};
  hasRestore_ = false;
}

}  // namespace engine
