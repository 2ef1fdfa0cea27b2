/*
 * Drives the settings window and the addresses behind its link buttons. WireToggles first copies
 * the stored state into the switches and then subscribes to them, so later taps flow to the sound
 * manager or the player settings. Text size and language step through their choices in a circle,
 * apply the new one and store it. A language change also starts a routine that waits for the new
 * string tables before it redraws the labels. SettingsLinks is built separately, from a JSON file
 * or from its defaults.
 */
#include "ui/settings_popup.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "engine/content_report.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/string_tables.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "presentation/localization_manager.h"
#include "presentation/player_settings.h"
#include "presentation/sound_manager.h"
#include "ui/accessibility.h"
#include "ui/localized_text.h"
#include "ui/toast.h"

namespace Core {

using Tillwright::Core::SoundManager;

SettingsLinks SettingsLinks::FromSite(const std::string& site, const std::string& privacyPage,
                                      const std::string& termsPage, const std::string& supportMail) {
  SettingsLinks l;
  std::string root = site;
  // Exactly one slash joins root and page: root "host" with page "/terms.html" gives
  // "host/terms.html". An empty site stays empty, which leaves the bare page name.
  if (!root.empty() && root.back() != '/') root += '/';
  auto page = [&root](std::string p) {
    while (!p.empty() && p.front() == '/') p.erase(p.begin());
    return root + p;
  };
  l.Imprint = root;
  l.Privacy = page(privacyPage);
  l.Terms = page(termsPage);
  // The prefix is added only when it is missing, so the address may be configured either way.
  l.Support = supportMail.rfind("mailto:", 0) == 0 ? supportMail : "mailto:" + supportMail;
  return l;
}

SettingsLinks SettingsLinks::Load(const std::string& path, std::optional<engine::ContentError>* fault) {
  SettingsLinks defaults;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    engine::Log::Warning("No links file at " + path + ": the settings links use their defaults");
    if (fault) fault->emplace(path, 0, "", "cannot be read; the settings links use their defaults");
    return defaults;
  }
  std::stringstream text;
  text << in.rdbuf();
  const std::string kept = "; the settings links use their defaults";
  int line = 0;
  std::string pointer;
  try {
    engine::Json j;
    try {
      j = engine::Json::parse(text.str());
    } catch (const engine::Json::parse_error& e) {
      // The parser counts bytes from 1, so byte 1 becomes offset 0, and a reported 0 stays 0
      // instead of wrapping around. The rethrow reaches the outer handler with the line already
      // set.
      line = engine::LineAt(text.str(), e.byte > 0 ? e.byte - 1 : 0);
      throw;
    }
    // Read member by member, so that a fault names the one that is wrong.
    auto member = [&](const char* key, const char* fallback) {
      // The fallback covers only an absent key. A key that is present with a wrong type still
      // fails, and a key without a fallback makes at() throw when it is missing.
      if (fallback && j.is_object() && !j.contains(key)) return std::string(fallback);
      const engine::Json& v = j.at(key);
      // Set after at() has found the key and cleared after the conversion, so the pointer is
      // filled in only for a member of the wrong type. A missing member is reported with an empty
      // pointer and is named by the exception text alone.
      pointer = engine::JsonPointer({key});
      std::string s = v.get<std::string>();
      pointer.clear();
      return s;
    };
    std::string site = member("site", nullptr);
    std::string privacy = member("privacyPage", "privacy.html");
    std::string terms = member("termsPage", "agb.html");
    std::string mail = member("supportMail", nullptr);
    return FromSite(site, privacy, terms, mail);
  } catch (const std::exception& e) {
    std::string reason = e.what() + kept;
    engine::ContentError error(path, line, pointer, reason, path + ": " + reason);
    engine::ReportContentError(error);
    if (fault) fault->emplace(std::move(error));
    return defaults;
  }
}

void SettingsPopup::WireToggles() {
  // Both Start and Open come here, and the flag keeps the handlers from being subscribed twice. It
  // is set only once both sound switches are found, so a call that comes too early can be
  // repeated.
  if (wired_) return;
  auto* music = MusicToggle.Get();
  auto* sound = SoundToggle.Get();
  if (!music || !sound) return;
  wired_ = true;
  if (auto* sm = SoundManager::Instance()) {
    // Set without notifying, so showing the stored state does not count as a tap.
    music->SetIsOnWithoutNotify(sm->MusicOn);
    sound->SetIsOnWithoutNotify(sm->SoundsOn);
  }
  // The handler looks the sound manager up at each tap instead of keeping a pointer that could
  // outlive it.
  subscriptions_ += music->onValueChanged.Subscribe([](bool isOn) {
    if (auto* sm = SoundManager::Instance()) sm->ToggleMusic(isOn);
  });
  subscriptions_ += sound->onValueChanged.Subscribe([](bool isOn) {
    if (auto* sm = SoundManager::Instance()) sm->ToggleSound(isOn);
  });
  const Tillwright::Core::PlayerSettings settings = Tillwright::Core::PlayerSettings::Current();
  if (auto* motion = MotionToggle.Get()) {
    motion->SetIsOnWithoutNotify(settings.ReducedMotion);
    subscriptions_ += motion->onValueChanged.Subscribe([](bool isOn) {
      Tillwright::UI::ApplyReducedMotion(isOn);
      Tillwright::Core::PlayerSettings::SetReducedMotion(isOn);
    });
  }
  ShowTextSize(settings.TextSize);
}

