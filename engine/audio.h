#pragma once
// Audio: clips, the device interface, the software mixer, the null device and AudioSource.
//
// Front-end contract (the desktop front end is the only code that talks to SDL):
//   auto mixer = std::make_shared<engine::Mixer>(obtained.freq);
//   engine::AudioDevice::SetCurrent(mixer);              // once, before the game boots
//   SDL audio callback (its own thread):  mixer->Mix(out, frames, channels)   (AUDIO_F32)
//                                    or   mixer->MixInt16(out, frames, channels) (AUDIO_S16)
//   On shutdown: close the SDL device first (no callback runs any more), then
//   SetCurrent(nullptr) and drop the mixer.
// Mix and MixInt16 lock a mutex shared with the game thread, never allocate and never free
// a clip, so they are safe to call from the callback. Everything else runs on the game thread.
//
// Without a device set, every Runtime gets its own NullAudioDevice, which plays nothing,
// keeps voices on the frame clock and records what was played (tests, headless runs).
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/object.h"

namespace engine {

constexpr int kAudioSampleRate = 44100;

// Mono float PCM in [-1, 1].
struct AudioClip {
  std::string name;
  std::vector<float> samples;
  int sampleRate = kAudioSampleRate;
  // The length in samples of a clip that was never rendered (the null device only needs it).
  size_t silentFrames = 0;

  size_t FrameCount() const { return samples.empty() ? silentFrames : samples.size(); }
  double Length() const {
    return sampleRate > 0 ? static_cast<double>(FrameCount()) / sampleRate : 0.0;
  }
};
using AudioClipPtr = std::shared_ptr<const AudioClip>;

// 0 is never a voice: Play answers it when nothing could be played.
using VoiceId = uint32_t;
constexpr VoiceId kNoVoice = 0;

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;

  // Starts the clip from its beginning; kNoVoice for an empty clip or when no voice is free.
  virtual VoiceId Play(AudioClipPtr clip, float volume, bool loop) = 0;
  // Fades the voice out over fadeSeconds (a few milliseconds when 0, so a stop never clicks)
  // and frees it. The voice counts as stopped at once.
  virtual void Stop(VoiceId voice, float fadeSeconds = 0) = 0;
  // Ramps the voice's volume linearly to `volume` over rampSeconds (at once when 0).
  virtual void SetVoiceVolume(VoiceId voice, float volume, float rampSeconds = 0) = 0;
  virtual void StopAll() = 0;
  // True until the voice is stopped or a non-looping clip has played to its end.
  virtual bool IsPlaying(VoiceId voice) const = 0;

  // The device game code plays on: the one set with SetCurrent, else the current Runtime's
  // own NullAudioDevice (a process-wide one when no Runtime is running).
  static AudioDevice& Current();
  static std::shared_ptr<AudioDevice> CurrentShared();
  // Sets the device for every Runtime from now on; nullptr goes back to the null devices.
  static void SetCurrent(std::shared_ptr<AudioDevice> device);
};

// Sums the active voices into the output buffer. Clips of another sample rate are resampled
// linearly; mono clips go to every channel.
class Mixer : public AudioDevice {
 public:
  static constexpr int kMaxVoices = 32;

  explicit Mixer(int sampleRate = kAudioSampleRate);

  VoiceId Play(AudioClipPtr clip, float volume, bool loop) override;
  void Stop(VoiceId voice, float fadeSeconds = 0) override;
  void SetVoiceVolume(VoiceId voice, float volume, float rampSeconds = 0) override;
  void StopAll() override;
  bool IsPlaying(VoiceId voice) const override;

  // Interleaved output, overwritten (not added to), clipped to [-1, 1].
  void Mix(float* out, int frames, int channels);
  void MixInt16(int16_t* out, int frames, int channels);

  void SetMasterVolume(float volume);
  int SampleRate() const { return sampleRate_; }
  // Voices still producing sound, including ones fading out after Stop.
  int ActiveVoices() const;

 private:
  struct Voice {
    VoiceId id = kNoVoice;
    bool active = false;
    bool loop = false;
    bool stopping = false;  // fading to silence, then freed
    AudioClipPtr clip;      // kept after the voice ends: the audio thread never frees a clip
    double position = 0;    // in clip samples
    double step = 1;        // clip samples per output frame
    float volume = 1;
    float target = 1;
    float rampStep = 0;     // volume change per output frame
    uint64_t started = 0;   // play order, for stealing the oldest voice
  };
  Voice* Find(VoiceId voice);
  const Voice* Find(VoiceId voice) const;
  void Ramp(Voice& v, float target, float seconds);
  void MixLocked(float* out, int frames, int channels);

  const int sampleRate_;
  mutable std::mutex mutex_;
  std::array<Voice, kMaxVoices> voices_{};
  VoiceId nextId_ = 1;
  uint64_t playCount_ = 0;
  float master_ = 1;
  std::array<float, 4096> scratch_{};  // MixInt16 mixes through it in chunks
};

// Plays nothing. Voices advance with Advance (the current Runtime's own null device is
// advanced every frame), so non-looping sounds end on time; every Play is recorded.
class NullAudioDevice : public AudioDevice {
 public:
  struct Played {
    std::string name;
    float volume = 0;
    bool loop = false;
    VoiceId voice = kNoVoice;
  };

  VoiceId Play(AudioClipPtr clip, float volume, bool loop) override;
  void Stop(VoiceId voice, float fadeSeconds = 0) override;
  void SetVoiceVolume(VoiceId voice, float volume, float rampSeconds = 0) override;
  void StopAll() override;
  bool IsPlaying(VoiceId voice) const override;

  void Advance(double seconds);
  // The most recent plays, oldest first (the last few thousand).
  const std::vector<Played>& played() const { return played_; }
  void ClearPlayed() { played_.clear(); }
  int PlayingCount() const { return static_cast<int>(voices_.size()); }
  // The volume a playing voice was last set to; 0 for no such voice.
  float VoiceVolume(VoiceId voice) const;

  // The current device if it is a null device, else null.
  static NullAudioDevice* Current();

 private:
  struct Voice {
    VoiceId id;
    AudioClipPtr clip;
    bool loop;
    float volume;
    double position;  // seconds
  };
  std::vector<Voice> voices_;
  std::vector<Played> played_;
  VoiceId nextId_ = 1;
};

// Plays one clip on the current device. Stops when disabled or destroyed.
class AudioSource : public Component {
 public:
  AudioClipPtr clip;
  float volume = 1;
  bool loop = false;

  // From the clip's start; a voice still playing is stopped first. fadeInSeconds ramps up
  // from silence. Does nothing without a clip or while disabled.
  void Play(float fadeInSeconds = 0);
  void Stop(float fadeOutSeconds = 0);
  bool isPlaying() const;
  // Also changes the playing voice, over rampSeconds.
  void SetVolume(float value, float rampSeconds = 0);
  VoiceId voice() const { return voice_; }

  void OnDisable() override { Stop(); }
  void OnDestroy() override { Stop(); }

 private:
  std::weak_ptr<AudioDevice> device_;
  VoiceId voice_ = kNoVoice;
};

}  // namespace engine
