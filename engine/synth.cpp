/*
 * Fills and reshapes mono float buffers in place to build short sounds, working directly on raw
 * sample pointers. A sound usually starts in Tone or AddTone, passes through an envelope and a
 * filter, is mixed into a larger buffer and ends in MakeClip. The functions share no state apart
 * from a read-only sine table, so calls can be layered in whatever order the sound needs. Times
 * become sample counts through Frames, and the functions accept an empty buffer without touching
 * memory.
 */
#include "engine/synth.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine::synth {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr int kTableSize = 4096;  // the sine loop takes the top 12 phase bits as the index
static_assert(kTableSize == 1 << 12);

// One sine cycle with a guard entry, so lookups interpolate without wrapping. The loops
// below index raw pointers: they stay quick in unoptimised builds too.
const float* SineTable() {
  // Built on the first call and kept for the life of the program. The loop runs up to and
  // including kTableSize, so the last entry repeats the start of the cycle.
  static const std::array<float, kTableSize + 1> table = [] {
    std::array<float, kTableSize + 1> t{};
    for (int i = 0; i <= kTableSize; ++i)
      t[i] = static_cast<float>(std::sin(kTwoPi * i / kTableSize));
    return t;
  }();
  return table.data();
}

// Smooths the jump of a square or saw edge over one sample (fewer aliasing whistles).
inline double PolyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

}  // namespace

// Rounds to the nearest frame, so 0.5 s gives 22050. Zero, negative and NaN times give 0.
size_t Frames(double seconds) {
  return seconds > 0 ? static_cast<size_t>(std::llround(seconds * kRate)) : 0;
}

// Twelve steps double the frequency: 81 gives 880 Hz. Fractions of a note work for detuning.
double NoteHz(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

Samples Tone(const Osc& osc, double seconds) {
  Samples s(Frames(seconds), 0.0f);
  AddTone(s, osc);
  return s;
}

void AddTone(Samples& out, const Osc& osc) {
  const size_t n = out.size();
  if (n == 0) return;
  float* p = out.data();
  const float g = osc.gain;
  if (osc.wave == Wave::Noise) {
    Noise noise(osc.seed);
    for (size_t i = 0; i < n; ++i) p[i] += g * noise.Next();
    return;
  }
  // Phase step in cycles per sample; a negative pitch counts as 0.
  double inc = std::max(0.0, osc.hz) / kRate;
  double ratio = 1.0;
  // The glide multiplies the step once per sample, so n - 1 multiplications lead from hz to endHz:
  // 440 to 880 over three samples passes through about 622. The end is capped at half the sample
  // rate.
  if (osc.endHz > 0 && osc.hz > 0 && n > 1)
    ratio = std::pow(std::min(osc.endHz, kRate * 0.5) / osc.hz, 1.0 / (n - 1));
  inc = std::min(inc, 0.5);
  double phase = 0;
  const float* table = SineTable();
  if (osc.wave == Wave::Sine) {
    // The bulk of all synthesis (pads, bells): a 32-bit phase that wraps by itself, the top
    // 12 bits picking the table entry, no calls or branches per sample.
    constexpr double kPhaseUnit = 4294967296.0;
    constexpr float kFracUnit = 1.0f / (1 << 20);
    uint32_t phase32 = 0;
    double step = inc * kPhaseUnit;
    for (size_t i = 0; i < n; ++i) {
      // A quarter cycle is phase 0x40000000, which gives entry 1024, the crest of the sine. The
      // low 20 bits are the fraction between two entries.
      const uint32_t k = phase32 >> 20;
      const float a = table[k];
      p[i] += g * (a + (table[k + 1] - a) * static_cast<float>(phase32 & 0xFFFFF) * kFracUnit);
      // step stays a double so a slow glide keeps its small changes; just the amount added is cut
      // to whole phase units.
      phase32 += static_cast<uint32_t>(step);
      if (ratio != 1.0) step *= ratio;
    }
    return;
  }
  const double duty = std::clamp(static_cast<double>(osc.duty), 0.05, 0.95);
  for (size_t i = 0; i < n; ++i) {
    float v;
    switch (osc.wave) {
      case Wave::Triangle:
        // Starts at zero and rises, like the sine, so a note begins without a step.
        v = static_cast<float>(phase < 0.25 ? 4 * phase : phase < 0.75 ? 2 - 4 * phase : 4 * phase - 4);
        break;
      case Wave::Square: {
        double q = phase < duty ? 1.0 : -1.0;
        q += PolyBlep(phase, inc);
        // Phase measured from the falling edge, so the same correction serves both edges. With
        // duty 0.25 and phase 0.3 it becomes 1.05, then 0.05. It is subtracted because this edge
        // goes down.
        double shifted = phase + 1.0 - duty;
        if (shifted >= 1.0) shifted -= 1.0;
        q -= PolyBlep(shifted, inc);
        v = static_cast<float>(q);
        break;
      }
      case Wave::Saw: v = static_cast<float>(2.0 * phase - 1.0 - PolyBlep(phase, inc)); break;
      default: v = 0; break;
    }
    p[i] += g * v;
    phase += inc;
    // One subtraction is enough, since inc never exceeds 0.5.
    if (phase >= 1.0) phase -= 1.0;
    inc *= ratio;
    if (inc > 0.5) inc = 0.5;
  }
}

void ApplyAdsr(Samples& s, const Adsr& env) {
  const size_t n = s.size();
  if (n == 0) return;
  float* p = s.data();
  const double duration = static_cast<double>(n) / kRate;
  const double attack = std::max(0.0f, env.attack);
  const double decay = std::max(0.0f, env.decay);
  // A release longer than the buffer is shortened to fill it.
  const double release = std::min<double>(std::max(0.0f, env.release), duration);
  const double releaseStart = duration - release;
  const double sustain = env.sustain;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    double level;
    // An attack or decay of 0 fails its comparison, so its division is never reached.
    if (t < attack) level = t / attack;
    else if (t < attack + decay) level = 1.0 - (1.0 - sustain) * (t - attack) / decay;
    else level = sustain;
    // Scales whatever level the earlier stages gave, so a note cut off during its attack still
    // fades. With a release of 0.1 s, the level is halved 0.05 s before the end.
    if (t > releaseStart && release > 0) level *= (duration - t) / release;
    p[i] *= static_cast<float>(level);
  }
}

