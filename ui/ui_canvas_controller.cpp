/*
 * Switches the HUD's widgets on and off and refreshes them, passing over references that are
 * empty. Start subscribes to balance changes, which UpdateBank sends on to the matching counter,
 * and to the start of the game, which runs Init. ShowFieldUI and ShowFarmUI are the two faces of
 * the HUD; each also hides what belongs to the other, so either can follow the other. The bucket
 * is outside that switch and is shown by Init.
 */
#include "ui/ui_canvas_controller.h"

#include <exception>

#include "core/bank_manager.h"
#include "core/game_manager.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"
#include "presentation/sound_manager.h"
#include "ui/bank_panel_controller.h"
#include "ui/field_goal_panel.h"
#include "ui/popup_manager.h"
#include "ui/ui_panel_component.h"

namespace Tillwright::Manager::Canvas {

namespace {
void ShowPanel(const engine::Ref<UIPanelComponent>& p) {
  if (auto* c = p.Get()) c->Show();
}
void HidePanel(const engine::Ref<UIPanelComponent>& p) {
  if (auto* c = p.Get()) c->Hide();
}
// Templates, because the counters and the goal panel are held under their own types and not as
// UIPanelComponent.
template <typename T>
void ShowBank(const engine::Ref<T>& p) {
  if (auto* c = p.Get()) c->Show();
}
template <typename T>
void HideBank(const engine::Ref<T>& p) {
  if (auto* c = p.Get()) c->Hide();
}
template <typename T>
void RefreshPanel(const engine::Ref<T>& p) {
  if (auto* c = p.Get()) c->UpdatePanel();
}
engine::RectTransform* RectOf(const engine::Component* c) {
  return c ? c->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
}
// The booster popups come with the ads; until they are there a tap only logs.
void OpenPopupLogged(const char* address) {
  try {
    // Without a popup manager nothing opens and nothing is logged.
    if (auto* popups = PopUpManager::Instance()) popups->OpenPopupOfAnyType(address, nullptr);
  } catch (const std::exception& e) {
    engine::Log::Error(e.what());
  }
}
}  // namespace

void UICanvasController::Start() {
  // Nothing retries these subscriptions, so both managers have to exist by the time Start runs.
  if (auto* bank = BankSpace::BankManager::Instance())
    subscriptions_ += bank->OnUpdateBalance.Subscribe(
        [this](const BankSpace::CurrencyAmount& a) { UpdateBank(a); });
  if (auto* gm = Games::GameManager::Instance())
    subscriptions_ += gm->OnGameStarted.Subscribe([this] { Init(); });
}

// The handlers capture this; left subscribed, they would be called on a controller that is gone.
void UICanvasController::OnDestroy() { subscriptions_.Clear(); }

void UICanvasController::Init() {
  RefreshPanel(Bank_Coin);
  RefreshPanel(Bank_Sun);
  RefreshPanel(Bank_Diamond);
  ShowPanel(BucketPanel);
}

void UICanvasController::ShowFieldUI() {
  ShowPanel(GeneratorButton);
  // Held as a plain Component without Show or Hide, so its object is switched directly.
  if (auto* ad = AdGeneratorButton.Get()) ad->gameObject()->SetActive(true);
  ShowBank(Bank_Sun);
  ShowBank(Bank_Coin);
  ShowBank(Bank_Diamond);
  ShowPanel(SettingsButton);
  ShowBank(FieldGoal);
  ShowPanel(FarmOpenButton);
  ShowPanel(FieldAdRewardButton);
  HidePanel(FieldOpenButton);
  HidePanel(FarmAdRewardButton);
}

void UICanvasController::ShowFarmUI() {
  if (auto* ad = AdGeneratorButton.Get()) ad->gameObject()->SetActive(false);
  HidePanel(GeneratorButton);
  ShowBank(Bank_Sun);
  ShowBank(Bank_Coin);
  ShowBank(Bank_Diamond);
  ShowPanel(SettingsButton);
  HideBank(FieldGoal);
  HidePanel(FarmOpenButton);
  HidePanel(FieldAdRewardButton);
  ShowPanel(FieldOpenButton);
  ShowPanel(FarmAdRewardButton);
}

void UICanvasController::UpdateUI() {
  // The cast gives null for an empty reference and for a widget without the interface, so a plain
  // UIPanelComponent is simply left alone.
  if (auto* g = dynamic_cast<IHudUpdatablePanel*>(GeneratorButton.Get())) g->UpdatePanel();
  if (auto* a = dynamic_cast<IHudRefreshableButton*>(AdGeneratorButton.Get())) a->RefreshButton();
}

void UICanvasController::InitFieldGoalPanel(std::shared_ptr<const BankSpace::LevelGoal> levelData) {
  if (auto* goal = FieldGoal.Get()) goal->Init(Envelope::ForLevel(std::move(levelData)));
}

void UICanvasController::UpdateBank(const BankSpace::CurrencyAmount& amount) {
  using BankSpace::CurrencyType;
  // Just the currency type is read; the panel is told to update and gets no amount.
  switch (amount.CurrencyType) {
    case CurrencyType::Coin: RefreshPanel(Bank_Coin); break;
    case CurrencyType::Diamond: RefreshPanel(Bank_Diamond); break;
    case CurrencyType::Sun: RefreshPanel(Bank_Sun); break;
    case CurrencyType::FieldGoal: RefreshPanel(FieldGoal); break;
    default: break;  // goods live in the bucket, not on a counter
  }
}

engine::RectTransform* UICanvasController::GetResourceTargetPosition(
    BankSpace::CurrencyType type) const {
  using BankSpace::CurrencyType;
  // Tells flying rewards where to land. Sunflowers share the goal panel with the goal currency,
  // and goods without a counter go to the bucket. The result is null when the widget is missing,
  // so callers must check it.
  switch (type) {
    case CurrencyType::Coin: return Bank_Coin ? Bank_Coin->RectTransform.Get() : nullptr;
    case CurrencyType::Diamond: return Bank_Diamond ? Bank_Diamond->RectTransform.Get() : nullptr;
    case CurrencyType::Sun: return Bank_Sun ? Bank_Sun->RectTransform.Get() : nullptr;
    case CurrencyType::FieldGoal:
    case CurrencyType::SunFlower: return FieldGoal ? FieldGoal->RectTransform.Get() : nullptr;
    default: return RectOf(BucketPanel.Get());
  }
}

void UICanvasController::OpenSettings() {
  if (auto* sound = Tillwright::Core::SoundManager::Instance())
    sound->PlaySound(Tillwright::Core::SoundTag::UIClick);
  OpenPopupLogged("SettingsPopup");
}

void UICanvasController::OpenFieldSpeedBoosterPopUp() { OpenPopupLogged("FieldSpeedBoosterPopUp"); }

void UICanvasController::OpenFarmSpeedBoosterPopUp() { OpenPopupLogged("FarmSpeedBoosterPopUp"); }

}  // namespace Tillwright::Manager::Canvas
