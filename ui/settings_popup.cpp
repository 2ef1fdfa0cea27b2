#include "ui/settings_popup.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/ui/toggle.h"
#include "presentation/sound_manager.h"

namespace Core {

using Tillwright::Core::SoundManager;

SettingsLinks SettingsLinks::FromSite(const std::string& site, const std::string& privacyPage,
                                      const std::string& termsPage, const std::string& supportMail) {
  SettingsLinks l;
  std::string root = site;
  if (!root.empty() && root.back() != '/') root += '/';
  auto page = [&root](std::string p) {
    while (!p.empty() && p.front() == '/') p.erase(p.begin());
    return root + p;
  };
  l.Imprint = root;
  l.Privacy = page(privacyPage);
  l.Terms = page(termsPage);
  l.Support = supportMail.rfind("mailto:", 0) == 0 ? supportMail : "mailto:" + supportMail;
  return l;
}

SettingsLinks SettingsLinks::Load(const std::string& path) {
  SettingsLinks defaults;
  std::ifstream in(path);
  if (!in) {
    engine::Log::Warning("No links file at " + path + ": the settings links use their defaults");
    return defaults;
  }
  try {
    auto j = nlohmann::json::parse(in);
    return FromSite(j.at("site").get<std::string>(), j.value("privacyPage", std::string("privacy.html")),
                    j.value("termsPage", std::string("agb.html")), j.at("supportMail").get<std::string>());
  } catch (const std::exception& e) {
    engine::Log::Error(path + ": " + e.what() + "; the settings links use their defaults");
    return defaults;
  }
}

void SettingsPopup::WireToggles() {
  if (wired_) return;
  auto* music = MusicToggle.Get();
  auto* sound = SoundToggle.Get();
  if (!music || !sound) return;
  wired_ = true;
  if (auto* sm = SoundManager::Instance()) {
    music->SetIsOnWithoutNotify(sm->MusicOn);
    sound->SetIsOnWithoutNotify(sm->SoundsOn);
  }
  subscriptions_ += music->onValueChanged.Subscribe([](bool isOn) {
    if (auto* sm = SoundManager::Instance()) sm->ToggleMusic(isOn);
  });
  subscriptions_ += sound->onValueChanged.Subscribe([](bool isOn) {
    if (auto* sm = SoundManager::Instance()) sm->ToggleSound(isOn);
  });
}

void SettingsPopup::Open(std::shared_ptr<Tillwright::Manager::Popup::IPopupData> popupData) {
  BasePopup::Open(std::move(popupData));
  WireToggles();
}

void SettingsPopup::OnClickImprint() { engine::Platform::OpenUrl(Links.Imprint); }
void SettingsPopup::OnClickDataPrivacy() { engine::Platform::OpenUrl(Links.Privacy); }
void SettingsPopup::OnClickAGB() { engine::Platform::OpenUrl(Links.Terms); }
void SettingsPopup::OnClickSupport() { engine::Platform::OpenUrl(Links.Support); }

}  // namespace Core
