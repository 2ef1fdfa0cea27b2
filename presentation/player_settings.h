#pragma once
// The player's own choices that outlive a run: music, sounds, the language, the text size and
// reduced motion. Kept in a small
// file of their own in the data folder ("settings.json"), written whole or not at all, so they
// survive a start before the tutorial lets the game save.
#include <functional>
#include <optional>
#include <string>

namespace engine {
class Storage;
}

namespace Tillwright::Core {

// How large the texts are drawn.
enum class TextSize { Normal = 0, Large = 1, Larger = 2 };
// "normal", "large", "larger"; and back (nullopt for anything else).
const char* TextSizeName(TextSize size);
std::optional<TextSize> TextSizeFromName(const std::string& name);
// How much larger than normal the texts are drawn.
float TextScale(TextSize size);

struct PlayerSettings {
  static constexpr const char* FileName = "settings.json";

  bool MusicOn = true;
  bool SoundsOn = true;
  std::string Language;  // empty: the system's
  Core::TextSize TextSize = Core::TextSize::Normal;
  bool ReducedMotion = false;

  // The settings in the folder; the defaults when there is no file or it cannot be read.
  static PlayerSettings Read(const engine::Storage& storage);
  bool Write(const engine::Storage& storage) const;

  // The same on the running game's data folder.
  static PlayerSettings Current();
  // Changes one choice and writes the file at once.
  static void Change(const std::function<void(PlayerSettings&)>& apply);
  static void SetMusic(bool on);
  static void SetSounds(bool on);
  static void SetLanguage(const std::string& code);
  static void SetTextSize(Core::TextSize size);
  static void SetReducedMotion(bool on);
};

}  // namespace Tillwright::Core
