/*
 * Plays clips as numbered voices on a current device, which is either the mixer or a null device
 * that only keeps time. An AudioSource starts a voice and remembers its id and device for later
 * calls. The mixer's game-side calls only change voice records under a mutex; the mix call takes
 * the same mutex, advances each active voice and sums it into the output. Stopping a mixer voice
 * starts a fade, and the mixing loop frees the slot when that fade ends.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/runtime.h"
#include "engine/runtime_local.h"

namespace engine {
namespace {

// Long enough that stopping mid-waveform makes no click, short enough to sound instant.
constexpr float kDeclickSeconds = 0.005f;

std::shared_ptr<AudioDevice>& SetDevice() {
  static std::shared_ptr<AudioDevice> device;
  return device;
}

// The null device of one Runtime, advanced with its frames.
struct RuntimeAudio {
  explicit RuntimeAudio(Runtime& runtime) : device(std::make_shared<NullAudioDevice>()) {
    // Dies with the runtime's hook list, so the raw this never outlives the hook.
    runtime.AddHook(FramePhase::EndOfFrame, [this](float dt) { device->Advance(dt); });
  }
  std::shared_ptr<NullAudioDevice> device;
};

RuntimeLocal<RuntimeAudio>& RuntimeDevices() {
  static RuntimeLocal<RuntimeAudio> devices;
  return devices;
}

}  // namespace

// ---- current device -------------------------------------------------------------------------

std::shared_ptr<AudioDevice> AudioDevice::CurrentShared() {
  // A device set explicitly wins over the runtime's own, and the process-wide fallback is created
  // only when neither exists.
  if (auto& set = SetDevice()) return set;
  if (Runtime::CurrentOrNull()) return RuntimeDevices().Get().device;
  static auto fallback = std::make_shared<NullAudioDevice>();
  return fallback;
}

AudioDevice& AudioDevice::Current() { return *CurrentShared(); }

void AudioDevice::SetCurrent(std::shared_ptr<AudioDevice> device) {
  SetDevice() = std::move(device);
}

// ---- Mixer ----------------------------------------------------------------------------------

Mixer::Mixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : kAudioSampleRate) {}

Mixer::Voice* Mixer::Find(VoiceId voice) {
  // Free slots that were never used carry this id. Finished ones keep their old id, hence the
  // active test below.
  if (voice == kNoVoice) return nullptr;
  for (auto& v : voices_)
    if (v.active && v.id == voice) return &v;
  return nullptr;
}

const Mixer::Voice* Mixer::Find(VoiceId voice) const {
  return const_cast<Mixer*>(this)->Find(voice);
}

// Sets a per-frame step that the mixing loop applies. Fading from 1 to 0 over 0.005 s at 44100 Hz
// spans 220.5 frames, a step of about -0.0045. Below one frame the volume jumps, and a step of 0
// means no ramp is running.
void Mixer::Ramp(Voice& v, float target, float seconds) {
  v.target = target;
  const float frames = seconds * static_cast<float>(sampleRate_);
  if (frames < 1) {
    v.volume = target;
    v.rampStep = 0;
  } else {
    v.rampStep = (target - v.volume) / frames;
  }
}

VoiceId Mixer::Play(AudioClipPtr clip, float volume, bool loop) {
  if (!clip || clip->samples.empty() || clip->sampleRate <= 0) return kNoVoice;
  AudioClipPtr previous;  // released after the lock, off the audio thread's path
  std::lock_guard lock(mutex_);
  Voice* slot = nullptr;
  for (auto& v : voices_)
    if (!v.active) {
      slot = &v;
      break;
    }
  if (!slot) {
    // Full: take the oldest one-shot; music and other loops keep playing.
    for (auto& v : voices_)
      if (!v.loop && (!slot || v.started < slot->started)) slot = &v;
    // Reached when all 32 slots hold loops: the new sound is refused.
    if (!slot) return kNoVoice;
  }
  // Moved out before the slot is reset, otherwise the reset could free the old clip while the
  // mutex is held.
  previous = std::move(slot->clip);
  *slot = Voice{};
  slot->id = nextId_++;
  // After the counter wraps round it skips 0, which is reserved for no voice.
  if (nextId_ == kNoVoice) nextId_ = 1;
  slot->active = true;
  slot->loop = loop;
  slot->clip = std::move(clip);
  // A 22050 Hz clip on a 44100 Hz mixer gets a step of 0.5, so each clip sample spans two output
  // frames.
  slot->step = static_cast<double>(slot->clip->sampleRate) / sampleRate_;
  slot->volume = slot->target = volume;
  slot->started = ++playCount_;
  return slot->id;
}

void Mixer::Stop(VoiceId voice, float fadeSeconds) {
  std::lock_guard lock(mutex_);
  if (Voice* v = Find(voice)) {
    v->stopping = true;
    Ramp(*v, 0, std::max(fadeSeconds, kDeclickSeconds));
  }
}

void Mixer::SetVoiceVolume(VoiceId voice, float volume, float rampSeconds) {
  std::lock_guard lock(mutex_);
  // A stopping voice is left alone, since a new ramp would replace its fade to silence.
  if (Voice* v = Find(voice); v && !v->stopping) Ramp(*v, volume, rampSeconds);
}

void Mixer::StopAll() {
  std::lock_guard lock(mutex_);
  for (auto& v : voices_)
    if (v.active && !v.stopping) {
      v.stopping = true;
      Ramp(v, 0, kDeclickSeconds);
    }
}

bool Mixer::IsPlaying(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  const Voice* v = Find(voice);
  // A fading voice already counts as stopped here, while ActiveVoices still includes it.
  return v && !v->stopping;
}

int Mixer::ActiveVoices() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& v : voices_) n += v.active ? 1 : 0;
  return n;
}

void Mixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_ = std::max(0.0f, volume);
}

void Mixer::Mix(float* out, int frames, int channels) {
  if (!out || frames <= 0 || channels <= 0) return;
  std::lock_guard lock(mutex_);
  MixLocked(out, frames, channels);
}

void Mixer::MixInt16(int16_t* out, int frames, int channels) {
  if (!out || frames <= 0 || channels <= 0) return;
  std::lock_guard lock(mutex_);
  // The scratch buffer holds 4096 floats, so stereo is mixed in chunks of up to 2048 frames.
  const int chunk = std::max(1, static_cast<int>(scratch_.size()) / channels);
  for (int done = 0; done < frames; done += chunk) {
    const int n = std::min(chunk, frames - done);
    MixLocked(scratch_.data(), n, channels);
    int16_t* dst = out + static_cast<size_t>(done) * channels;
    // MixLocked has clamped the samples to [-1, 1], so the scaled values stay within -32767 to
    // 32767.
    for (int i = 0; i < n * channels; ++i)
      dst[i] = static_cast<int16_t>(std::lround(scratch_[i] * 32767.0f));
  }
}

// The caller must hold the mutex.
void Mixer::MixLocked(float* out, int frames, int channels) {
  const size_t total = static_cast<size_t>(frames) * channels;
  std::fill(out, out + total, 0.0f);
  for (auto& v : voices_) {
    if (!v.active) continue;
    const float* data = v.clip->samples.data();
    const size_t count = v.clip->samples.size();
    const double length = static_cast<double>(count);
    double pos = v.position;
    float vol = v.volume;
    bool finished = false;
    for (int f = 0; f < frames; ++f) {
      if (pos >= length) {
        if (!v.loop) {
          finished = true;
          break;
        }
        // The remainder keeps the fractional overshoot, so the loop stays in time: position 100.5
        // in a 100-sample clip becomes 0.5.
        pos = std::fmod(pos, length);
      }
      const size_t i = static_cast<size_t>(pos);
      const float frac = static_cast<float>(pos - static_cast<double>(i));
      const float a = data[i];
      // The last sample blends into the first when looping, so the seam is smooth, and into
      // silence otherwise.
      const float b = i + 1 < count ? data[i + 1] : (v.loop ? data[0] : 0.0f);
      if (v.rampStep != 0) {
        vol += v.rampStep;
        // Rounding can carry the volume past its target, so it is pinned there and the ramp ends.
        if ((v.rampStep > 0 && vol >= v.target) || (v.rampStep < 0 && vol <= v.target)) {
          vol = v.target;
          v.rampStep = 0;
        }
      }
      const float s = (a + (b - a) * frac) * vol;
      float* frame = out + static_cast<size_t>(f) * channels;
      for (int c = 0; c < channels; ++c) frame[c] += s;
      pos += v.step;
      // A stopping voice whose ramp is over has reached silence and ends here, even if its clip
      // has samples left.
      if (v.stopping && v.rampStep == 0) {
        finished = true;
        break;
      }
    }
    v.position = pos;
    v.volume = vol;
    if (finished) v.active = false;  // the clip stays referenced until the slot is reused
  }
  // Clamping comes after all voices are summed and scaled, so loud voices may cancel each other
  // first.
  for (size_t i = 0; i < total; ++i) out[i] = std::clamp(out[i] * master_, -1.0f, 1.0f);
}

// ---- NullAudioDevice ------------------------------------------------------------------------

VoiceId NullAudioDevice::Play(AudioClipPtr clip, float volume, bool loop) {
  // Unlike the mixer, this accepts a clip without samples as long as it has a silent length.
  if (!clip || clip->FrameCount() == 0) return kNoVoice;
  VoiceId id = nextId_++;
  // Long headless runs play thousands of sounds: keep the recent record only.
  if (played_.size() >= 4096) played_.erase(played_.begin(), played_.begin() + 2048);
  // The name is recorded before the next line moves the clip away.
  played_.push_back({clip->name, volume, loop, id});
  voices_.push_back({id, std::move(clip), loop, volume, 0.0});
  return id;
}

void NullAudioDevice::Stop(VoiceId voice, float) {
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void NullAudioDevice::SetVoiceVolume(VoiceId voice, float volume, float) {
  for (auto& v : voices_)
    if (v.id == voice) v.volume = volume;
}

void NullAudioDevice::StopAll() { voices_.clear(); }

bool NullAudioDevice::IsPlaying(VoiceId voice) const {
  return std::any_of(voices_.begin(), voices_.end(),
                     [voice](const Voice& v) { return v.id == voice; });
}

float NullAudioDevice::VoiceVolume(VoiceId voice) const {
  for (auto& v : voices_)
    if (v.id == voice) return v.volume;
  return 0;
}

void NullAudioDevice::Advance(double seconds) {
  for (auto& v : voices_) v.position += seconds;
  // Looping voices stay until stopped; their position simply keeps growing.
  std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.clip->Length(); });
}

NullAudioDevice* NullAudioDevice::Current() {
  return dynamic_cast<NullAudioDevice*>(&AudioDevice::Current());
}

// ---- AudioSource ----------------------------------------------------------------------------

void AudioSource::Play(float fadeInSeconds) {
  // Comes before the checks, so a call that can't start anything still ends the previous voice.
  Stop();
  if (!clip || !isActiveAndEnabled()) return;
  auto device = AudioDevice::CurrentShared();
  const bool fade = fadeInSeconds > 0;
  voice_ = device->Play(clip, fade ? 0.0f : volume, loop);
  if (voice_ == kNoVoice) return;
  // Ids mean something only to the device that issued them, so later calls go to this one even if
  // the current device changes. The weak pointer doesn't keep it alive.
  device_ = device;
  if (fade) device->SetVoiceVolume(voice_, volume, fadeInSeconds);
}

void AudioSource::Stop(float fadeOutSeconds) {
  if (auto device = device_.lock(); device && voice_ != kNoVoice)
    device->Stop(voice_, fadeOutSeconds);
  // The id is forgotten at once, so a voice still fading out can no longer be reached from this
  // source.
  voice_ = kNoVoice;
  device_.reset();
}

bool AudioSource::isPlaying() const {
  auto device = device_.lock();
  return device && voice_ != kNoVoice && device->IsPlaying(voice_);
}

void AudioSource::SetVolume(float value, float rampSeconds) {
  // Stored even when nothing is playing, so the next Play uses it.
  volume = value;
  if (auto device = device_.lock(); device && voice_ != kNoVoice)
    device->SetVoiceVolume(voice_, value, rampSeconds);
}

}  // namespace engine
