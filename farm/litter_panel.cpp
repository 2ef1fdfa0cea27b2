/*
 * Shows the price of a piece of litter and offers two ways to clean it, payment or a video. Both
 * ways end in LitterController::CleanLitter, whose OnClean event then takes the panel away, so
 * neither has to close it itself. A camera movement closes it as well. The panel's own
 * subscriptions live in one bag, which is emptied on a new Setup, on Remove and on destruction.
 */
#include "farm/litter_panel.h"

#include "ads/ad_mediation_service.h"
#include "ads/ad_reward_data.h"
#include "core/bank_manager.h"
#include "core/enum_names.h"
#include "core/helpers.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "farm/confirm_purchase_popup.h"
#include "farm/farm_panels.h"
#include "farm/litter_controller.h"
#include "presentation/localization_manager.h"
#include "ui/input_manager.h"
#include "ui/popup_manager.h"
#include "ui/ui_builders.h"
#include "ui/ui_template.h"

namespace Farm {

using Tillwright::Manager::LocalizationManager;
using Tillwright::Manager::LocalizationTableNames;

Tillwright::Manager::Panel::IPanel* CreateLitterPanel(std::shared_ptr<LitterPanelData> data) {
  return CreateFarmPanel(kLitterPanel, std::move(data));
}

void LitterPanel::Setup(std::shared_ptr<Tillwright::Manager::Panel::IPanelData> panelData) {
  BaseAdRewardPanel::Setup(panelData);
  auto data = std::dynamic_pointer_cast<LitterPanelData>(panelData);
  // Emptied before subscribing, so a panel that is set up again does not react twice or keep
  // listening to its former litter.
  subscriptions_.Clear();
  _litter = data ? data->Litter.Get() : nullptr;
  LitterController* l = _litter.Get();
  if (l) {
    // Reacts to any cleaning, whether it was paid for, earned by a video or started elsewhere.
    subscriptions_ += l->OnClean.Subscribe([this](const std::string&) {
      UnsubscribeToAdmediationEvents();
      Remove();
    });
    if (auto* icon = unlockCost.Get()) icon->SetSprite(Tillwright::Core::Helper::GetCurrencyIconString(l->UnlockCost.CurrencyType));
    if (auto* t = unlockCostText.Get()) t->text = std::to_string(l->UnlockCost.Amount);
  }
  if (auto* input = Tillwright::Manager::InputManager::Instance())
    subscriptions_ += input->OnCameraMoving.Subscribe([this] {
      // Deselect also hides the selection marker, which removing the panel alone would leave on
      // the ground.
      if (auto* litter = _litter.Get()) litter->Deselect();
      UnsubscribeToAdmediationEvents();
      Remove();
    });
}

void LitterPanel::PurchaseClick() {
  LitterController* l = _litter.Get();
  auto* popups = PopUpManager::Instance();
  if (!l || !popups) return;
  // Copied, so the amount shown in the popup and the amount taken on confirmation are the same.
  const auto cost = l->UnlockCost;
  std::string description = PriceDescription("description_popup_remove_litter", cost);
  // The callback holds a reference to the litter and not this panel, because the panel may be gone
  // by the time the player confirms.
  engine::Ref<LitterController> litter = l;
  auto data = std::make_shared<ConfirmPurchasePopupData>(
      LocalizationManager::Get(LocalizationTableNames::General, "title_popup_remove_litter"), description, cost,
      [litter, cost] {
        // Cleaned meanwhile (a video): nothing to pay for.
        LitterController* target = litter.Get();
        if (!target || target->State() != LitterState::Unlocked) return;
        if (auto* bank = BankSpace::BankManager::Instance()) bank->Subtract(cost);
        target->CleanLitter();
      });
  // A popup that fails to open is logged and the panel stays as it was; nothing has been paid at
  // this point.
  try {
    popups->OpenPopupOfAnyType(kConfirmPurchasePopup, data);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("LitterPanel: ") + e.what());
  }
}

void LitterPanel::ApplyReward() {
  // No price is taken here, since the video stands in for it.
  if (auto* l = _litter.Get()) l->CleanLitter();
  if (auto* service = Service()) service->CollectReward();
}

void LitterPanel::Remove() {
  // Goes first, so no litter or camera event reaches the panel while the base class removes it.
  subscriptions_.Clear();
  UnsubscribeToAdmediationEvents();
  BaseAdRewardPanel::Remove();
}

void LitterPanel::OnDestroy() {
  // Needed for a panel destroyed without Remove: the callbacks capture this object.
  subscriptions_.Clear();
  BaseAdRewardPanel::OnDestroy();
}

namespace {

namespace UI = Tillwright::UI;
namespace Style = Tillwright::UI::Style;
using UI::Place;

engine::GameObject* BuildLitterPanel(engine::Scene& scene, engine::GameObject* parent) {
  engine::GameObject* root = UI::MakeRect(scene, parent, kLitterPanel, {{0.5f, 0.5f}, {0, 0}, {540, 170}, {0.5f, 0}});
  root->AddComponent<engine::CanvasGroup>();
  auto* panel = root->AddComponent<LitterPanel>();
  panel->PlacementName = Tillwright::AdRewards::AdRewardPlacementName::RemoveLitter;
  panel->Reward = Tillwright::AdRewards::LoadAdRewardData(Tillwright::AdRewards::kCleanLitterReward);
  engine::Image* back =
      UI::MakeImage(scene, root, "Back", Place::Fill(0), Style::WithAlpha(Style::Cream(), 0.96f), Style::kPanel);
  // Only the buttons take taps; the background lets them through.
  back->raycastTarget = false;
  engine::GameObject* window = back->gameObject();
  engine::Button* buy =
      UI::MakeButton(scene, window, "PurchaseButton", Place::Left({24, 0}, {250, 120}), Style::Leaf(), Style::kButton);
  panel->unlockCost = UI::AddButtonIcon(buy, "coin", 60, {-60, 0});
  // Empty until Setup writes the price of the litter the panel was opened for.
  panel->unlockCostText = UI::AddButtonLabel(buy, "", Style::kFontBody);
  panel->unlockCostText->rectTransform()->SetAnchoredPosition({30, 0});
  panel->unlockCostText->wrapping = false;
  // Capturing the bare pointer works because the button sits below the panel's own object.
  buy->Bind([panel] { panel->PurchaseClick(); });
  engine::Button* video =
      UI::MakeButton(scene, window, "WatchVideoButton", Place::Right({24, 0}, {220, 120}), Style::SunOrange(), Style::kButton);
  UI::AddButtonIcon(video, "icon_video", 76);
  video->Bind([panel] { panel->WatchAdClick(); });
  panel->AdReady = video->gameObject();
  // Lies exactly where the video button does, with the same size, but greyed out and with no click
  // bound.
  engine::Image* notReady = UI::MakeImage(scene, window, "AdNotReady", Place::Right({24, 0}, {220, 120}),
                                          Style::WithAlpha(Style::Grey(), 0.8f), Style::kButton);
  notReady->raycastTarget = false;
  UI::MakeIcon(scene, notReady->gameObject(), "Icon", Place::Center({0, 0}, {64, 64}), "icon_video");
  panel->AdNotReady = notReady->gameObject();
  return root;
}

}  // namespace

void RegisterLitterPanel(engine::Scene& scene, engine::Assets& assets) {
  UI::RegisterPanelTemplate(scene, assets, kLitterPanel, BuildLitterPanel);
}

}  // namespace Farm
