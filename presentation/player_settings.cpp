#include "presentation/player_settings.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/storage.h"

namespace Tillwright::Core {

PlayerSettings PlayerSettings::Read(const engine::Storage& storage) {
  PlayerSettings s;
  if (!storage.Exists(FileName)) return s;
  std::string error;
  auto bytes = storage.ReadAll(FileName, &error);
  if (!bytes) {
    engine::Log::Warning(std::string("The settings file cannot be read (") + error + "); using the defaults");
    return s;
  }
  auto j = nlohmann::json::parse(*bytes, nullptr, false);
  if (!j.is_object()) {
    engine::Log::Warning("The settings file is not a JSON object; using the defaults");
    return s;
  }
  if (auto it = j.find("musicOn"); it != j.end() && it->is_boolean()) s.MusicOn = it->get<bool>();
  if (auto it = j.find("soundsOn"); it != j.end() && it->is_boolean()) s.SoundsOn = it->get<bool>();
  if (auto it = j.find("language"); it != j.end() && it->is_string()) s.Language = it->get<std::string>();
  return s;
}

bool PlayerSettings::Write(const engine::Storage& storage) const {
  nlohmann::json j = {{"musicOn", MusicOn}, {"soundsOn", SoundsOn}, {"language", Language}};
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
  Change([&code](PlayerSettings& s) { s.Language = code; });
}

}  // namespace Tillwright::Core
