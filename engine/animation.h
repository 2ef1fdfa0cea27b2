#pragma once
// Animators (named bool parameters the front end reads, e.g. "Idle") and clip players: an
// Animation holds named clips ("Click", "FadeOut", a default one), each a small tween
// description that content can author:
//   {"name": "Click", "kind": "PunchScale", "duration": 0.25, "values": [0.15]}
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/json.h"

#include "engine/easing.h"
#include "engine/event.h"
#include "engine/object.h"
#include "engine/tween.h"

namespace engine {

class Animator : public Component {
 public:
  // Unknown parameters read as false.
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  bool HasParameter(const std::string& name) const { return bools_.count(name) != 0; }
  const std::map<std::string, bool>& Bools() const { return bools_; }

  // Raised when a parameter changes value.
  Event<const std::string&, bool> OnBoolChanged;

  std::string Description() const override { return "Animator"; }

 private:
  std::map<std::string, bool> bools_;
};

// What a clip moves. The meaning of `values` per kind:
//   Scale          [to] or [from, to] (uniform), or [x, y, z] / [fx, fy, fz, tx, ty, tz]
//   PunchScale     [amount] or [x, y, z]: out to scale * (1 + amount) and back
//   Move           [dx, dy] or [dx, dy, dz]: local offset from where the clip starts
//   Fade           [to] or [from, to]: alpha, through the animation's alpha access
//   PunchRotation  [degrees about z] or [x, y, z]: out and back, local Euler angles
enum class ClipKind { Scale, PunchScale, Move, Fade, PunchRotation };

const char* ClipKindName(ClipKind kind);
// Throws engine::Error("Unknown clip kind: X").
ClipKind ClipKindFromName(const std::string& name);

struct AnimationClip {
  std::string name;
  ClipKind kind = ClipKind::Scale;
  float duration = 0.3f;
  std::vector<float> values;
  Ease ease = Ease::Default;
  float delay = 0;
  int loops = 1;  // -1: for ever
  tween::LoopType loopType = tween::LoopType::Restart;
  std::string target;  // child path below the animation's object; empty: the object itself
};

// Member names as above; "kind", "ease" and "loopType" by name. Missing members keep their
// defaults; a bad kind or ease throws engine::Error naming it.
void to_json(engine::Json& j, const AnimationClip& clip);
void from_json(const engine::Json& j, AnimationClip& clip);

class Animation : public Component {
 public:
  struct AlphaAccess {
    std::function<float()> get;
    std::function<void(float)> set;
    explicit operator bool() const { return get && set; }
  };
  // Finds the alpha of an object for Fade clips (the UI layer installs one for its groups
  // and images); used when the animation has no access of its own.
  using AlphaResolver = std::function<AlphaAccess(GameObject&)>;
  static void SetAlphaResolver(AlphaResolver resolver);

  std::vector<AnimationClip> clips;
  std::string defaultClip;        // empty: the first clip
  bool playAutomatically = true;  // the default clip starts when the component starts or is enabled

  void AddClip(AnimationClip clip);
  const AnimationClip* GetClip(const std::string& name) const;
  void SetAlphaAccess(AlphaAccess access) { alpha_ = std::move(access); }

  // Starts a clip from its beginning, stopping the one playing. False (and a warning) when
  // there is no such clip or the object is inactive.
  bool Play();
  bool Play(const std::string& name);
  // Stops the clip. A punch or move clip puts its target back where it started, so a replay
  // never drifts; scale and fade clips stay where they are.
  void Stop();
  bool IsPlaying() const;
  bool IsPlaying(const std::string& name) const;
  // The clip playing or played last.
  const std::string& CurrentClip() const { return current_; }

  // Raised with the clip's name when a clip plays to its end.
  Event<const std::string&> OnClipFinished;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  std::string Description() const override { return "Animation"; }

 private:
  const std::string& DefaultName() const;
  void Restore();

  AlphaAccess alpha_;
  std::string current_;
  tween::Tween playing_;
  bool started_ = false;
  // Where a relative clip began, to put it back on Stop.
  Ref<GameObject> restoreObject_;
  ClipKind restoreKind_ = ClipKind::Scale;
  Vec3 restoreValue_{};
  bool hasRestore_ = false;
};

}  // namespace engine
