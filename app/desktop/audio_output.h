#pragma once
// The SDL audio device feeding the engine's mixer. Without a usable device the game plays on
// the engine's silent null devices.
#include <SDL.h>

#include <memory>

namespace engine {
class Mixer;
}

namespace Tillwright::Desktop {

class AudioOutput {
 public:
  AudioOutput() = default;
  ~AudioOutput() { Close(); }
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Opens the default output and makes its mixer the engine's audio device. False (and a
  // warning in the log) when there is none.
  bool Open();
  // Stops the callback first, then hands the engine back its null devices.
  void Close();
  // While the game is paused the device is silent.
  void SetPaused(bool paused);

 private:
  static void Callback(void* user, Uint8* stream, int length);
  SDL_AudioDeviceID device_ = 0;
  int channels_ = 2;
  std::shared_ptr<engine::Mixer> mixer_;
};

}  // namespace Tillwright::Desktop
