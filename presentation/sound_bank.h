#pragma once
// The game's sounds, synthesised at start: one short clip per tag and a calm music loop.
// The same bank every time (no randomness from the game), built in a few tens of milliseconds.
#include <array>
#include <memory>

#include "engine/audio.h"
#include "presentation/sound_manager.h"

namespace Tillwright::Core {

class SoundBank {
 public:
  // Synthesises every clip.
  SoundBank();
  // One bank per process, built on first use; the clips never change, so it is shared.
  static std::shared_ptr<const SoundBank> Shared();

  engine::AudioClipPtr Clip(SoundTag tag) const;
  // Loops without a seam: its end runs straight into its start.
  engine::AudioClipPtr Music() const { return music_; }
  float MusicVolume() const { return 0.6f; }

 private:
  std::array<engine::AudioClipPtr, kAllSoundTags.size()> clips_;
  engine::AudioClipPtr music_;
};

}  // namespace Tillwright::Core
