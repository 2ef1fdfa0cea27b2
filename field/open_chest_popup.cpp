/*
 * Shows the suns and coins of an opened chest, pays them and lets the player multiply them with a
 * video. Open takes the amounts from the popup data and pays them at once. ApplyReward multiplies
 * the held amounts and pays only what was added, so the two reward fields hold the totals handed
 * out so far, and both the texts and the flyers read them. OnCollectClick then launches the
 * flyers, locks the popup and closes it after a delay. RegisterOpenChestPopup builds the widgets
 * and fills the references these methods rely on.
 */
#include "field/open_chest_popup.h"

#include <algorithm>
#include <limits>

#include "ads/ad_reward_data.h"
#include "core/bank_manager.h"
#include "core/helpers.h"
#include "core/save_manager.h"
#include "engine/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "field/resource_collect_spawner.h"
#include "ui/ui_builders.h"
#include "ui/ui_template.h"

namespace Core {

namespace {

// The chest is gone once opened, so its rewards are the player's from then on: paid at once and
// kept by the next save, whenever the game closes; Collect only sends the flyers.
void PayNow(const BankSpace::CurrencyAmount& amount) {
  // An empty half of the chest, or the difference of 0 that a multiplier of 1 leaves, touches
  // neither the bank nor the save.
  if (amount.Amount <= 0) return;
  if (auto* bank = BankSpace::BankManager::Instance()) bank->Add(amount);
  // Requested after the bank has the amount, so that the save can include it.
  if (auto* save = Tillwright::Save::SaveManager::Instance()) save->RequestSave();
}

void Fly(const BankSpace::CurrencyAmount& amount, engine::RectTransform* from) {
  if (amount.Amount <= 0) return;
  General::FlyFromWidget(amount, from);
}

int32_t Times(int32_t amount, int factor) {
  // Multiplied in 64 bits and then clamped, because the product may not fit the 32-bit amount:
  // 1,500,000,000 times 3 is 4,500,000,000 and becomes 2,147,483,647 instead of wrapping around.
  int64_t v = static_cast<int64_t>(amount) * factor;
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Each call pays the amounts it is given, so a chest's popup must be opened once per chest. Data
// of another type leaves the fields as they are, which on a new popup means 0 and no payment.
void OpenChestPopUp::Open(std::shared_ptr<Tillwright::Manager::Popup::IPopupData> popupData) {
  BasePopup::Open(popupData);
  AdOpen();
  if (auto data = std::dynamic_pointer_cast<OpenChestPopupData>(popupData)) {
    _sunReward = data->SunReward;
    _goldReward = data->GoldReward;
  }
  PayNow(_sunReward);
  PayNow(_goldReward);
  RefreshTexts();
}

void OpenChestPopUp::RefreshTexts() {
  // Index 0 is the single entry of the text's spriteAsset, which RegisterOpenChestPopup sets to
  // the sun for this text and to the coin for the other.
  if (auto* t = sunRewardText.Get()) t->text = "<sprite index=0>" + std::to_string(_sunReward.Amount);
  if (auto* t = goldRewardText.Get()) t->text = "<sprite index=0>" + Utils::NiceNumber(_goldReward.Amount);
}

void OpenChestPopUp::ApplyReward() {
  CollectRewardClick();
  int multiplier = Tillwright::AdRewards::RewardMultiplier(Reward);
  // The old amounts are copied before the fields are overwritten, because Open has already paid
  // them. With 20 suns and a multiplier of 3 the field becomes 60 and the bank gets the missing
  // 40. Taking the difference from the clamped total keeps the payments equal to the amount shown.
  const BankSpace::CurrencyAmount sun = _sunReward, gold = _goldReward;
  _sunReward.Amount = Times(_sunReward.Amount, multiplier);
  _goldReward.Amount = Times(_goldReward.Amount, multiplier);
  PayNow({sun.CurrencyType, _sunReward.Amount - sun.Amount});
  PayNow({gold.CurrencyType, _goldReward.Amount - gold.Amount});
  RefreshTexts();
}

void OpenChestPopUp::OnCollectClick() {
  // The popup stays open for a while after the first tap, so the flag keeps a second tap from
  // sending the flyers again and starting another close. Open does not reset it: one popup object
  // collects once.
  if (collected_) return;
  collected_ = true;
  Fly(_sunReward, sunSpawnPosition.Get());
  Fly(_goldReward, goldSpawnPosition.Get());
  // The group sits on the popup's root, so this locks the video button together with the collect
  // button and the reward can't be multiplied after the flyers have left.
  if (auto* group = _canvasGroup.Get()) group->interactable = false;
  StartRoutine(CloseLater());
}

engine::Routine OpenChestPopUp::CloseLater() {
  // Until then the popup stays, and with it the badges the flyers start from.
  co_await engine::Seconds{kCloseDelay};
  Close();
}

void RegisterOpenChestPopup(engine::Scene& scene, engine::Assets& assets) {
  namespace UI = Tillwright::UI;
  namespace Style = Tillwright::UI::Style;
  using Tillwright::Manager::LocalizationTableNames;
  using UI::Place;
  UI::RegisterPopupTemplate(scene, assets, kOpenChestPopup, [](engine::Scene& s, engine::GameObject* parent) {
    UI::PopupFrame f = UI::BuildPopupFrame(s, parent, kOpenChestPopup, "title_popup_open_chest", {920, 1240});
    auto* popup = f.root->AddComponent<OpenChestPopUp>();
    popup->_canvasGroup = f.root->GetComponent<engine::CanvasGroup>();
    popup->PlacementName = Tillwright::AdRewards::AdRewardPlacementName::FieldOpenChestPopUp;
    // ApplyReward reads the multiplier from this reward when the video has been watched.
    popup->Reward = Tillwright::AdRewards::LoadAdRewardData(Tillwright::AdRewards::kOpenChestMultiplierReward);

    engine::Text* description = UI::MakeLocalizedText(s, f.window, "Description", Place::Top({0, 170}, {780, 110}),
                                                      LocalizationTableNames::General, "description_popup_open_chest");
    description->wrapping = true;

    // The two rewards side by side, each on a round badge.
    struct RewardLook {
      const char* name;
      float x;
      engine::Color color;
      const char* icon;
    };
    // The columns are 400 apart, which leaves 140 between the badges of 260 and 20 between the
    // amount texts of 380. Wider texts would overlap.
    const RewardLook looks[] = {{"Gold", -200, Style::Gold(), "coin"}, {"Sun", 200, Style::SunYellow(), "sun"}};
    for (const RewardLook& r : looks) {
      engine::Image* badge = UI::MakeImage(s, f.window, std::string(r.name) + "Badge", Place::Top({r.x, 320}, {260, 260}),
                                           r.color, Style::kCircle);
      badge->raycastTarget = false;
      UI::MakeIcon(s, badge->gameObject(), "Icon", Place::Fill(46), r.icon);
      engine::Text* amount = UI::MakeText(s, f.window, std::string(r.name) + "RewardText", Place::Top({r.x, 600}, {380, 100}),
                                          "<sprite index=0>", Style::kFontTitle, Style::Ink(), true);
      amount->spriteAsset = {r.icon};
      amount->wrapping = false;
      // The row's name decides which references are filled. If "Gold" were renamed only in the
      // table, both rows would go to the sun references and the gold ones would stay empty.
      if (std::string(r.name) == "Gold") {
        popup->goldSpawnPosition = badge->rectTransform();
        popup->goldRewardText = amount;
      } else {
        popup->sunSpawnPosition = badge->rectTransform();
        popup->sunRewardText = amount;
      }
    }

    // The video offer: watch for more, or a notice while none is ready.
    engine::GameObject* notWatched = UI::MakeRect(s, f.window, "AdNotWatched", Place::Bottom({0, 430}, {780, 100}));
    UI::MakeLocalizedText(s, notWatched, "Offer", Place::Fill(0), LocalizationTableNames::General,
                          "button_popup_open_chest_video", Style::kFontBody, Style::LeafDark(), true);
    engine::Button* watch =
        UI::MakeButton(s, f.window, "AdReady", Place::Bottom({0, 270}, {620, 150}), Style::SunOrange(), Style::kButton);
    UI::AddButtonIcon(watch, "icon_video", 80, {-220, 0});
    engine::Text* watchLabel = UI::AddButtonLocalizedLabel(watch, "button_popup_watch_video", Style::kFontLarge);
    // The caption keeps to the right of the icon, so a long one ("Video ansehen") shrinks
    // to fit there instead of running into it.
    watchLabel->rectTransform()->SetSizeDelta({-24 - 180, -24});
    watchLabel->rectTransform()->SetAnchoredPosition({70, 0});
    watchLabel->wrapping = false;
    watch->Bind([popup] { popup->WatchAdClick(); });
    engine::Text* notReady = UI::MakeLocalizedText(s, f.window, "AdNotReady", Place::Bottom({0, 270}, {760, 150}),
                                                   LocalizationTableNames::General, "label_ad_not_ready",
                                                   Style::kFontBody, Style::Ink(), true);
    engine::GameObject* watched = UI::MakeRect(s, f.window, "AdWatched", Place::Bottom({0, 270}, {760, 150}));
    UI::MakeLocalizedText(s, watched, "Thanks", Place::Fill(0), LocalizationTableNames::General, "label_ad_collected",
                          Style::kFontBody, Style::LeafDark(), true);
    engine::Text* collected = UI::MakeLocalizedText(s, f.window, "Collected", Place::Bottom({0, 270}, {760, 150}),
                                                    LocalizationTableNames::General, "label_ad_collected",
                                                    Style::kFontBody, Style::LeafDark(), true);

    engine::Button* collect =
        UI::MakeButton(s, f.window, "CollectButton", Place::Bottom({0, 70}, {560, 150}), Style::Leaf(), Style::kButton);
    UI::AddButtonLocalizedLabel(collect, "button_popup_open_chest_collect", Style::kFontLarge);
    collect->Bind([popup] { popup->OnCollectClick(); });

    popup->AdReady = watch->gameObject();
    popup->AdNotReady = notReady->gameObject();
    popup->AdWatched = watched;
    popup->AdNotWatched = notWatched;
    popup->Collected = collected->gameObject();
    // The button, the "not ready" notice, the thanks and the collected label share one place in
    // the window, so they must not show together. Only the notice starts active.
    watch->gameObject()->SetActive(false);
    watched->SetActive(false);
    collected->gameObject()->SetActive(false);
    notWatched->SetActive(false);
    return f.root;
  });
}

}  // namespace Core
