/*
 * Maps animation progress to eased progress through a family of curves, picked by enum value or by
 * name. Evaluate settles both ends itself and looks up the curve in kEases for what lies between,
 * so through it a curve only sees t strictly between 0 and 1. The In curves start slowly, the Out
 * curves are their mirror images, and the InOut curves join a half-size copy of each at t = 0.5.
 */
#include "engine/easing.h"

#include <cmath>

namespace engine {
namespace easing {
namespace {
constexpr float kPi = 3.14159265358979f;
constexpr float kBack = 1.70158f;
// Larger than kBack because InOutBack squeezes each swing into half the height, which would shrink
// the overshoot too.
constexpr float kBackInOut = kBack * 1.525f;
}  // namespace

float Linear(float t) { return t; }

float InSine(float t) { return 1 - std::cos(t * kPi / 2); }
float OutSine(float t) { return std::sin(t * kPi / 2); }
float InOutSine(float t) { return -(std::cos(kPi * t) - 1) / 2; }

float InQuad(float t) { return t * t; }
// The same as 1 - (1 - t)², the mirror of InQuad: 0.5 gives 0.75.
float OutQuad(float t) { return t * (2 - t); }
float InOutQuad(float t) { return t < 0.5f ? 2 * t * t : 1 - (-2 * t + 2) * (-2 * t + 2) / 2; }

float InCubic(float t) { return t * t * t; }
float OutCubic(float t) {
  float u = 1 - t;
  return 1 - u * u * u;
}
float InOutCubic(float t) {
  // The factor makes the first half end at 0.5, as 4 * 0.5³ = 0.5; the quartic needs 8 and the
  // quintic 16 for the same reason. In the second half u falls from 1 to 0.
  if (t < 0.5f) return 4 * t * t * t;
  float u = -2 * t + 2;
  return 1 - u * u * u / 2;
}

float InQuart(float t) { return t * t * t * t; }
float OutQuart(float t) {
  float u = 1 - t;
  return 1 - u * u * u * u;
}
float InOutQuart(float t) {
  if (t < 0.5f) return 8 * t * t * t * t;
  float u = -2 * t + 2;
  return 1 - u * u * u * u / 2;
}

float InQuint(float t) { return t * t * t * t * t; }
float OutQuint(float t) {
  float u = 1 - t;
  return 1 - u * u * u * u * u;
}
float InOutQuint(float t) {
  if (t < 0.5f) return 16 * t * t * t * t * t;
  float u = -2 * t + 2;
  return 1 - u * u * u * u * u / 2;
}

// The power alone would start at 2^-10, about 0.001, so the start is pinned to 0; OutExpo pins its
// end likewise.
float InExpo(float t) { return t <= 0 ? 0 : std::pow(2.0f, 10 * t - 10); }
float OutExpo(float t) { return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t); }
float InOutExpo(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : (2 - std::pow(2.0f, -20 * t + 10)) / 2;
}

// fmax keeps the root's argument from going below zero, which would give NaN, when t strays
// outside 0..1.
float InCirc(float t) { return 1 - std::sqrt(std::fmax(0.0f, 1 - t * t)); }
float OutCirc(float t) { return std::sqrt(std::fmax(0.0f, 1 - (t - 1) * (t - 1))); }
float InOutCirc(float t) {
  if (t < 0.5f) return (1 - std::sqrt(std::fmax(0.0f, 1 - 4 * t * t))) / 2;
  float u = -2 * t + 2;
  return (std::sqrt(std::fmax(0.0f, 1 - u * u)) + 1) / 2;
}

// Dips below zero before rising, to about -0.1 near t = 0.42; OutBack passes 1 by as much. Callers
// must cope with values outside 0..1.
float InBack(float t) { return (kBack + 1) * t * t * t - kBack * t * t; }
float OutBack(float t) {
  float u = t - 1;
  return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
float InOutBack(float t) {
  if (t < 0.5f) return (4 * t * t * ((kBackInOut + 1) * 2 * t - kBackInOut)) / 2;
  float u = 2 * t - 2;
  return (u * u * ((kBackInOut + 1) * u + kBackInOut) + 2) / 2;
}

float InElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  // A sine wave whose swing doubles with every tenth of t. The phase shift puts the sine at -1
  // when t = 1, so the curve arrives at exactly 1.
  return -std::pow(2.0f, 10 * t - 10) * std::sin((t * 10 - 10.75f) * (2 * kPi / 3));
}
float OutElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  return std::pow(2.0f, -10 * t) * std::sin((t * 10 - 0.75f) * (2 * kPi / 3)) + 1;
}
float InOutElastic(float t) {
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr float c = 2 * kPi / 4.5f;
  // At t = 0.5 the sine is -1 and the power is 1, so both branches give 0.5 and the halves meet
  // without a jump.
  return t < 0.5f ? -(std::pow(2.0f, 20 * t - 10) * std::sin((20 * t - 11.125f) * c)) / 2
                  : (std::pow(2.0f, -20 * t + 10) * std::sin((20 * t - 11.125f) * c)) / 2 + 1;
}