void SettingsPopup::ShowTextSize(Tillwright::Core::TextSize size) {
  auto* label = TextSizeName.Get();
  auto* loc = Tillwright::Manager::LocalizationManager::Instance();
  if (!label || !loc) return;
  label->text = loc->GetLocalizedString(Tillwright::Manager::LocalizationTableNames::General,
                                        std::string("label_text_size_") + Tillwright::Core::TextSizeName(size));
}

void SettingsPopup::OnClickTextSize() {
  using Tillwright::Core::TextSize;
  TextSize now = Tillwright::Core::PlayerSettings::Current().TextSize;
  TextSize next = now == TextSize::Normal ? TextSize::Large : now == TextSize::Large ? TextSize::Larger : TextSize::Normal;
  if (auto* sound = SoundManager::Instance()) sound->PlaySound(Tillwright::Core::SoundTag::UIClick);
  Tillwright::UI::ApplyTextSize(*gameObject()->scene(), next);
  Tillwright::Core::PlayerSettings::SetTextSize(next);
  ShowTextSize(next);
}

void SettingsPopup::Open(std::shared_ptr<Tillwright::Manager::Popup::IPopupData> popupData) {
  BasePopup::Open(std::move(popupData));
  WireToggles();
}

void SettingsPopup::OnClickLanguage() {
  std::vector<std::string> languages = engine::StringTables::Languages();
  // With fewer than two languages there is nothing to switch to, so the tap does nothing, not even
  // play a sound.
  if (languages.size() < 2) return;
  const std::string& current = engine::StringTables::CurrentLanguage();
  auto it = std::find(languages.begin(), languages.end(), current);
  // In a list of three, index 0 leads to 1, 1 to 2, and 2 back to 0. A current language that is
  // not in the list also leads to index 0.
  std::string next = it == languages.end() || std::next(it) == languages.end() ? languages.front() : *std::next(it);
  if (auto* sound = SoundManager::Instance()) sound->PlaySound(Tillwright::Core::SoundTag::UIClick);
  // If the switch is refused, the stored choice and the labels stay as they are.
  if (!engine::StringTables::SetLanguage(next)) return;
  Tillwright::Core::PlayerSettings::SetLanguage(next);
  // Ends the wait of an earlier tap, so after several quick taps only the latest language is
  // waited for.
  StopAllRoutines();
  StartRoutine(RelabelWhenLoaded(next));
}

// The language is taken by value because the routine outlives the caller's local string. The wait
// is bounded at 600 frames, about ten seconds at 60 frames per second, after which the labels are
// redrawn with whatever is loaded.
engine::Routine SettingsPopup::RelabelWhenLoaded(std::string language) {
  using Tillwright::Manager::LocalizationManager;
  using Tillwright::Manager::LocalizationTableNames;
  // The tables load over a frame or two; the labels change once the new ones are in.
  for (int frame = 0; frame < 600; ++frame) {
    auto* loc = LocalizationManager::Instance();
    bool loaded = loc != nullptr;
    // Each of these tables must be present and report the new language. Stopping at the first one
    // would redraw some labels from tables that are still missing or old.
    for (auto name : {LocalizationTableNames::General, LocalizationTableNames::Tutorial,
                      LocalizationTableNames::BuildingNames, LocalizationTableNames::Story}) {
      auto table = loc ? loc->GetTable(name) : nullptr;
      loaded = loaded && table && table->LocaleIdentifier() == language;
    }
    if (loaded) break;
    co_await engine::NextFrame{};
  }
  for (auto* text : gameObject()->scene()->FindObjectsOfType<Tillwright::UI::LocalizedText>(true)) text->Reapply();
  // The size name is written by ShowTextSize from a key built in code, so it is refreshed here as
  // well.
  ShowTextSize(Tillwright::Core::PlayerSettings::Current().TextSize);
}

void SettingsPopup::OpenLink(const std::string& url) {
  if (engine::Platform::OpenUrl(url)) return;
  // No browser or mail program to hand it to: the player can still type the address.
  std::string shown = url.rfind("mailto:", 0) == 0 ? url.substr(7) : url;
  // Cutting the seven characters of "mailto:" leaves a plain mail address in the notice.
  Tillwright::UI::RefuseKey("refuse_link_cannot_open", nullptr, shown);
}

void SettingsPopup::OnClickImprint() { OpenLink(Links.Imprint); }
void SettingsPopup::OnClickDataPrivacy() { OpenLink(Links.Privacy); }
void SettingsPopup::OnClickAGB() { OpenLink(Links.Terms); }
void SettingsPopup::OnClickSupport() { OpenLink(Links.Support); }

}  // namespace Core
