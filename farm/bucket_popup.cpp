/*
 * Shows the player's goods as a grid of tiles and keeps them in step with the bank while the popup
 * is open. Start makes the first tiles, and OnBalance then refreshes, adds or removes them as
 * balances change. _tiles finds a tile by its currency and order_ holds its place in the grid, so
 * the two must change together. RegisterBucket has to run first, since it registers the templates
 * for both the popup and its tiles.
 */
#include "farm/bucket_popup.h"

#include <algorithm>

#include "core/bank_manager.h"
#include "core/helpers.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "ui/input_manager.h"
#include "ui/popup_manager.h"
#include "ui/ui_builders.h"
#include "ui/ui_canvas_controller.h"
#include "ui/ui_template.h"

namespace Farm {

namespace UI = Tillwright::UI;
namespace Style = Tillwright::UI::Style;
using BankSpace::CurrencyAmount;
using BankSpace::CurrencyType;
using UI::Place;

void BucketTileComponent::Refresh(const CurrencyAmount& amount) {
  if (auto* i = Icon.Get()) i->SetSprite(Tillwright::Core::Helper::GetCurrencyIconString(amount.CurrencyType));
  if (auto* t = Amount.Get()) t->text = std::to_string(amount.Amount);
}

bool BucketPopup::Excluded(CurrencyType type) const {
  return std::find(exludeCurrency.begin(), exludeCurrency.end(), type) != exludeCurrency.end();
}

void BucketPopup::Start() {
  _tiles.clear();
  order_.clear();
  subscriptions_.Clear();
  // A click or a camera move anywhere closes the popup, as long as there is an input manager to
  // report it.
  if (auto* input = Tillwright::Manager::InputManager::Instance()) {
    subscriptions_ += input->OnCameraMoving.Subscribe([this] { Close(); });
    subscriptions_ += input->OnClick.Subscribe([this](engine::Vec2, bool) { Close(); });
  }
  auto* bank = BankSpace::BankManager::Instance();
  if (bank) {
    subscriptions_ += bank->OnUpdateBalance.Subscribe([this](const CurrencyAmount& a) { OnBalance(a); });
    for (const auto& [type, amount] : bank->Balance())
      if (amount > 0 && !Excluded(type)) CreateTile({type, amount});
  }
  // An empty bucket still shows one tile, Crop with 0, so the window is never blank at the start.
  if (_tiles.empty()) CreateTile({CurrencyType::Crop, 0});
}

void BucketPopup::CreateTile(const CurrencyAmount& amount) {
  engine::GameObject* parent = tileParent.Get();
  engine::Scene* scene = gameObject()->scene();
  if (!parent || !scene) return;
  engine::GameObject* obj = scene->Instantiate(tilePrefab, parent);
  auto* tile = obj ? obj->GetComponent<BucketTileComponent>() : nullptr;
  // Nothing is recorded until the tile exists with its component, so a failed creation leaves
  // _tiles and order_ as they were.
  if (!tile) return;
  tile->Refresh(amount);
  _tiles[amount.CurrencyType] = tile;
  order_.push_back(amount.CurrencyType);
  Layout();
}

void BucketPopup::OnBalance(const CurrencyAmount& a) {
  // Once closing has begun the tiles stay as they are, and excluded currencies never get one.
  if (Excluded(a.CurrencyType) || IsClosing()) return;
  auto it = _tiles.find(a.CurrencyType);
  if (it != _tiles.end()) {
    if (auto* t = it->second.Get()) t->Refresh(a);
  } else {
    CreateTile(a);
  }
  // A good that has run out loses its tile. Its entry leaves both containers, and Layout moves the
  // later tiles up to fill the hole.
  if (a.Amount <= 0) {
    auto gone = _tiles.find(a.CurrencyType);
    if (gone != _tiles.end()) {
      if (auto* t = gone->second.Get()) t->gameObject()->scene()->Destroy(t->gameObject());
      _tiles.erase(gone);
      order_.erase(std::remove(order_.begin(), order_.end(), a.CurrencyType), order_.end());
      Layout();
    }
  }
}

void BucketPopup::Layout() {
  // A grid of four, row by row, in the order the tiles came.
  const float w = 170, h = 200, gap = 20;
  for (size_t i = 0; i < order_.size(); ++i) {
    auto it = _tiles.find(order_[i]);
    if (it == _tiles.end() || !it->second) continue;
    if (auto* r = it->second->gameObject()->GetComponent<engine::RectTransform>()) {
      float col = static_cast<float>(i % 4), row = static_cast<float>(i / 4);
      // Columns sit at -1.5, -0.5, 0.5 and 1.5 steps of 190, which centres a full row on the
      // parent. The sixth tile (i = 5) has column 1 and row 1, so it lands at (-95, -220).
      r->SetAnchoredPosition({(col - 1.5f) * (w + gap), -row * (h + gap)});
    }
  }
}

void BucketPopup::Close() {
  // Unsubscribed before the base class starts closing, so further clicks and balance changes do
  // not reach a popup on its way out.
  subscriptions_.Clear();
  BasePopup::Close();
}

void BucketPopup::OnDestroy() {
  // Covers a popup destroyed without Close: the handlers capture this and must not outlive it.
  subscriptions_.Clear();
  BasePopup::OnDestroy();
}

void BucketPanel::OnClick() {
  auto* popups = PopUpManager::Instance();
  if (!popups) return;
  if (popups->CheckPopupOpen<BucketPopup>()) {
    popups->CloseAllPopup();
    return;
  }
  // A popup that cannot be opened is logged, and the exception does not escape from the button's
  // handler.
  try {
    popups->OpenPopupOfAnyType(kBucketPopup, nullptr);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("BucketPanel: ") + e.what());
  }
}

