#pragma once
// A small synthesis toolkit for making the game's sounds at start: oscillators with pitch
// sweeps, envelopes, one-pole filters and mixing, on mono float buffers at 44100 Hz.
// Everything is deterministic (noise comes from a seeded generator, not the game's Random).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio.h"

namespace engine::synth {

constexpr int kRate = kAudioSampleRate;
using Samples = std::vector<float>;

size_t Frames(double seconds);
// Equal temperament, A4 = MIDI 69 = 440 Hz.
double NoteHz(double midiNote);

// xorshift32: cheap, repeatable white noise.
class Noise {
 public:
  explicit Noise(uint32_t seed = 1) : state_(seed ? seed : 0x9e3779b9u) {}
  float Uniform() { return static_cast<float>(NextU32() >> 8) * (1.0f / 16777216.0f); }  // [0,1)
  float Next() { return Uniform() * 2.0f - 1.0f; }                                      // [-1,1)
  uint32_t NextU32() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }

 private:
  uint32_t state_;
};

enum class Wave { Sine, Triangle, Square, Saw, Noise };

struct Osc {
  Wave wave = Wave::Sine;
  double hz = 440;     // pitch at the start
  double endHz = 0;    // pitch at the end, reached by an even glide in pitch; 0: steady
  float gain = 1;
  float duty = 0.5f;   // square only
  uint32_t seed = 1;   // noise only
};

// `seconds` of the raw oscillator.
Samples Tone(const Osc& osc, double seconds);
// Adds the oscillator over the whole buffer (layering partials without another buffer).
void AddTone(Samples& out, const Osc& osc);

struct Adsr {
  float attack = 0.01f;
  float decay = 0.1f;
  float sustain = 0.7f;  // level
  float release = 0.1f;  // ends at the end of the buffer
};
void ApplyAdsr(Samples& s, const Adsr& env);
// A struck sound: linear rise over `attack`, then halving every `halfLife` seconds; the last
// few milliseconds fade to zero so a cut tail never clicks.
void ApplyPluck(Samples& s, float attack, float halfLife);
void FadeIn(Samples& s, double seconds);
void FadeOut(Samples& s, double seconds);

// One-pole filters (6 dB per octave): soft, cheap, never unstable.
void LowPass(Samples& s, double cutoffHz);
// Cutoff gliding evenly in pitch from one frequency to the other: the shape of a whoosh.
void LowPassSweep(Samples& s, double fromHz, double toHz);
void HighPass(Samples& s, double cutoffHz);
// LowPass for a loop buffer: the filter starts from the state the loop's end leaves behind,
// so the seam stays as smooth as the rest.
void LowPassLooped(Samples& s, double cutoffHz);

void Gain(Samples& s, float gain);
// Adds src into dst starting at `atSeconds`; dst grows to fit.
void MixInto(Samples& dst, const Samples& src, double atSeconds, float gain = 1);
// Adds src into a loop buffer starting at frame `at`; what runs past the end wraps to the
// start, so the loop stays seamless.
void MixWrapped(Samples& dst, const Samples& src, size_t at, float gain = 1);

float Peak(const Samples& s);
// Scales to the given peak; silence stays silent.
void Normalize(Samples& s, float peak);

AudioClip MakeClip(std::string name, Samples samples);

}  // namespace engine::synth
