/*
 * Reads and writes the player's choices as a small JSON file. Nothing is cached: Current reads the
 * file on each call, and every setter goes through Change, which reads the file, alters one value
 * and writes the whole file back. Reading starts from the defaults and replaces only what the file
 * holds in the right type. The static functions need a running game; without one Current gives the
 * defaults and the setters do nothing.
 */
#include "presentation/player_settings.h"

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/storage.h"

namespace Tillwright::Core {

// These names are what the settings file stores, so changing one makes existing files fall back to
// normal.
const char* TextSizeName(TextSize size) {
  switch (size) {
    case TextSize::Normal: return "normal";
    case TextSize::Large: return "large";
    case TextSize::Larger: return "larger";
  }
  return "normal";
}

std::optional<TextSize> TextSizeFromName(const std::string& name) {
  for (TextSize s : {TextSize::Normal, TextSize::Large, TextSize::Larger})
    if (name == TextSizeName(s)) return s;
  return std::nullopt;
}

// A factor on the normal size: a text of size 20 is drawn at 26 with Larger.
float TextScale(TextSize size) {
  switch (size) {
    case TextSize::Normal: return 1.0f;
    case TextSize::Large: return 1.15f;
    case TextSize::Larger: return 1.3f;
  }
  return 1.0f;
}

PlayerSettings PlayerSettings::Read(const engine::Storage& storage) {
  PlayerSettings s;
  // No file is the ordinary first start, so this case gives no warning.
  if (!storage.Exists(FileName)) return s;
  std::string error;
  auto bytes = storage.ReadAll(FileName, &error);
  if (!bytes) {
    engine::Log::Warning(std::string("The settings file cannot be read (") + error + "); using the defaults");
    return s;
  }
  // Parsing with exceptions off turns broken text into a discarded value, which is not an object
  // and so ends in the branch below.
  auto j = engine::Json::parse(*bytes, nullptr, false);
  if (!j.is_object()) {
    engine::Log::Warning("The settings file is not a JSON object; using the defaults");
    return s;
  }
  // Each key is checked by itself, so one bad value doesn't cost the others: {"musicOn": 1,
  // "soundsOn": false} leaves the music at its default and turns the sounds off.
  if (auto it = j.find("musicOn"); it != j.end() && it->is_boolean()) s.MusicOn = it->get<bool>();
  if (auto it = j.find("soundsOn"); it != j.end() && it->is_boolean()) s.SoundsOn = it->get<bool>();
  if (auto it = j.find("language"); it != j.end() && it->is_string()) s.Language = it->get<std::string>();
  if (auto it = j.find("textSize"); it != j.end() && it->is_string()) {
    if (auto size = TextSizeFromName(it->get<std::string>())) s.TextSize = *size;
    else engine::Log::Warning("The settings file names an unknown text size; using normal");
  }
  if (auto it = j.find("reducedMotion"); it != j.end() && it->is_boolean()) s.ReducedMotion = it->get<bool>();
  return s;
}

bool PlayerSettings::Write(const engine::Storage& storage) const {
  // Only these five keys are written, so anything else in the file is dropped at the next change.
  engine::Json j = {{"musicOn", MusicOn},
                              {"soundsOn", SoundsOn},
                              {"language", Language},
                              {"textSize", TextSizeName(TextSize)},
                              {"reducedMotion", ReducedMotion}};
  std::string error;
  if (storage.WriteAtomic(FileName, j.dump(2) + "\n", &error)) return true;
  engine::Log::Error("Could not write the settings file: " + error);
  return false;
}

PlayerSettings PlayerSettings::Current() {
  auto* rt = engine::Runtime::CurrentOrNull();
  return rt ? Read(rt->GetStorage()) : PlayerSettings{};
}

void PlayerSettings::Change(const std::function<void(PlayerSettings&)>& apply) {
  auto* rt = engine::Runtime::CurrentOrNull();
  if (!rt) return;
  PlayerSettings s = Read(rt->GetStorage());
  apply(s);
  s.Write(rt->GetStorage());
}

void PlayerSettings::SetMusic(bool on) {
  Change([on](PlayerSettings& s) { s.MusicOn = on; });
}

void PlayerSettings::SetSounds(bool on) {
  Change([on](PlayerSettings& s) { s.SoundsOn = on; });
}

void PlayerSettings::SetLanguage(const std::string& code) {
  // Capturing by reference is enough, because Change calls the function before it returns.
  Change([&code](PlayerSettings& s) { s.Language = code; });
}

// The type needs its Core:: prefix because the member TextSize hides it inside the struct.
void PlayerSettings::SetTextSize(Core::TextSize size) {
  Change([size](PlayerSettings& s) { s.TextSize = size; });
}

void PlayerSettings::SetReducedMotion(bool on) {
  Change([on](PlayerSettings& s) { s.ReducedMotion = on; });
}

}  // namespace Tillwright::Core
