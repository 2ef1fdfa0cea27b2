/*
 * Builds the object trees of the two speed booster popups and the timer-skip popup.
 * RegisterAdPopupTemplates stores a builder under each popup's address; a builder creates the
 * widgets, adds the popup component and binds the buttons to its methods. The boosters share one
 * template function and differ in their BoosterLook and popup class. They also hand their state
 * objects to the popup, and from then on BaseAdRewardPopUp decides which of them show.
 */
#include "ads/ads_templates.h"

#include "ads/ad_reward_data.h"
#include "ads/ad_reward_placement_name.h"
#include "ads/speed_booster_popups.h"
#include "ads/watch_ad_popup.h"
#include "core/helpers.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/ui_builders.h"

namespace Tillwright::AdRewards {

namespace {

using engine::GameObject;
using engine::Scene;
using Manager::LocalizationTableNames;
using UI::Place;
namespace Style = UI::Style;

// What differs between the two boosters: the popup address, which also names the root, two
// localization keys and the address of the reward. It holds plain pointers, so the strings must
// outlive every build; the literals and constants used below do.
struct BoosterLook {
  const char* address;
  const char* titleKey;
  const char* descriptionKey;
  const char* rewardAddress;
};

// The placement both boosters show their videos under. No world panel or HUD button uses it,
// and the chest popup it shares it with cannot be open beside a booster, so a booster's reward
// is never taken by another widget.
constexpr AdRewardPlacementName kBoosterPlacement = AdRewardPlacementName::FieldOpenChestPopUp;

// Makes a notice in the same bottom slot as the watch button and the collect group, so these take
// each other's place and no two of them should show together. Returns the object rather than the
// text because the popup switches whole objects on and off.
GameObject* StateText(Scene& scene, GameObject* window, const char* name, const char* key, engine::Color color) {
  engine::Text* t = UI::MakeLocalizedText(scene, window, name, Place::Bottom({0, 230}, {760, 150}),
                                          LocalizationTableNames::General, key, Style::kFontBody, color, true);
  return t->gameObject();
}

// Popup must offer the fields of BaseAdRewardPopUp, and its Reward must accept an
// AdTimeRewardData. The caller sets the popup's targets afterwards, since nothing here needs them.
template <typename Popup>
GameObject* BuildBoosterPopup(Scene& scene, GameObject* parent, const BoosterLook& look) {
  UI::PopupFrame f = UI::BuildPopupFrame(scene, parent, look.address, look.titleKey, {920, 1180});
  auto* popup = f.root->AddComponent<Popup>();
  popup->_canvasGroup = f.root->GetComponent<engine::CanvasGroup>();
  popup->PlacementName = kBoosterPlacement;
  // Loaded before the texts are made because the seconds label below is computed from it.
  popup->Reward = LoadAdReward<AdTimeRewardData>(look.rewardAddress);

  // What the video gives: the clock and the time it skips, ticked off once watched.
  engine::Text* description =
      UI::MakeLocalizedText(scene, f.window, "Description", Place::Top({0, 170}, {780, 190}),
                            LocalizationTableNames::General, look.descriptionKey, Style::kFontBody, Style::Ink());
  description->wrapping = true;
  engine::Image* badge = UI::MakeImage(scene, f.window, "Badge", Place::Center({0, 40}, {260, 260}),
                                       Style::SunOrange(), Style::kCircle);
  // The badge is decoration, so it is taken out of hit testing and cannot catch a tap.
  badge->raycastTarget = false;
  UI::MakeIcon(scene, badge->gameObject(), "Clock", Place::Fill(50), "icon_clock");
  // Formatted once at build time and used twice, under the badge before watching and beside the
  // check mark afterwards. Replacing Reward on a built popup leaves both labels as they were.
  const std::string seconds = "+" + IdleHelper::FormatSeconds(static_cast<double>(RewardSeconds(popup->Reward)));
  GameObject* notWatched = UI::MakeRect(scene, f.window, "AdNotWatched", Place::Center({0, -150}, {500, 90}));
  UI::MakeText(scene, notWatched, "Seconds", Place::Fill(0), seconds, Style::kFontLarge, Style::Ink(), true);

  engine::Button* watch =
      UI::MakeButton(scene, f.window, "AdReady", Place::Bottom({0, 230}, {620, 150}), Style::SunOrange(), Style::kButton);
  UI::AddButtonIcon(watch, "icon_video", 80, {-220, 0});
  engine::Text* watchLabel = UI::AddButtonLocalizedLabel(watch, "button_popup_watch_video", Style::kFontLarge);
  // The caption keeps to the right of the icon, so a long one ("Video ansehen") shrinks
  // to fit there instead of running into it.
  watchLabel->rectTransform()->SetSizeDelta({-24 - 180, -24});
  // With the label stretched over the 620 wide button, its width is 620 - 204 = 416; shifted right
  // by 70 it runs from -138 to 278 around the centre. The 80 wide icon centred at -220 ends at
  // -180, so the two stay apart. Change the icon's size or place together with these numbers.
  watchLabel->rectTransform()->SetAnchoredPosition({70, 0});
  watchLabel->wrapping = false;
  // The handler keeps a plain pointer to the popup, so the button must not outlive the popup
  // component; the same goes for the collect and close buttons.
  watch->Bind([popup] { popup->WatchAdClick(); });

  GameObject* notReady = StateText(scene, f.window, "AdNotReady", "label_ad_not_ready", Style::Ink());

  // Groups the collect button, the check mark and the seconds under one object, so switching
  // AdWatched shows or hides all three.
  GameObject* watched = UI::MakeRect(scene, f.window, "AdWatched", Place::Bottom({0, 230}, {620, 150}));
  engine::Button* collect = UI::MakeButton(scene, watched, "CollectButton", Place::Fill(0), Style::Leaf(), Style::kButton);
  engine::Image* check = UI::MakeImage(scene, watched, "Check", Place::Center({-90, 135}, {80, 80}), Style::Leaf(),
                                       Style::kCircle);
  check->raycastTarget = false;
  UI::MakeIcon(scene, check->gameObject(), "Glyph", Place::Fill(14), "icon_check");
  UI::MakeText(scene, watched, "Seconds", Place::Center({40, 135}, {220, 90}), seconds, Style::kFontLarge,
               Style::LeafDark(), true);
  UI::AddButtonLocalizedLabel(collect, "button_popup_open_chest_collect", Style::kFontLarge);
  collect->Bind([popup] { popup->CollectRewardClick(); });

  GameObject* collected = StateText(scene, f.window, "Collected", "label_ad_collected", Style::LeafDark());

  engine::Button* close =
      UI::MakeButton(scene, f.window, "CloseButton", Place::Bottom({0, 60}, {420, 120}), Style::Wood(), Style::kPill);
  UI::AddButtonLocalizedLabel(close, "button_popup_close", Style::kFontBody);
  close->Bind([popup] { popup->Close(); });

  // These links must be set before the popup opens: SetShown() passes over an unset one silently,
  // and that part would then keep whatever visibility it had.
  popup->AdReady = watch->gameObject();
  popup->AdNotReady = notReady;
  popup->AdWatched = watched;
  popup->AdNotWatched = notWatched;
  popup->Collected = collected;
  // Until the popup opens, only the not-ready notice shows.
  watch->gameObject()->SetActive(false);
  watched->SetActive(false);
  collected->SetActive(false);
  return f.root;
}

// Builds the popup that ends a blocking timer. The dimming image fills the parent and is itself
// the root, so the veil appears and disappears with the window.
GameObject* BuildWatchAdPopup(Scene& scene, GameObject* parent) {
  engine::Image* veil = UI::MakeImage(scene, parent, kWatchAdPopup, Place::Fill(0), Style::Dim(), "");
  GameObject* root = veil->gameObject();
  // Added before the popup component, whose _canvasGroup is looked up on this same object a few
  // lines below.
  root->AddComponent<engine::CanvasGroup>();
  GameObject* window =
      UI::MakeImage(scene, root, "Window", Place::Center({0, 0}, {820, 760}), Style::Cream(), Style::kPanel)->gameObject();
  auto* popup = root->AddComponent<WatchAdPopup>();
  popup->_canvasGroup = root->GetComponent<engine::CanvasGroup>();

  engine::Image* badge =
      UI::MakeImage(scene, window, "Badge", Place::Top({0, 80}, {240, 240}), Style::SunOrange(), Style::kCircle);
  badge->raycastTarget = false;
  UI::MakeIcon(scene, badge->gameObject(), "Clock", Place::Fill(46), "icon_clock");

  engine::Button* skip =
      UI::MakeButton(scene, window, "RemoveTimerButton", Place::Bottom({0, 220}, {520, 150}), Style::Leaf(), Style::kButton);
  // The label starts with the sprite tag alone, which draws from the diamond sprite asset set on
  // the next line. The popup gets the label as DiamondCostText; a text written there must repeat
  // the tag to keep the picture.
  engine::Text* cost = UI::AddButtonLabel(skip, "<sprite index=0>", Style::kFontLarge);
  cost->spriteAsset = {"diamond"};
  skip->Bind([popup] { popup->RemoveTimer(); });
  popup->DiamondCostText = cost;

  engine::Button* close =
      UI::MakeButton(scene, window, "CloseButton", Place::Bottom({0, 60}, {420, 120}), Style::Wood(), Style::kPill);
  UI::AddButtonLocalizedLabel(close, "button_popup_close", Style::kFontBody);
  close->Bind([popup] { popup->OnCloseClick(); });
  return root;
}

}  // namespace

void RegisterAdPopupTemplates(Scene& scene, engine::Assets& assets, const AdRewardTargets& targets) {
  // Static because the builders run after this function may have returned; static objects are also
  // usable in the lambdas without a capture.
  static const BoosterLook field{kFieldSpeedBoosterPopUp, "title_popup_field_speed_booster",
                                 "description_popup_field_speed_booster", kFieldSpeedBoosterReward};
  static const BoosterLook farm{kFarmSpeedBoosterPopUp, "title_popup_farm_speed_booster",
                                "description_popup_farm_speed_booster", kFarmSpeedBoosterReward};
  // The lambda owns a copy of targets, so the caller's object, or the temporary made by the
  // default argument, may go away after registration.
  UI::RegisterPopupTemplate(scene, assets, kFieldSpeedBoosterPopUp, [targets](Scene& s, GameObject* parent) {
    GameObject* root = BuildBoosterPopup<FieldSpeedBoosterAdPopUp>(s, parent, field);
    root->GetComponent<FieldSpeedBoosterAdPopUp>()->targets = targets;
    return root;
  });
  UI::RegisterPopupTemplate(scene, assets, kFarmSpeedBoosterPopUp, [targets](Scene& s, GameObject* parent) {
    GameObject* root = BuildBoosterPopup<FarmSpeedBoosterAdPopUp>(s, parent, farm);
    root->GetComponent<FarmSpeedBoosterAdPopUp>()->targets = targets;
    return root;
  });
  // This builder takes no targets, so it is registered directly.
  UI::RegisterPopupTemplate(scene, assets, kWatchAdPopup, BuildWatchAdPopup);
}

}  // namespace Tillwright::AdRewards
