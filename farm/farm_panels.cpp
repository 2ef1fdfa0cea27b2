/*
 * Fills, updates and closes the panels that stand over farm buildings, and builds their widget
 * trees as templates. The builders at the end create the widgets, store them in the panel's public
 * fields and bind the buttons; Setup later takes the production or building from the panel data
 * and subscribes to its events. From then on most closing is driven by events: a finished cycle, a
 * camera move, a chosen skin or a collected product leads to Remove. Subscriptions capture the raw
 * panel pointer, so they must be dropped before the panel goes.
 */
#include "farm/farm_panels.h"

#include <algorithm>

#include "ads/ad_mediation_service.h"
#include "ads/ad_reward_data.h"
#include "core/bank_manager.h"
#include "core/helpers.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "farm/confirm_purchase_popup.h"
#include "farm/farm_building_controller.h"
#include "farm/farm_canvas.h"
#include "farm/farm_data.h"
#include "farm/farm_production_controller.h"
#include "presentation/localization_manager.h"
#include "ui/input_manager.h"
#include "ui/panel_manager.h"
#include "ui/popup_manager.h"
#include "ui/ui_builders.h"
#include "ui/ui_template.h"

namespace Farm {

using Tillwright::Manager::InputManager;
using Tillwright::Manager::LocalizationManager;
using Tillwright::Manager::LocalizationTableNames;
using Tillwright::Manager::Panel::IPanel;
using Tillwright::Manager::Panel::IPanelData;
using Tillwright::Manager::Panel::PanelManager;

// Gives null without a log line when there is no PanelManager, and null with one when creation
// throws a std::exception, so callers have only the null to check.
IPanel* CreateFarmPanel(const std::string& address, std::shared_ptr<IPanelData> data) {
  PanelManager* panels = PanelManager::Instance();
  if (!panels) return nullptr;
  try {
    return panels->CreatePanelOfAnyType(address, std::move(data), kFarmPanelLayer);
  } catch (const std::exception& e) {
    engine::Log::Error(address + ": " + e.what());
    return nullptr;
  }
}

// ---- ProductionPanel -------------------------------------------------------------------------

void ProductionPanel::Setup(std::shared_ptr<IPanelData> panelData) {
  BasePanel::Setup(panelData);
  auto data = std::dynamic_pointer_cast<FarmProductionPanelData>(panelData);
  // Handlers from an earlier Setup go first; otherwise a reused panel would still close on the
  // events of its previous production.
  subscriptions_.Clear();
  // Data of another type leaves the production null. The panel then stays open, but Refresh and
  // the purchase click return early.
  _farmProduction = data ? data->FarmProduction.Get() : nullptr;
  FarmProductionController* p = _farmProduction.Get();
  if (p) {
    subscriptions_ += p->OnProductionFinished.Subscribe([this](FarmProductionController*) { Remove(); });
    subscriptions_ += p->OnObjectDestroy.Subscribe([this] { Remove(); });
  }
  // Only a positive height replaces the template's, and the width is kept. A Height of 0 therefore
  // means the template size.
  if (data && data->Height > 0)
    if (auto* r = Rect()) r->SetSizeDelta({r->sizeDelta().x, data->Height});
  if (p && p->ProductionData) {
    const auto& cost = p->ProductionData->FinishProductionCost;
    if (auto* icon = finishCost.Get()) icon->SetSprite(Tillwright::Core::Helper::GetCurrencyIconString(cost.CurrencyType));
    if (auto* t = finishCostText.Get()) t->text = std::to_string(cost.Amount);
  }
  // The camera is moved before OnCameraMoving is subscribed to. In the other order, an event
  // raised by this very move could close the panel as it opens. A building without a
  // CameraFocusPosition is centred on its own object.
  if (auto* input = InputManager::Instance()) {
    if (p)
      if (FarmBuildingController* b = p->Building()) {
        engine::GameObject* focus = b->CameraFocusPosition ? b->CameraFocusPosition.Get() : b->gameObject();
        input->MoveCamera(focus->transform().position());
      }
    subscriptions_ += input->OnCameraMoving.Subscribe([this] { Remove(); });
  }
  // Turned on last, when the fields are filled. The direct Refresh shows the right time at once
  // instead of waiting for the next Update.
  _isActive = true;
  Refresh();
}

// A production time of 0 or less is skipped, which also keeps the division for the bar valid.
void ProductionPanel::Refresh() {
  FarmProductionController* p = _farmProduction.Get();
  if (!p || p->ProductionTime() <= 0) return;
  float time = p->ProductionTime();
  // One second is added so that the countdown ends on 1 and not on 0: for a 60 second cycle with
  // the timer at 12.5, 48.5 is formatted, and at 60 it is 1.
  if (auto* t = CountDownText.Get()) t->text = IdleHelper::FormatSeconds(static_cast<double>(time - p->CurrentProductionTimer() + 1));
  // The share of the cycle that has passed: 15 of 60 seconds gives 0.25. The clamp covers a timer
  // that has run past the end.
  if (auto* bar = BarFillAmount.Get()) bar->SetFillAmount(std::clamp(p->CurrentProductionTimer() / time, 0.0f, 1.0f));
}

void ProductionPanel::Update(float) {
  if (_isActive) Refresh();
}

// Opens a confirmation popup and changes nothing itself. Payment and finish are in the callback,
// which can run much later, so it captures a copy of the cost and a Ref to the production but not
// the panel, which may be closed by then.
void ProductionPanel::OnPurchaseClick() {
  FarmProductionController* p = _farmProduction.Get();
  auto* popups = PopUpManager::Instance();
  if (!p || !p->ProductionData || !popups) return;
  const auto cost = p->ProductionData->FinishProductionCost;
  std::string description = PriceDescription("description_popup_finish_production", cost);
  engine::Ref<FarmProductionController> production = p;
  auto data = std::make_shared<ConfirmPurchasePopupData>(
      LocalizationManager::Get(LocalizationTableNames::General, "title_popup_finish_production"), description, cost,
      [production, cost] {
        // The cycle may have finished while the popup was open: nothing to pay for then.
        FarmProductionController* target = production.Get();
        if (!target || target->State() != FarmProductionState::IsProducing) return;
        if (auto* bank = BankSpace::BankManager::Instance()) bank->Subtract(cost);
        // This only moves the timer to the end. The production's next Update completes the cycle
        // and raises OnProductionFinished, which closes this panel if it is still open.
        target->FinishProductionCountDown();
      });
  try {
    popups->OpenPopupOfAnyType(kConfirmPurchasePopup, data);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("ProductionPanel: ") + e.what());
  }
}