void ApplyPluck(Samples& s, float attack, float halfLife) {
  const size_t n = s.size();
  if (n == 0) return;
  float* p = s.data();
  const size_t rise = std::min(n, Frames(std::max(0.0f, attack)));
  for (size_t i = 0; i < rise; ++i) p[i] *= static_cast<float>(i) / static_cast<float>(rise);
  // Factor per sample, chosen so that halfLife * kRate multiplications give 0.5. The floor of one
  // millisecond keeps the exponent finite.
  const float fall = static_cast<float>(std::pow(0.5, 1.0 / (std::max(0.001f, halfLife) * kRate)));
  float env = 1.0f;
  for (size_t i = rise; i < n; ++i) {
    p[i] *= env;
    env *= fall;
  }
  FadeOut(s, 0.005);
}

void FadeIn(Samples& s, double seconds) {
  const size_t n = std::min(s.size(), Frames(seconds));
  float* p = s.data();
  // The first sample becomes 0. When n is 0 the loop does not run, so there is no division.
  for (size_t i = 0; i < n; ++i) p[i] *= static_cast<float>(i) / n;
}

void FadeOut(Samples& s, double seconds) {
  const size_t n = std::min(s.size(), Frames(seconds));
  if (n == 0) return;
  float* p = s.data() + (s.size() - n);
  // The last sample becomes exactly 0: four samples get 0.75, 0.5, 0.25 and 0.
  for (size_t i = 0; i < n; ++i) p[i] *= static_cast<float>(n - 1 - i) / n;
}

void LowPass(Samples& s, double cutoffHz) {
  // Share of the distance to the input that y covers per sample, about 0.13 at 1000 Hz. A cutoff
  // of 0 gives 0 and so silence.
  const float a = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz / kRate));
  float y = 0;
  float* p = s.data();
  for (size_t i = 0, n = s.size(); i < n; ++i) {
    y += a * (p[i] - y);
    p[i] = y;
  }
}