namespace {

constexpr const char* kBucketTile = "BucketTile";

engine::GameObject* BuildTile(engine::Scene& s, engine::GameObject* parent) {
  engine::Image* back = UI::MakeImage(s, parent, kBucketTile, Place::Top({0, 0}, {170, 200}),
                                      Style::WithAlpha(Style::Wood(), 0.25f), Style::kPanel);
  // The background takes no raycasts, so it does not count as the graphic under the pointer.
  back->raycastTarget = false;
  auto* tile = back->gameObject()->AddComponent<BucketTileComponent>();
  tile->Icon = UI::MakeIcon(s, back->gameObject(), "Icon", Place::Top({0, 16}, {110, 110}), "icon_farm");
  engine::Text* amount =
      UI::MakeText(s, back->gameObject(), "Amount", Place::Bottom({0, 12}, {160, 60}), "0", Style::kFontBody, Style::Ink(), true);
  amount->wrapping = false;
  tile->Amount = amount;
  return back->gameObject();
}

}  // namespace

void RegisterBucket(engine::Scene& scene, engine::Assets& assets) {
  scene.RegisterTemplate(kBucketTile, BuildTile);
  UI::RegisterPopupTemplate(scene, assets, kBucketPopup, [](engine::Scene& s, engine::GameObject* parent) {
    UI::PopupFrame f = UI::BuildPopupFrame(s, parent, kBucketPopup, "title_popup_bucket", {820, 760});
    auto* popup = f.root->AddComponent<BucketPopup>();
    popup->_canvasGroup = f.root->GetComponent<engine::CanvasGroup>();
    popup->tilePrefab = kBucketTile;
    // Money and progress have their own counters.
    popup->exludeCurrency = {CurrencyType::Coin, CurrencyType::Diamond, CurrencyType::Sun, CurrencyType::FieldGoal,
                             CurrencyType::None};
    popup->tileParent = UI::MakeRect(s, f.window, "Tiles", Place::Top({0, 190}, {760, 440}));
    return f.root;
  });
  auto* hud = scene.FindObjectOfType<Tillwright::Manager::Canvas::UICanvasController>(true);
  // Without a HUD or its bucket button the templates are still registered; only the button is left
  // alone.
  if (!hud || !hud->BucketPanel) return;
  engine::GameObject* button = hud->BucketPanel->gameObject();
  // A second call stops here, so the button is not bound twice and one tap does not open and close
  // the popup at once.
  if (button->GetComponent<BucketPanel>()) return;
  auto* panel = button->AddComponent<BucketPanel>();
  panel->CurrencyPosition = button;
  if (auto* b = button->GetComponent<engine::Button>()) b->Bind([panel] { panel->OnClick(); });
}

}  // namespace Farm