// The reward is collected from the service even when the production is already gone, so a watched
// video does not stay pending.
void ProductionPanel::ApplyReward() {
  if (auto* p = _farmProduction.Get()) p->FinishProductionCountDown();
  if (auto* service = Service()) service->CollectReward();
}

// Closes this panel in every case, also when there is no building or canvas to open the skin panel
// with.
void ProductionPanel::OnOpenSkinClick() {
  if (auto* p = _farmProduction.Get())
    if (FarmBuildingController* b = p->Building())
      if (auto* canvas = FarmCanvas::Instance()) canvas->CreateFarmBuildingSkinSelectPanel(*b);
  Remove();
}

// Subscriptions are dropped before the base class removes the panel, so an event raised during
// removal cannot call Remove a second time. Clearing _isActive stops Update from refreshing a
// panel on its way out.
void ProductionPanel::Remove() {
  _isActive = false;
  subscriptions_.Clear();
  UnsubscribeToAdmediationEvents();
  BaseAdRewardPanel::Remove();
}

// Covers destruction that does not pass through Remove: the handlers capture this and must not
// outlive it.
void ProductionPanel::OnDestroy() {
  subscriptions_.Clear();
  BaseAdRewardPanel::OnDestroy();
}

// ---- BuildingStatusPanel ---------------------------------------------------------------------

