#include "presentation/sound_bank.h"

#include <chrono>
#include <future>
#include <iterator>
#include <mutex>

#include <cmath>
#include <string>

#include "engine/synth.h"

namespace Tillwright::Core {
namespace {

using namespace engine::synth;

Samples Silence(double seconds) { return Samples(Frames(seconds), 0.0f); }

Samples Normalized(Samples s, float peak = 1) {
  Normalize(s, peak);
  return s;
}

// ---- building blocks ------------------------------------------------------------------------

// A struck chime: harmonic partials, the higher ones dying sooner, so it rings bright then warm.
Samples Bell(double hz, double seconds, float halfLife) {
  Samples out = Silence(seconds);
  const double partials[][2] = {{1.0, 1.0}, {2.0, 0.45}, {3.0, 0.2}};
  for (auto& [ratio, gain] : partials) {
    if (hz * ratio > 16000) break;
    Samples p = Tone({Wave::Sine, hz * ratio, 0, static_cast<float>(gain)}, seconds);
    ApplyPluck(p, 0.002f, halfLife / static_cast<float>(std::pow(ratio, 0.7)));
    MixInto(out, p, 0);
  }
  return out;
}

// A short sine blip gliding in pitch: the soft pop of buttons and bubbles.
Samples Pop(double fromHz, double toHz, double seconds, float halfLife) {
  Samples s = Tone({Wave::Sine, fromHz, toHz}, seconds);
  ApplyPluck(s, 0.002f, halfLife);
  return s;
}

// Noise swept through a low-pass that opens or closes, swelling and fading.
Samples Whoosh(double seconds, double fromHz, double toHz, uint32_t seed) {
  Samples s = Tone({Wave::Noise, 0, 0, 1, 0.5f, seed}, seconds);
  LowPassSweep(s, fromHz, toHz);
  HighPass(s, 150);
  ApplyAdsr(s, {static_cast<float>(seconds * 0.45), 0, 1, static_cast<float>(seconds * 0.55)});
  return Normalized(std::move(s));
}

// A dull knock: a falling low sine with a puff of dark noise.
Samples Thud(double fromHz, double toHz, double seconds, float halfLife, uint32_t seed) {
  Samples body = Tone({Wave::Sine, fromHz, toHz}, seconds);
  ApplyPluck(body, 0.003f, halfLife);
  Samples puff = Tone({Wave::Noise, 0, 0, 1, 0.5f, seed}, std::min(seconds, 0.12));
  LowPass(puff, 500);
  ApplyPluck(puff, 0.001f, 0.02f);
  MixInto(body, Normalized(std::move(puff)), 0, 0.3f);
  return Normalized(std::move(body));
}

// A noise burst: the bang of a firework or the rustle of a lid.
Samples Burst(double seconds, double cutoffHz, float halfLife, uint32_t seed) {
  Samples s = Tone({Wave::Noise, 0, 0, 1, 0.5f, seed}, seconds);
  LowPass(s, cutoffHz);
  ApplyPluck(s, 0.002f, halfLife);
  return Normalized(std::move(s));
}

// Many tiny bright clicks scattered over time, thinning out: the sparkle after a firework.
Samples Crackle(double seconds, int clicks, double start, double brightHz, uint32_t seed) {
  Samples out = Silence(seconds);
  Noise rng(seed);
  for (int k = 0; k < clicks; ++k) {
    const double u = rng.Uniform();
    const double t = start + (seconds - start - 0.03) * u * u;  // denser early
    Samples click = Tone({Wave::Noise, 0, 0, 1, 0.5f, rng.NextU32()}, 0.004 + 0.008 * rng.Uniform());
    HighPass(click, brightHz);
    ApplyPluck(click, 0.0005f, 0.0015f + 0.002f * rng.Uniform());
    const float fade = static_cast<float>(1.0 - 0.7 * (t - start) / (seconds - start));
    MixInto(out, click, t, (0.35f + 0.65f * rng.Uniform()) * fade);
  }
  out.resize(Frames(seconds));
  LowPass(out, 9000);  // crisp, not harsh
  FadeOut(out, 0.05);
  return Normalized(std::move(out));
}

// A bright little coin: two quick notes, the second one ringing.
Samples Coin(double firstHz, double secondHz) {
  auto note = [](double hz, double seconds, float halfLife) {
    Samples s = Tone({Wave::Triangle, hz}, seconds);
    AddTone(s, {Wave::Square, hz, 0, 0.12f});
    AddTone(s, {Wave::Sine, hz * 2, 0, 0.2f});
    ApplyPluck(s, 0.002f, halfLife);
    return s;
  };
  Samples out = note(firstHz, 0.08, 0.04f);
  MixInto(out, note(secondHz, 0.32, 0.07f), 0.065);
  LowPass(out, 7000);
  return out;
}

// ---- the sounds -----------------------------------------------------------------------------

Samples MakeSound(SoundTag tag) {
  Samples out;
  switch (tag) {
    case SoundTag::PopUp_MoveIn:
      out = Whoosh(0.24, 300, 5000, 11);
      Gain(out, 0.45f);
      MixInto(out, Normalized(Pop(520, 900, 0.16, 0.035f)), 0.09, 0.8f);
      Normalize(out, 0.6f);
      break;
    case SoundTag::PopUp_MoveOut:
      out = Whoosh(0.22, 5000, 300, 12);
      Gain(out, 0.45f);
      MixInto(out, Normalized(Pop(820, 480, 0.14, 0.03f)), 0.0, 0.8f);
      Normalize(out, 0.55f);
      break;
    case SoundTag::Field_Harvest: {
      Samples snip = Tone({Wave::Noise, 0, 0, 1, 0.5f, 21}, 0.03);
      HighPass(snip, 2500);
      ApplyPluck(snip, 0.001f, 0.006f);
      out = Normalized(std::move(snip), 0.5f);
      MixInto(out, Normalized(Bell(NoteHz(79), 0.35, 0.07f)), 0.02, 0.8f);
      MixInto(out, Normalized(Bell(NoteHz(84), 0.45, 0.09f)), 0.09, 0.9f);
      Normalize(out, 0.65f);
      break;
    }
    case SoundTag::Fireworks_1:
      out = Thud(120, 45, 0.7, 0.12f, 31);
      MixInto(out, Burst(0.4, 900, 0.06f, 32), 0, 0.6f);
      MixInto(out, Crackle(1.2, 60, 0.1, 1500, 33), 0.1, 0.5f);
      Normalize(out, 0.8f);
      break;
    case SoundTag::Fireworks_2: {
      Samples whistle = Tone({Wave::Sine, 900, 2400}, 0.5);
      ApplyAdsr(whistle, {0.05f, 0.1f, 0.8f, 0.15f});
      out = Normalized(std::move(whistle), 0.25f);
      MixInto(out, Thud(110, 40, 0.6, 0.1f, 41), 0.5);
      MixInto(out, Burst(0.35, 1100, 0.05f, 42), 0.5, 0.6f);
      MixInto(out, Crackle(1.1, 55, 0.05, 1800, 43), 0.55, 0.5f);
      Normalize(out, 0.8f);
      break;
    }
    case SoundTag::Fireworks_3:
      out = Thud(160, 60, 0.45, 0.07f, 51);
      Gain(out, 0.7f);
      MixInto(out, Thud(140, 55, 0.45, 0.07f, 52), 0.22, 0.6f);
      MixInto(out, Crackle(1.4, 90, 0.08, 2500, 53), 0.05, 0.55f);
      Normalize(out, 0.75f);
      break;
    case SoundTag::Field_LevelWon: {
      out = Silence(1.7);
      for (int midi : {60, 64, 67}) {  // a soft C major bed under the chimes
        Samples pad = Tone({Wave::Sine, NoteHz(midi), 0, 0.15f}, 1.6);
        ApplyAdsr(pad, {0.08f, 0.3f, 0.6f, 0.7f});
        MixInto(out, pad, 0);
      }
      const int notes[] = {72, 76, 79, 84, 88};
      const double at[] = {0.0, 0.09, 0.18, 0.27, 0.40};
      const float gain[] = {0.6f, 0.6f, 0.65f, 0.7f, 0.8f};
      for (int i = 0; i < 5; ++i)
        MixInto(out, Normalized(Bell(NoteHz(notes[i]), 1.1, 0.22f)), at[i], gain[i]);
      Normalize(out, 0.75f);
      break;
    }
    case SoundTag::Field_MergeWorker:
      out = Thud(220, 90, 0.3, 0.05f, 71);
      Gain(out, 0.7f);
      MixInto(out, Whoosh(0.18, 600, 6000, 72), 0, 0.25f);
      MixInto(out, Normalized(Bell(NoteHz(88), 0.6, 0.12f)), 0.05, 0.55f);
      MixInto(out, Normalized(Bell(NoteHz(93), 0.6, 0.12f)), 0.11, 0.6f);
      Normalize(out, 0.7f);
      break;
    case SoundTag::Currency_Pop_1:
      out = Normalized(Coin(NoteHz(83), NoteHz(88)), 0.5f);
      break;
    case SoundTag::Currency_Pop_2:
      out = Normalized(Coin(NoteHz(84), NoteHz(91)), 0.5f);
      break;
    case SoundTag::Currency_Pop_3:
      out = Normalized(Coin(NoteHz(81), NoteHz(86)), 0.5f);
      break;
    case SoundTag::Field_ChestUnlock: {
      Samples click = Tone({Wave::Noise, 0, 0, 1, 0.5f, 111}, 0.015);
      HighPass(click, 1500);
      ApplyPluck(click, 0.0005f, 0.003f);
      out = Normalized(click, 0.6f);
      LowPass(click, 3000);
      MixInto(out, Normalized(std::move(click)), 0.05, 0.5f);
      const int notes[] = {79, 83, 86, 91};
      for (int i = 0; i < 4; ++i)
        MixInto(out, Normalized(Bell(NoteHz(notes[i]), 0.9, 0.18f)), 0.1 + 0.07 * i, 0.6f);
      Normalize(out, 0.7f);
      break;
    }
    case SoundTag::Field_DragWorker:
      out = Pop(760, 520, 0.06, 0.012f);
      LowPass(out, 4000);
      Normalize(out, 0.35f);
      break;
    case SoundTag::Field_OpenBox: {
      Samples lid = Tone({Wave::Noise, 0, 0, 1, 0.5f, 131}, 0.12);
      LowPassSweep(lid, 1500, 400);
      ApplyPluck(lid, 0.002f, 0.03f);
      out = Normalized(std::move(lid), 0.5f);
      MixInto(out, Normalized(Pop(240, 720, 0.16, 0.04f)), 0, 0.8f);
      MixInto(out, Normalized(Bell(NoteHz(88), 0.5, 0.1f)), 0.07, 0.5f);
      Normalize(out, 0.7f);
      break;
    }
    case SoundTag::Field_PlaceBox:
      out = Thud(150, 60, 0.3, 0.045f, 141);
      Normalize(out, 0.75f);
      break;
    case SoundTag::UIClick: {
      out = Normalized(Pop(1150, 760, 0.07, 0.014f));
      Samples tick = Tone({Wave::Triangle, 2300}, 0.03);
      ApplyPluck(tick, 0.0005f, 0.004f);
      MixInto(out, tick, 0, 0.15f);
      LowPass(out, 7000);
      Normalize(out, 0.45f);
      break;
    }
    case SoundTag::UIRefuse: {
      // Two soft low knocks, the second lower: "uh-uh".
      out = Normalized(Pop(330, 260, 0.09, 0.02f));
      MixInto(out, Normalized(Pop(250, 190, 0.11, 0.025f)), 0.11, 0.9f);
      LowPass(out, 2500);
      Normalize(out, 0.45f);
      break;
    }
  }
  return out;
}

// ---- the music loop -------------------------------------------------------------------------

// 16 bars at 80 beats a minute (48 s): C, Am, F, G for two bars each, twice, under a
// pentatonic melody. Every part is laid into the loop buffer with wrap-around, so tails at the
// end ring on into the start and the loop has no seam.
// A beat of 33076 frames (80 a minute, near enough) divides by the tape speeds below.
constexpr size_t kBeatFrames = 33076;
constexpr double kBeatSeconds = static_cast<double>(kBeatFrames) / engine::kAudioSampleRate;
constexpr int kBeats = 64;

struct Note {
  double beat;
  int midi;
  double beats;
};

// G4 A4 C5 D5 E5 G5 A5 C6: the C major pentatonic.
constexpr Note kMelody[] = {
    // first half
    {0, 76, 1}, {1, 79, 1}, {2, 81, 1.5}, {3.5, 79, 0.5},
    {4, 76, 2}, {6.5, 74, 0.5}, {7, 72, 1},
    {8, 72, 1}, {9, 76, 0.5}, {9.5, 74, 0.5}, {10, 72, 1}, {11, 69, 1},
    {12, 76, 3},
    {16, 81, 1}, {17, 79, 1}, {18, 76, 1}, {19, 74, 1},
    {20, 72, 2}, {22, 74, 1}, {23, 76, 1},
    {24, 74, 1}, {25, 79, 1.5}, {26.5, 76, 0.5}, {27, 74, 1},
    {28, 74, 3},
    // second half, a little higher
    {32, 84, 1}, {33, 81, 0.5}, {33.5, 79, 0.5}, {34, 76, 1}, {35, 79, 1},
    {36, 81, 2}, {38, 79, 1}, {39, 76, 1},
    {40, 72, 1.5}, {41.5, 74, 0.5}, {42, 76, 1}, {43, 79, 1},
    {44, 76, 2}, {46, 74, 2},
    {48, 72, 1}, {49, 76, 1}, {50, 81, 1}, {51, 79, 1},
    {52, 76, 2}, {54.5, 74, 0.5}, {55, 72, 1},
    {56, 74, 1}, {57, 72, 0.5}, {57.5, 69, 0.5}, {58, 67, 1}, {59, 74, 1},
    {60, 79, 2}, {62, 74, 1},
};

// Pad voicings and the bass root of each chord.
constexpr int kChords[4][4] = {{48, 55, 62, 64}, {45, 52, 60, 67}, {41, 48, 57, 64}, {43, 50, 59, 62}};

// Adds a loop rendered at 1/factor of the sample rate, stretched to the loop's length with
// linear steps (its last sample leads back into its first).
void MixStretched(Samples& dst, const Samples& slow, size_t factor, float gain) {
  const size_t n = slow.size();
  if (n == 0 || dst.size() != n * factor) return;
  float* d = dst.data();
  const float* q = slow.data();
  const float perStep = 1.0f / static_cast<float>(factor);
  for (size_t j = 0; j < n; ++j) {
    const float a = q[j];
    const float slope = (q[j + 1 < n ? j + 1 : 0] - a) * perStep;
    for (size_t k = 0; k < factor; ++k) *d++ += gain * (a + slope * static_cast<float>(k));
  }
}

// Parts with no high notes are rendered at a lower rate and stretched, like a tape recorded
// fast and played slow: a part at speed s takes every frequency times s and every time
// divided by s. Keeps the loop quick to build even in unoptimised builds.
struct Tape {
  double speed;
  double Hz(double hz) const { return hz * speed; }
  float Sec(double seconds) const { return static_cast<float>(seconds / speed); }
};

Samples MakeMusic() {
  const size_t beat = kBeatFrames;
  const size_t length = beat * kBeats;

  // Pads and bass: nothing above 800 Hz, made at a quarter of the rate.
  const Tape low{4};
  const size_t lowBeat = beat / 4;
  Samples pads(lowBeat * 32, 0.0f);  // one pass through the four chords, laid in twice
  for (int c = 0; c < 4; ++c) {
    Samples chord = Silence(low.Sec(7.6));  // two bars and a long release over the next chord
    for (int midi : kChords[c]) {
      const double hz = NoteHz(midi);
      AddTone(chord, {Wave::Sine, low.Hz(hz), 0, 0.25f});
      AddTone(chord, {Wave::Sine, low.Hz(hz * 1.004), 0, 0.12f});  // slow beating: a warm chorus
    }
    ApplyAdsr(chord, {low.Sec(1.4), low.Sec(1.2), 0.75f, low.Sec(2.2)});
    MixWrapped(pads, chord, c * 8 * lowBeat);
  }
  Samples lowPart(lowBeat * kBeats, 0.0f);
  MixWrapped(lowPart, pads, 0, 0.35f);
  MixWrapped(lowPart, pads, lowBeat * 32, 0.35f);
  for (int bar = 0; bar < kBeats / 4; ++bar) {  // the root, softly plucked at each bar
    const double hz = NoteHz(kChords[(bar / 2) % 4][0]);
    Samples note = Tone({Wave::Sine, low.Hz(hz)}, low.Sec(2.2));
    AddTone(note, {Wave::Sine, low.Hz(hz * 2), 0, 0.2f});
    ApplyPluck(note, low.Sec(0.02), low.Sec(0.45));
    MixWrapped(lowPart, note, bar * 4 * lowBeat, 0.35f);
  }

  // Melody with two soft echoes, at half the rate.
  const Tape mid{2};
  const size_t midBeat = beat / 2;
  Samples melody(midBeat * kBeats, 0.0f);
  for (const Note& n : kMelody) {
    const double hz = NoteHz(n.midi);
    Samples note = Tone({Wave::Sine, mid.Hz(hz)}, mid.Sec(std::min(n.beats * kBeatSeconds + 0.6, 1.8)));
    AddTone(note, {Wave::Sine, mid.Hz(hz * 2), 0, 0.22f});
    ApplyPluck(note, mid.Sec(0.008), mid.Sec(0.15 + 0.1 * n.beats));
    const bool onBeat = std::floor(n.beat) == n.beat;
    MixWrapped(melody, note, static_cast<size_t>(std::llround(n.beat * midBeat)),
               onBeat ? 0.5f : 0.4f);
  }
  Samples midPart = melody;
  LowPassLooped(melody, mid.Hz(2500));  // the echoes sound further away
  MixWrapped(midPart, melody, static_cast<size_t>(std::llround(midBeat * 1.5)), 0.25f);
  MixWrapped(midPart, melody, midBeat * 3, 0.1f);

  Samples out(length, 0.0f);
  MixStretched(out, lowPart, 4, 1.0f);
  MixStretched(out, midPart, 2, 1.0f);
  Normalize(out, 0.55f);
  return out;
}

}  // namespace

SoundBank::SoundBank() {
  for (SoundTag tag : kAllSoundTags)
    clips_[static_cast<size_t>(tag)] =
        std::make_shared<engine::AudioClip>(MakeClip(ToString(tag), MakeSound(tag)));
  music_ = std::make_shared<engine::AudioClip>(MakeClip("Music", MakeMusic()));
}

namespace {
// The rendered lengths in samples, tag by tag, then the music: a test holds them to the
// rendered bank.
constexpr size_t kSilentFrames[] = {11025, 9702,  23814, 57330, 72765, 63945, 74970, 31311, 16979,
                                    16979, 16979, 53361, 2646,  25137, 13230, 3087,  9702};
static_assert(std::size(kSilentFrames) == kAllSoundTags.size());
constexpr size_t kSilentMusicFrames = 2116864;

std::shared_future<std::shared_ptr<const SoundBank>>& Rendering() {
  static std::shared_future<std::shared_ptr<const SoundBank>> future;
  return future;
}
std::once_flag& RenderingStarted() {
  static std::once_flag flag;
  return flag;
}
}  // namespace

SoundBank::SoundBank(SilentTag) {
  auto silent = [](const char* name, size_t frames) {
    auto clip = std::make_shared<engine::AudioClip>();
    clip->name = name;
    clip->silentFrames = frames;
    return clip;
  };
  for (SoundTag tag : kAllSoundTags)
    clips_[static_cast<size_t>(tag)] = silent(ToString(tag), kSilentFrames[static_cast<size_t>(tag)]);
  music_ = silent("Music", kSilentMusicFrames);
}

void SoundBank::RenderInBackground() {
  std::call_once(RenderingStarted(), [] {
    Rendering() = std::async(std::launch::async, [] { return std::shared_ptr<const SoundBank>(std::make_shared<SoundBank>()); }).share();
  });
}

bool SoundBank::RenderingInBackground() { return Rendering().valid(); }

std::shared_ptr<const SoundBank> SoundBank::RenderedIfReady() {
  auto& f = Rendering();
  if (!f.valid() || f.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return nullptr;
  return f.get();
}

std::shared_ptr<const SoundBank> SoundBank::Shared() {
  // Rendering in the background already: wait for that one rather than make a second.
  if (Rendering().valid()) return Rendering().get();
  static const std::shared_ptr<const SoundBank> bank = std::make_shared<SoundBank>();
  return bank;
}

std::shared_ptr<const SoundBank> SoundBank::Silent() {
  static const std::shared_ptr<const SoundBank> bank(new SoundBank(SilentTag{}));
  return bank;
}

engine::AudioClipPtr SoundBank::Clip(SoundTag tag) const {
  const auto i = static_cast<size_t>(tag);
  return i < clips_.size() ? clips_[i] : nullptr;
}

}  // namespace Tillwright::Core
