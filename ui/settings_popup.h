#pragma once
// Music and sound switches, the language, the text size and reduced motion, and the maker's legal
// and support pages.
#include <optional>
#include <string>

#include "engine/content_error.h"
#include "engine/event.h"
#include "engine/routine.h"
#include "presentation/player_settings.h"
#include "ui/base_popup.h"

namespace engine {
class Text;
class Toggle;
}

namespace Core {

// Where the four link buttons lead (content/settings/links.json).
struct SettingsLinks {
  std::string Imprint = "https://tillwright.example/";
  std::string Privacy = "https://tillwright.example/privacy.html";
  std::string Terms = "https://tillwright.example/agb.html";
  std::string Support = "mailto:support@tillwright.example";

  // From the site's root address, its two page paths and the support mail address.
  static SettingsLinks FromSite(const std::string& site, const std::string& privacyPage,
                                const std::string& termsPage, const std::string& supportMail);
  // Reads the links file; a missing or broken file is logged and the defaults stay, and `fault`
  // (when given) learns where the file is broken.
  static SettingsLinks Load(const std::string& path, std::optional<engine::ContentError>* fault = nullptr);
};

class SettingsPopup : public Tillwright::Manager::Popup::BasePopup {
 public:
  // Configured.
  engine::Ref<engine::Toggle> MusicToggle;
  engine::Ref<engine::Toggle> SoundToggle;
  engine::Ref<engine::Text> LanguageName;  // the language in use, in its own words
  engine::Ref<engine::Toggle> MotionToggle;  // reduced motion
  engine::Ref<engine::Text> TextSizeName;    // the text size in use
  SettingsLinks Links;

  // The toggles show the sound manager's switches, then follow the player's taps (set up when
  // the popup opens, or when it starts if it was made without opening).
  void Start() override { WireToggles(); }
  void Open(std::shared_ptr<Tillwright::Manager::Popup::IPopupData> popupData) override;
  void Close() override { BasePopup::Close(); }

  // The next language of the game's list: the texts change as soon as its tables are in, and
  // the choice is kept for the next start.
  void OnClickLanguage();
  // The next text size (normal, large, larger, then normal again): every text is drawn at it at
  // once, and the choice is kept for the next start.
  void OnClickTextSize();
  void OnClickImprint();
  void OnClickDataPrivacy();
  void OnClickAGB();
  void OnClickSupport();

 private:
  void WireToggles();
  void ShowTextSize(Tillwright::Core::TextSize size);
  // Opens the page or mail; without a program for it, a notice with the address.
  void OpenLink(const std::string& url);
  engine::Routine RelabelWhenLoaded(std::string language);
  bool wired_ = false;
  engine::SubscriptionBag subscriptions_;
};

}  // namespace Core