float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
float InBounce(float t) { return 1 - OutBounce(1 - t); }
float InOutBounce(float t) {
  // Each half runs a whole bounce at double speed and half height: t = 0.25 gives (1 - 0.765625) /
  // 2, about 0.117.
  return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
}
}  // namespace easing

namespace {
struct Entry {
  Ease ease;
  const char* name;
  float (*fn)(float);
};
// In enumeration order, so the index is the value.
constexpr Entry kEases[] = {
    {Ease::Default, "Default", easing::OutQuad},
    {Ease::Linear, "Linear", easing::Linear},
    {Ease::InSine, "InSine", easing::InSine},
    {Ease::OutSine, "OutSine", easing::OutSine},
    {Ease::InOutSine, "InOutSine", easing::InOutSine},
    {Ease::InQuad, "InQuad", easing::InQuad},
    {Ease::OutQuad, "OutQuad", easing::OutQuad},
    {Ease::InOutQuad, "InOutQuad", easing::InOutQuad},
    {Ease::InCubic, "InCubic", easing::InCubic},
    {Ease::OutCubic, "OutCubic", easing::OutCubic},
    {Ease::InOutCubic, "InOutCubic", easing::InOutCubic},
    {Ease::InQuart, "InQuart", easing::InQuart},
    {Ease::OutQuart, "OutQuart", easing::OutQuart},
    {Ease::InOutQuart, "InOutQuart", easing::InOutQuart},
    {Ease::InQuint, "InQuint", easing::InQuint},
    {Ease::OutQuint, "OutQuint", easing::OutQuint},
    {Ease::InOutQuint, "InOutQuint", easing::InOutQuint},
    {Ease::InExpo, "InExpo", easing::InExpo},
    {Ease::OutExpo, "OutExpo", easing::OutExpo},
    {Ease::InOutExpo, "InOutExpo", easing::InOutExpo},
    {Ease::InCirc, "InCirc", easing::InCirc},
    {Ease::OutCirc, "OutCirc", easing::OutCirc},
    {Ease::InOutCirc, "InOutCirc", easing::InOutCirc},
    {Ease::InBack, "InBack", easing::InBack},
    {Ease::OutBack, "OutBack", easing::OutBack},
    {Ease::InOutBack, "InOutBack", easing::InOutBack},
    {Ease::InElastic, "InElastic", easing::InElastic},
    {Ease::OutElastic, "OutElastic", easing::OutElastic},
    {Ease::InOutElastic, "InOutElastic", easing::InOutElastic},
    {Ease::InBounce, "InBounce", easing::InBounce},
    {Ease::OutBounce, "OutBounce", easing::OutBounce},
    {Ease::InOutBounce, "InOutBounce", easing::InOutBounce},
};
constexpr size_t kEaseCount = sizeof(kEases) / sizeof(kEases[0]);
// Fails the build when an ease is added at the end of the enum without its row. It checks the
// count alone; the order of the rows has to be kept by hand.
static_assert(static_cast<size_t>(Ease::InOutBounce) + 1 == kEaseCount);

const Entry& Find(Ease e) {
  size_t i = static_cast<size_t>(e);
  // A value outside the table, such as one cast from a bad number, gets the Default row instead of
  // reading past the end.
  return kEases[i < kEaseCount ? i : 0];
}
}  // namespace

float Evaluate(Ease ease, float t) {
  // NaN lands here too: treat it as the start.
  if (!(t > 0)) return 0;
  // Returns the exact end value, so rounding in a curve cannot leave an animation just short of
  // its target.
  if (t >= 1) return 1;
  return Find(ease).fn(t);
}

const char* EaseName(Ease ease) { return Find(ease).name; }

// Names must match exactly, case included. Unlike Find, an unknown name is reported as nullopt and
// does not fall back to Default.
std::optional<Ease> EaseFromName(std::string_view name) {
  for (const Entry& e : kEases)
    if (name == e.name) return e.ease;
  return std::nullopt;
}

}  // namespace engine
