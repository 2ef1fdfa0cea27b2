/*
 * Fills a purchase dialog from the data given to Open and, when the player confirms, checks the
 * bank again before calling the owner back. The data is kept from Open until the click, so Open
 * has to come first. PriceDescription stands apart from the popup and prepares a text that a
 * caller can pass in as the description.
 */
#include "farm/confirm_purchase_popup.h"

#include "core/bank_manager.h"
#include "core/helpers.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "presentation/localization_manager.h"
#include "presentation/sprite_manager.h"
#include "ui/ui_builders.h"
#include "ui/ui_template.h"

void ConfirmPurchasePopup::Open(std::shared_ptr<Tillwright::Manager::Popup::IPopupData> popupData) {
  BasePopup::Open(popupData);
  // Data of another type becomes null here: the texts stay as they were built, and OnClickPurchase
  // refuses.
  confirmPurchaseData = std::dynamic_pointer_cast<ConfirmPurchasePopupData>(popupData);
  if (!confirmPurchaseData) return;
  const auto& cost = confirmPurchaseData->PurchaseCosts();
  if (auto* t = title.Get()) t->text = confirmPurchaseData->Title();
  if (auto* t = description.Get()) t->text = confirmPurchaseData->Description();
  if (auto* icon = buttonIcon.Get()) icon->SetSprite(Tillwright::Core::Helper::GetCurrencyIconString(cost.CurrencyType));
  if (auto* t = buttonText.Get()) {
    auto* bank = BankSpace::BankManager::Instance();
    // Without a bank the price counts as too high. A balance equal to the cost is enough: for a
    // cost of 20, 20 shows white and 19 shows red.
    bool short_ = !bank || bank->GetBalance(cost.CurrencyType).Amount < cost.Amount;
    t->color = short_ ? engine::Color{1, 0, 0, 1} : engine::Color::White();
    t->text = std::to_string(cost.Amount);
  }
}

bool ConfirmPurchasePopup::OnClickPurchase() {
  // The IsClosing test keeps a second tap during closing from running the callback again.
  if (!confirmPurchaseData || IsClosing()) return false;
  auto* bank = BankSpace::BankManager::Instance();
  // Asked again at the click, because the balance may have changed since Open coloured the price.
  if (!bank || !bank->SubtractPossible(confirmPurchaseData->PurchaseCosts())) {
    // A shake the eye can see on the reference canvas (canvas units, not world units).
    if (auto* t = buttonText.Get()) engine::tween::Shake(t->transform(), 1.0f, {25, 0, 0}, 10, 90, true).SetLink(t);
    return false;
  }
  // The callback may be empty; the popup then just closes and still returns true.
  if (const auto& callback = confirmPurchaseData->OnPurchaseCallback()) callback();
  Close();
  return true;
}

std::string PriceDescription(const std::string& key, const BankSpace::CurrencyAmount& cost) {
  using Tillwright::Manager::LocalizationManager;
  using Tillwright::Manager::LocalizationTableNames;
  std::string description = LocalizationManager::Get(LocalizationTableNames::General, key);
  auto replace = [&](const std::string& what, const std::string& with) {
    // The search goes on behind the inserted text, so a replacement that contains the placeholder
    // cannot loop forever. In "Pay %amount%" with 100, the match is at 4 and the next search
    // starts at 7.
    for (size_t at = description.find(what); at != std::string::npos; at = description.find(what, at + with.size()))
      description.replace(at, what.size(), with);
  };
  replace("%amount%", std::to_string(cost.Amount));
  // The currency's enum name is the key of its translated name in the General table.
  replace("%currency%",
          LocalizationManager::Get(LocalizationTableNames::General, Tillwright::Core::EnumToString(cost.CurrencyType)));
  return description;
}

namespace Farm {

void RegisterConfirmPurchasePopup(engine::Scene& scene, engine::Assets& assets) {
  namespace UI = Tillwright::UI;
  namespace Style = Tillwright::UI::Style;
  using UI::Place;
  UI::RegisterPopupTemplate(scene, assets, kConfirmPurchasePopup, [](engine::Scene& s, engine::GameObject* parent) {
    UI::PopupFrame f = UI::BuildPopupFrame(s, parent, kConfirmPurchasePopup, "", {900, 820});
    auto* popup = f.root->AddComponent<ConfirmPurchasePopup>();
    popup->_canvasGroup = f.root->GetComponent<engine::CanvasGroup>();
    popup->title = f.title;
    popup->description = UI::MakeText(s, f.window, "Description", Place::Top({0, 190}, {780, 240}), "",
                                      Style::kFontBody, Style::Ink());
    engine::Button* buy =
        UI::MakeButton(s, f.window, "PurchaseButton", Place::Bottom({0, 210}, {520, 140}), Style::Leaf(), Style::kButton);
    // The diamond is only a starting icon: Open sets the one that belongs to the cost's currency.
    popup->buttonIcon = UI::AddButtonIcon(buy, "diamond", 80, {-110, 0});
    popup->buttonText = UI::AddButtonLabel(buy, "", Style::kFontLarge);
    popup->buttonText->rectTransform()->SetAnchoredPosition({40, 0});
    buy->Bind([popup] { popup->OnClickPurchase(); });
    engine::Button* cancel =
        UI::MakeButton(s, f.window, "CancelButton", Place::Bottom({0, 60}, {420, 120}), Style::Wood(), Style::kPill);
    UI::AddButtonLocalizedLabel(cancel, "button_popup_confirm_cancel", Style::kFontBody);
    cancel->Bind([popup] { popup->OnClickClose(); });
    return f.root;
  });
}

}  // namespace Farm