void BuildingStatusPanel::Setup(std::shared_ptr<IPanelData> panelData) {
  BasePanel::Setup(panelData);
  auto data = std::dynamic_pointer_cast<BuildingStatusPanelData>(panelData);
  subscriptions_.Clear();
  _building = data ? data->FarmBuilding.Get() : nullptr;
  if (FarmBuildingController* b = _building.Get()) {
    // Shared by the purchase and the select event. The sender is compared with the current
    // building, and the skin itself is not looked at, because either event makes the status out of
    // date.
    auto gone = [this](FarmBuildingController* who, const std::shared_ptr<BuildingSkinData>&) {
      if (who == _building.Get()) Remove();
    };
    subscriptions_ += b->OnPurchaseSkin.Subscribe(gone);
    subscriptions_ += b->OnSelectSkin.Subscribe(gone);
  }
  // The new amount in the event is ignored; ShowBalance reads the coin balance from the bank
  // again, whichever currency changed.
  if (auto* bank = BankSpace::BankManager::Instance())
    subscriptions_ += bank->OnUpdateBalance.Subscribe([this](const BankSpace::CurrencyAmount&) { ShowBalance(); });
  ShowBalance();
}

// Shows coins against the target amount, capped at the target: with a target of 100, 30 coins give
// "30/100" and 250 give "100/100". Without a bank the count is 0.
void BuildingStatusPanel::ShowBalance() {
  FarmBuildingController* b = _building.Get();
  auto* t = statusText.Get();
  if (!b || !b->BuildingData || !t) return;
  int target = b->BuildingData->TargetResource.Amount;
  int coins = 0;
  if (auto* bank = BankSpace::BankManager::Instance()) coins = bank->GetBalance(BankSpace::CurrencyType::Coin).Amount;
  t->text = std::to_string(std::min(coins, target)) + "/" + std::to_string(target);
}

void BuildingStatusPanel::Remove() {
  subscriptions_.Clear();
  BasePanel::Remove();
}

void BuildingStatusPanel::OnDestroy() {
  subscriptions_.Clear();
  BasePanel::OnDestroy();
}

// ---- SkinSelectPanel -------------------------------------------------------------------------

void SkinSelectPanel::Setup(std::shared_ptr<IPanelData> panelData) {
  BasePanel::Setup(panelData);
  // Takes the same data type as the status panel, since a building is all that either needs.
  // BuildingName is used as a key into the BuildingNames table, not shown directly.
  auto data = std::dynamic_pointer_cast<BuildingStatusPanelData>(panelData);
  _building = data ? data->FarmBuilding.Get() : nullptr;
  FarmBuildingController* b = _building.Get();
  if (auto* t = nameText.Get(); t && b && b->BuildingData)
    t->text = LocalizationManager::Get(LocalizationTableNames::BuildingNames, b->BuildingData->BuildingName);
}

void SkinSelectPanel::OnSkinClick() {
  if (FarmBuildingController* b = _building.Get())
    if (auto* canvas = FarmCanvas::Instance()) canvas->CreateFarmBuildingSkinSelectPanel(*b);
  Remove();
}

// ---- ProductionFinishedPanel -----------------------------------------------------------------

void ProductionFinishedPanel::Setup(std::shared_ptr<IPanelData> panelData) {
  BasePanel::Setup(panelData);
  auto data = std::dynamic_pointer_cast<FarmProductionPanelData>(panelData);
  _farmProduction = data ? data->FarmProduction.Get() : nullptr;
  if (auto* p = _farmProduction.Get())
    subscription_ = p->OnProductCollect.Subscribe([this](FarmProductionController*) { Remove(); });
}

void ProductionFinishedPanel::Remove() {
  subscription_ = {};
  BasePanel::Remove();
}

// ---- Templates -------------------------------------------------------------------------------

