/*
 * Shows an addon's state, price and progress from an AddonPanelData and turns taps on its buttons
 * into OnClick. Setup fills the widgets through Refresh and then binds the buttons; Refresh can be
 * repeated with new data and switches the widget groups by state. It leaves parentContent alone,
 * so an upgrade button opened by ToggleUpgradeButton stays open across refreshes.
 * TriggerProduceEffect shows the pop of a tick, and Update hides it when its time is over.
 */
#include "field/panels/addon_panel.h"

#include <algorithm>

#include "core/bank_manager.h"
#include "core/helpers.h"
#include "engine/animation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "field/panels/field_panel_data.h"
#include "presentation/localization_manager.h"
#include "ui/ui_style.h"

namespace Field {

using Tillwright::Manager::LocalizationManager;
using Tillwright::Manager::LocalizationTableNames;

namespace {
void SetShown(const engine::Ref<engine::GameObject>& obj, bool shown) {
  // An empty reference is skipped here and in the helpers below, so a template may leave widgets
  // out.
  if (auto* o = obj.Get()) o->SetActive(shown);
}
void SetText(const engine::Ref<engine::Text>& t, std::string value) {
  if (auto* text = t.Get()) text->text = std::move(value);
}
// A price the suns cannot pay is shown in red on its dimmed button.
void SetPrice(const engine::Ref<engine::Text>& t, const BankSpace::CurrencyAmount& cost, bool affordable) {
  // The lock is searched by name among the children of the text's parent. The price text therefore
  // has to sit directly in the button with "LockIcon" beside it; without that child only the
  // colour tells.
  SetText(t, Utils::NiceNumber(cost.Amount));
  engine::Text* text = t.Get();
  if (!text) return;
  text->color = affordable ? Tillwright::UI::Style::White() : Tillwright::UI::Style::AlertRed();
  // Not by colour alone: the button's lock shows too.
  if (engine::GameObject* button = text->gameObject()->parent())
    for (const auto& child : button->children())
      if (child->name() == "LockIcon") child->SetActive(!affordable);
}
bool Affordable(const BankSpace::CurrencyAmount& cost) {
  auto* bank = BankSpace::BankManager::Instance();
  // Without a bank nothing is affordable, and every price shows as locked.
  return bank && bank->SubtractPossible(cost);
}
// A panel stands over the field: a button that cannot be pressed lets taps through to what
// lies under it (a harvest left beside the addon could not be collected otherwise).
void SetPressable(const engine::Ref<engine::Button>& ref, bool pressable) {
  engine::Button* b = ref.Get();
  if (!b) return;
  b->interactable = pressable;
  // The graphics below the button have to change too, because a label or icon left as a target
  // would still catch the tap.
  for (engine::Graphic* g : b->gameObject()->GetComponentsInChildren<engine::Graphic>(true)) g->raycastTarget = pressable;
}
}  // namespace

void AddonPanel::Setup(std::shared_ptr<Tillwright::Manager::Panel::IPanelData> panelData) {
  Refresh(panelData);
  // Dropping the old bindings first keeps a second Setup from raising OnClick twice for one tap.
  buttonBindings_.Clear();
  if (auto* b = button.Get()) buttonBindings_ += b->onClick.Subscribe([this] { Click(); });
  if (auto* b = activationButton.Get()) buttonBindings_ += b->onClick.Subscribe([this] { Click(); });
  // The pointer is moved only here, after Refresh has used it.
  BasePanel::Setup(std::move(panelData));
}

void AddonPanel::Refresh(std::shared_ptr<Tillwright::Manager::Panel::IPanelData> panelData) {
  auto data = std::dynamic_pointer_cast<AddonPanelData>(panelData);
  // Data of another type changes nothing: the panel goes on showing the last data it accepted.
  if (!data) return;
  _addonPanelData = data;
  SetText(levelText, std::to_string(data->Level));
  SetShown(lockedIcon, data->State == AddonState::Locked);
  SetShown(levelBadge, data->State == AddonState::Running || data->State == AddonState::Maxed);
  switch (data->State) {
    case AddonState::Locked:
      SetShown(producedCircleParent, false);
      SetShown(activationParent, false);
      break;
    case AddonState::Unlocked:
      SetShown(producedCircleParent, false);
      SetShown(activationParent, true);
      SetText(activationTitleText, LocalizationManager::Get(LocalizationTableNames::General, "title_panel_addon_activation"));
      SetPrice(activationCostText, data->ActivationCost, Affordable(data->ActivationCost));
      SetPressable(activationButton, Affordable(data->ActivationCost));
      break;
    case AddonState::Running:
    case AddonState::Maxed: {
      SetShown(producedCircleParent, true);
      SetShown(activationParent, false);
      // The ring shows the share of the tick still to come and drains: 4 seconds left of 10 fill
      // 0.4 of it. A duration of 0 gives an empty ring instead of a division by zero.
      if (auto* circle = producedCircleImage.Get())
        circle->SetFillAmount(data->TickDuration > 0 ? data->TimeLeft / data->TickDuration : 0);
      // The sprite is set only when its name differs, since refreshes can come often. An empty
      // name keeps the present icon.
      if (auto* icon = producedCurrencyIcon.Get(); icon && !data->IconSprite.empty() && icon->spriteName != data->IconSprite)
        icon->SetSprite(data->IconSprite);
      SetText(actualCoinText, "+" + Utils::NiceNumber(data->Income.Amount));
      // A running addon whose table has no further row cannot be upgraded either.
      bool upgradable = data->State == AddonState::Running && data->UpgradeCost.has_value();
      if (upgradable) {
        SetPrice(buttonText, *data->UpgradeCost, Affordable(*data->UpgradeCost));
        SetPressable(button, Affordable(*data->UpgradeCost));
      } else {
        SetText(buttonText, LocalizationManager::Get(LocalizationTableNames::General, "panel_addon_maximum_reached"));
        // SetPrice may have left this text red for a price that was too high, so the colour is put
        // back for the label.
        if (auto* text = buttonText.Get()) text->color = Tillwright::UI::Style::White();
        SetPressable(button, false);
      }
      break;
    }
  }
}

void AddonPanel::ToggleUpgradeButton() {
  // Works on the state kept by the last Refresh, so nothing opens before the first one.
  if (!_addonPanelData) return;
  if (_addonPanelData->State != AddonState::Running && _addonPanelData->State != AddonState::Maxed) return;
  if (auto* content = parentContent.Get()) content->SetActive(!content->activeSelf());
}

void AddonPanel::DeactivateUpgradeButton() { SetShown(parentContent, false); }

bool AddonPanel::UpgradeButtonShown() const {
  auto* content = parentContent.Get();
  return content && content->activeSelf();
}

void AddonPanel::TriggerProduceEffect(int coinAmount) {
  SetText(producedAmountText, std::to_string(coinAmount));
  if (auto* a = circleAnimation.Get(); a && a->gameObject()->activeInHierarchy()) a->Play();
  SetShown(producedPop, true);
  // A new tick restarts the time rather than adding to it: a second one after 0.6 seconds hides
  // the pop 1.6 seconds after the first.
  popTimer_ = kPopSeconds;
}

void AddonPanel::UpdatePosition(const engine::Camera& camera, engine::Vec2 size) {
  // The base class places the panel first; the code below only corrects x, and y stays as it was
  // placed.
  BasePanel::UpdatePosition(camera, size);
  if (!gameObject() || gameObject()->IsDestroyQueued() || !PlacementChanged()) return;
  engine::RectTransform* rect = gameObject()->GetComponent<engine::RectTransform>();
  if (!rect) return;
  const float margin = 12;
  // The farthest the panel's middle may be from the screen's middle. A width of 1080 and a panel
  // of 300 give 540 - 150 - 12 = 378, which leaves 12 to the edge. For a panel wider than the
  // screen the limit is 0, which centres it and keeps the clamp's bounds in order.
  float half = std::max(0.0f, size.x * 0.5f - rect->size().x * 0.5f - margin);
  engine::Vec2 p = rect->anchoredPosition();
  rect->SetAnchoredPosition({std::clamp(p.x, -half, half), p.y});
  KeepPlacement();
}

void AddonPanel::Update(float dt) {
  // A timer above 0 means the pop is showing, so it is hidden once, in the frame that brings the
  // timer to 0 or below.
  if (popTimer_ <= 0) return;
  popTimer_ -= dt;
  if (popTimer_ <= 0) SetShown(producedPop, false);
}

}  // namespace Field
