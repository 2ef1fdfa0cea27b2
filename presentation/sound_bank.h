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
  // The same clips unrendered: names and lengths only, for runs nobody hears (the null
  // device ends sounds on time by their lengths).
  static std::shared_ptr<const SoundBank> Silent();
  // Starts rendering the shared bank on a thread of its own (the window, before it boots).
  static void RenderInBackground();
  // The shared bank once rendered; null while it is still being made or was never asked for.
  static std::shared_ptr<const SoundBank> RenderedIfReady();
  static bool RenderingInBackground();

  engine::AudioClipPtr Clip(SoundTag tag) const;
  // Loops without a seam: its end runs straight into its start.
  engine::AudioClipPtr Music() const { return music_; }
  float MusicVolume() const { return 0.6f; }

 private:
  struct SilentTag {};
  explicit SoundBank(SilentTag);
  std::array<engine::AudioClipPtr, kAllSoundTags.size()> clips_;
  engine::AudioClipPtr music_;
};

}  // namespace Tillwright::Core