void LowPassSweep(Samples& s, double fromHz, double toHz) {
  const size_t n = s.size();
  if (n == 0) return;
  double w = kTwoPi * fromHz / kRate;
  // Both frequencies must be above zero, because the ratio divides by one and takes a power of the
  // quotient.
  const double ratio = n > 1 ? std::pow(toHz / fromHz, 1.0 / (n - 1)) : 1.0;
  double y = 0;
  float* p = s.data();
  for (size_t i = 0; i < n; ++i) {
    const double a = w / (1.0 + w);  // close to 1 - exp(-w), without the exp per sample
    y += a * (p[i] - y);
    p[i] = static_cast<float>(y);
    w *= ratio;
  }
}

void LowPassLooped(Samples& s, double cutoffHz) {
  const float a = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz / kRate));
  float y = 0;
  float* p = s.data();
  const size_t n = s.size();
  // Warm up over the loop's tail, long enough that the start state is forgotten (to 1e-9).
  const double w = kTwoPi * cutoffHz / kRate;
  // The old state shrinks by exp(-w) per sample, and exp(-21) is below 1e-9. At 1000 Hz that takes
  // 148 samples; low cutoffs are limited to one full loop.
  const size_t warm = std::min(n, static_cast<size_t>(21.0 / std::max(w, 1e-6)) + 1);
  // Reads without writing, so the second pass still filters the original tail.
  for (size_t i = n - warm; i < n; ++i) y += a * (p[i] - y);
  for (size_t i = 0; i < n; ++i) {
    y += a * (p[i] - y);
    p[i] = y;
  }
}

void HighPass(Samples& s, double cutoffHz) {
  const float a = static_cast<float>(1.0 - std::exp(-kTwoPi * cutoffHz / kRate));
  float low = 0;
  float* p = s.data();
  for (size_t i = 0, n = s.size(); i < n; ++i) {
    low += a * (p[i] - low);
    // What the low pass would keep is removed, leaving the rest.
    p[i] -= low;
  }
}

void Gain(Samples& s, float gain) {
  float* p = s.data();
  for (size_t i = 0, n = s.size(); i < n; ++i) p[i] *= gain;
}

void MixInto(Samples& dst, const Samples& src, double atSeconds, float gain) {
  const size_t at = Frames(atSeconds);
  // The resize comes before the data pointer is taken, since growing may move the buffer.
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
  float* d = dst.data() + at;
  const float* q = src.data();
  for (size_t i = 0, n = src.size(); i < n; ++i) d[i] += gain * q[i];
}

void MixWrapped(Samples& dst, const Samples& src, size_t at, float gain) {
  const size_t length = dst.size();
  if (length == 0) return;
  // A start beyond the end wraps too: frame 250 in a loop of 100 becomes 50. A source longer than
  // the loop goes round again and adds onto itself.
  size_t j = at % length;
  float* d = dst.data();
  const float* q = src.data();
  for (size_t i = 0, n = src.size(); i < n; ++i) {
    d[j] += gain * q[i];
    if (++j == length) j = 0;
  }
}

float Peak(const Samples& s) {
  float peak = 0;
  const float* p = s.data();
  for (size_t i = 0, n = s.size(); i < n; ++i) {
    const float v = p[i] < 0 ? -p[i] : p[i];
    // NaN fails every comparison: report it as the peak, so no caller takes it for silence.
    if (v > peak || v != v) peak = v;
  }
  return peak;
}

void Normalize(Samples& s, float peak) {
  const float current = Peak(s);
  // Silence and a NaN peak both fail this test, so such buffers are left as they are.
  if (current > 0) Gain(s, peak / current);
}

AudioClip MakeClip(std::string name, Samples samples) {
  AudioClip clip;
  clip.name = std::move(name);
  clip.samples = std::move(samples);
  clip.sampleRate = kRate;
  return clip;
}

}  // namespace engine::synth
