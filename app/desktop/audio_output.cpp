/*
 * Connects an SDL output device to an engine::Mixer, which fills SDL's buffer with float samples
 * whenever Callback runs on the audio thread. The callback reads channels_ and mixer_ without a
 * lock, so Open sets both while the device is still paused and Close shuts the device before
 * dropping the mixer. A zero device_ means closed.
 */
#include "app/desktop/audio_output.h"

#include <string>

#include "engine/audio.h"
#include "engine/log.h"

namespace Tillwright::Desktop {

bool AudioOutput::Open() {
  if (device_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Log::Warning(std::string("No sound: cannot start SDL audio: ") + SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = engine::kAudioSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &AudioOutput::Callback;
  want.userdata = this;
  // Only rate and channel count may differ from the request; SDL converts the sample format, so
  // Callback can rely on floats.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
  if (!device_) {
    engine::Log::Warning(std::string("No sound: cannot open an audio device: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  channels_ = have.channels > 0 ? have.channels : 2;
  mixer_ = std::make_shared<engine::Mixer>(have.freq);
  engine::AudioDevice::SetCurrent(mixer_);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioOutput::Close() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);  // no callback runs after this
  device_ = 0;
  engine::AudioDevice::SetCurrent(nullptr);
  mixer_.reset();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioOutput::SetPaused(bool paused) {
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioOutput::Callback(void* user, Uint8* stream, int length) {
  auto* self = static_cast<AudioOutput*>(user);
  // `length` is in bytes: 8192 in stereo is 8192 / (4 * 2) = 1024 frames.
  int frames = length / static_cast<int>(sizeof(float) * self->channels_);
  self->mixer_->Mix(reinterpret_cast<float*>(stream), frames, self->channels_);
}

}  // namespace Tillwright::Desktop