namespace {

namespace UI = Tillwright::UI;
namespace Style = Tillwright::UI::Style;
using engine::GameObject;
using engine::Scene;
using engine::Vec2;
using UI::Place;

// Panels stand on their anchor (bottom centre), above the building.
Place Standing(Vec2 size) { return {{0.5f, 0.5f}, {0, 0}, size, {0.5f, 0}}; }

// Common root of the four templates. The name passed in is also the one the template is registered
// under.
GameObject* PanelRoot(Scene& scene, GameObject* parent, const char* name, Vec2 size) {
  GameObject* root = UI::MakeRect(scene, parent, name, Standing(size));
  root->AddComponent<engine::CanvasGroup>();
  return root;
}

// Turns off raycasts on the image, so backgrounds and bars do not take clicks meant for the
// buttons. Anything that must be clickable is made with MakeButton instead.
engine::Image* Shape(Scene& scene, GameObject* parent, const std::string& name, const Place& place, engine::Color color,
                     const std::string& shape) {
  engine::Image* image = UI::MakeImage(scene, parent, name, place, color, shape);
  image->raycastTarget = false;
  return image;
}

GameObject* BuildProductionPanel(Scene& scene, GameObject* parent) {
  GameObject* root = PanelRoot(scene, parent, kProductionPanel, {560, 300});
  auto* panel = root->AddComponent<ProductionPanel>();
  panel->PlacementName = Tillwright::AdRewards::AdRewardPlacementName::SpeedUpProduction;
  panel->Reward = Tillwright::AdRewards::LoadAdRewardData("ads/finish_production");
  // Has a fixed size rather than Place::Fill, unlike the backgrounds of the other panels, so the
  // height that Setup gives the root does not stretch it.
  engine::Image* back = Shape(scene, root, "Back", Place::Bottom({0, 0}, {560, 300}), Style::WithAlpha(Style::Cream(), 0.96f),
                              Style::kPanel);
  GameObject* window = back->gameObject();
  UI::MakeIcon(scene, window, "Clock", Place::TopLeft({30, 26}, {64, 64}), "icon_clock");
  engine::Text* countdown = UI::MakeText(scene, window, "CountDownText", Place::Top({30, 22}, {340, 72}), "",
                                         Style::kFontLarge, Style::Ink(), true);
  countdown->wrapping = false;
  panel->CountDownText = countdown;
  // The bar fills as the cycle runs.
  Shape(scene, window, "BarTrack", Place::Top({0, 110}, {500, 40}), Style::Soil(), Style::kPill);
  // Lies exactly over the track with the same place and size; change both together. It starts
  // empty and is then driven by Refresh.
  engine::Image* fill = Shape(scene, window, "BarFillAmount", Place::Top({0, 110}, {500, 40}), Style::Leaf(), Style::kPill);
  fill->type = engine::Image::Type::Filled;
  fill->fillMethod = engine::Image::FillMethod::Horizontal;
  fill->SetFillAmount(0);
  panel->BarFillAmount = fill;
  // Finish now: pay the price, or watch a video.
  engine::Button* finish =
      UI::MakeButton(scene, window, "FinishButton", Place::BottomLeft({24, 24}, {250, 112}), Style::Leaf(), Style::kButton);
  // The diamond is a placeholder: Setup replaces the sprite with the icon of the price's currency
  // and fills in the empty label.
  panel->finishCost = UI::AddButtonIcon(finish, "diamond", 60, {-60, 0});
  panel->finishCostText = UI::AddButtonLabel(finish, "", Style::kFontBody);
  panel->finishCostText->rectTransform()->SetAnchoredPosition({30, 0});
  panel->finishCostText->wrapping = false;
  // The raw pointer is enough here, because the panel is a component of the root that this button
  // hangs under. The other buttons rely on the same thing.
  finish->Bind([panel] { panel->OnPurchaseClick(); });
  engine::Button* video =
      UI::MakeButton(scene, window, "WatchVideoButton", Place::BottomRight({24, 24}, {250, 112}), Style::SunOrange(),
                     Style::kButton);
  // A video finishes it for free: the video glyph says so in every language.
  UI::AddButtonIcon(video, "icon_video", 76);
  video->Bind([panel] { panel->WatchAdClick(); });
  panel->AdReady = video->gameObject();
  // Takes the same rectangle as the video button, so showing one in place of the other does not
  // shift the layout. The two buttons of 250, the margins of 24 and a gap of 12 add up to the
  // panel's 560.
  engine::Image* notReady = Shape(scene, window, "AdNotReady", Place::BottomRight({24, 24}, {250, 112}),
                                  Style::WithAlpha(Style::Grey(), 0.8f), Style::kButton);
  UI::MakeIcon(scene, notReady->gameObject(), "Icon", Place::Center({0, 0}, {64, 64}), "icon_video");
  panel->AdNotReady = notReady->gameObject();
  engine::Button* skins =
      UI::MakeButton(scene, window, "SkinButton", Place::TopRight({20, 20}, {84, 84}), Style::Wood(), Style::kCircle);
  UI::AddButtonIcon(skins, "icon_star", 56);
  skins->Bind([panel] { panel->OnOpenSkinClick(); });
  return root;
}

GameObject* BuildBuildingStatusPanel(Scene& scene, GameObject* parent) {
  GameObject* root = PanelRoot(scene, parent, kBuildingStatusPanel, {360, 110});
  auto* panel = root->AddComponent<BuildingStatusPanel>();
  engine::Button* button =
      UI::MakeButton(scene, root, "Button", Place::Fill(0), Style::WithAlpha(Style::WoodDark(), 0.92f), Style::kPill);
  UI::AddButtonIcon(button, "coin", 70, {-120, 0});
  engine::Text* status = UI::AddButtonLabel(button, "", Style::kFontBody);
  status->rectTransform()->SetAnchoredPosition({34, 0});
  status->wrapping = false;
  panel->statusText = status;
  panel->button = button;
  // The building is looked up at click time and not when the template is built, as no building is
  // known before Setup. The click is passed on, so the building decides what happens.
  button->Bind([panel] {
    if (FarmBuildingController* b = panel->Building()) b->Clicked();
  });
  return root;
}

GameObject* BuildSkinSelectPanel(Scene& scene, GameObject* parent) {
  GameObject* root = PanelRoot(scene, parent, kSkinSelectPanel, {440, 200});
  auto* panel = root->AddComponent<SkinSelectPanel>();
  engine::Image* back = Shape(scene, root, "Back", Place::Fill(0), Style::WithAlpha(Style::Cream(), 0.96f), Style::kPanel);
  panel->nameText = UI::MakeText(scene, back->gameObject(), "NameText", Place::Top({0, 18}, {400, 64}), "",
                                 Style::kFontBody, Style::Ink(), true);
  engine::Button* button =
      UI::MakeButton(scene, back->gameObject(), "SkinButton", Place::Bottom({0, 18}, {340, 100}), Style::Leaf(), Style::kButton);
  UI::AddButtonIcon(button, "icon_star", 56, {-120, 0});
  engine::Text* label = UI::AddButtonLocalizedLabel(button, "button_building_skins", Style::kFontSmall);
  label->rectTransform()->SetAnchoredPosition({30, 0});
  panel->button = button;
  button->Bind([panel] { panel->OnSkinClick(); });
  return root;
}

GameObject* BuildProductionFinishedPanel(Scene& scene, GameObject* parent) {
  GameObject* root = PanelRoot(scene, parent, kProductionFinishedPanel, {120, 120});
  auto* panel = root->AddComponent<ProductionFinishedPanel>();
  engine::Image* icon = Shape(scene, root, "Icon", Place::Fill(0), Style::Leaf(), Style::kCircle);
  UI::MakeIcon(scene, icon->gameObject(), "Check", Place::Fill(20), "icon_check");
  panel->Icon = icon->gameObject();
  return root;
}

}  // namespace

// Each template is registered under the constant that its builder also gives to the root object. A
// new panel needs its own constant, builder and line here.
void RegisterFarmPanelTemplates(Scene& scene, engine::Assets& assets) {
  UI::RegisterPanelTemplate(scene, assets, kProductionPanel, BuildProductionPanel);
  UI::RegisterPanelTemplate(scene, assets, kBuildingStatusPanel, BuildBuildingStatusPanel);
  UI::RegisterPanelTemplate(scene, assets, kSkinSelectPanel, BuildSkinSelectPanel);
  UI::RegisterPanelTemplate(scene, assets, kProductionFinishedPanel, BuildProductionFinishedPanel);
}

}  // namespace Farm
