/*
 * Lets the player pick, preview, buy or put on a skin for one farm building. The popup makes a
 * tile for each skin, and a tile only draws itself and passes its clicks back; the popup checks
 * each request and hands it to the building. A tile has six faces of which one is shown at a time,
 * chosen from the state of its skin. The usual path is Open, then SelectTile for a preview, then
 * SelectSkin or PurchaseSkin, which close the popup. Close undoes what Open and the preview
 * changed.
 */
#include "farm/skin_select_popup.h"

#include "core/bank_manager.h"
#include "core/game_manager.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "farm/farm_building_controller.h"
#include "farm/farm_data.h"
#include "farm/farm_manager.h"
#include "farm/farm_model_controller.h"
#include "field/building_skin_data.h"
#include "presentation/localization_manager.h"
#include "ui/input_manager.h"
#include "ui/ui_builders.h"
#include "ui/ui_canvas_controller.h"
#include "ui/ui_panel_component.h"
#include "ui/ui_template.h"

namespace Farm {

namespace UI = Tillwright::UI;
namespace Style = Tillwright::UI::Style;
using UI::Place;
using Tillwright::Manager::LocalizationManager;
using Tillwright::Manager::LocalizationTableNames;

namespace {

std::string Text(const std::string& key) { return LocalizationManager::Get(LocalizationTableNames::General, key); }

// An empty reference is skipped, so a tile lacking some part still works; SetActive below does the
// same.
void SetText(const engine::Ref<engine::Text>& widget, const std::string& text) {
  if (auto* t = widget.Get()) t->text = text;
}

void SetActive(const engine::Ref<engine::GameObject>& obj, bool on) {
  if (auto* o = obj.Get()) o->SetActive(on);
}

// Null when there is no game manager yet or its canvas is of another type; callers then leave the
// button alone.
Tillwright::Manager::Canvas::UICanvasController* Hud() {
  auto* game = Tillwright::Manager::Games::GameManager::Instance();
  return game ? dynamic_cast<Tillwright::Manager::Canvas::UICanvasController*>(game->UICanvas.Get()) : nullptr;
}

void ShowFieldOpenButton(bool on) {
  if (auto* hud = Hud())
    if (auto* button = hud->FieldOpenButton.Get()) on ? button->Show() : button->Hide();
}

}  // namespace

// ---- a tile -----------------------------------------------------------------------------------

void FarmBuildingSkinSelectTile::Init(const std::shared_ptr<BuildingSkinData>& skin, SkinSelectPopup* popup) {
  // Fills in what does not change while the popup is open. A tile without a skin stays blank.
  _skinData = skin;
  _popup = popup;
  if (!skin) return;
  if (auto* i = SkinIcon.Get(); i && !skin->UIImage_Unlocked.empty()) i->SetSprite(skin->UIImage_Unlocked);
  // The name goes into all six faces at once, because switching faces later does not touch their
  // text.
  for (auto* name : {&CurrentSkin_SkinNameText, &SelectOwned_Folder_SkinNameText, &SelectNotOwned_SkinNameText, &UnlockUnsel_SkinNameText,
                     &LockUnsel_SkinNameText, &OwnedUnsel_SkinNameText})
    SetText(*name, skin->SkinName);
  const std::string cost = std::to_string(skin->UnlockCost.Amount);
  SetText(SelectNotOwned_SkinCostText, cost);
  SetText(UnlockUnsel_SkinCostText, cost);
  // The condition the game applies: a skin carried by a field token is found there; any other
  // locked skin waits for its price.
  SetText(LockUnsel_Condition, skin->FoundOnField ? Text("label_skin_found_on_field") : cost);
  // A first face only: a purchased skin also gets the unlocked one here, until RefreshTiles picks
  // the proper face at the end of Open.
  SetActive(UnlockUnsel_Folder, skin->State != BuildingSkinState::Locked);
  SetActive(LockUnsel_Folder, skin->State == BuildingSkinState::Locked);
}

// Hides the other faces in the same pass, so two never overlap. A null face hides all six.
void FarmBuildingSkinSelectTile::ShowFace(engine::GameObject* face) {
  for (auto* f : {&CurrentSkin_Folder, &SelectOwned_Folder, &SelectNotOwned_Folder, &UnlockUnsel_Folder,
                  &LockUnsel_Folder, &OwnedUnsel_Folder})
    if (auto* o = f->Get()) o->SetActive(o == face);
}

// Both buttons lie at the same place on the tile, so callers turn on one at most.
void FarmBuildingSkinSelectTile::ShowButtons(bool select, bool purchase) {
  SetActive(Select_Button, select);
  if (auto* b = Purchase_Button.Get()) b->gameObject()->SetActive(purchase);
}

// No button is offered, as this skin is already in use. The frame is left as it is, since Select
// and Deselect handle it.
void FarmBuildingSkinSelectTile::SetAsCurrentSkin() {
  ShowFace(CurrentSkin_Folder.Get());
  ShowButtons(false, false);
}

// Shows the picked face and the button that fits: use for an owned skin, buy for an unlocked one.
// A locked skin keeps its face, and SelectTile turns it away before this.
void FarmBuildingSkinSelectTile::Highlight() {
  if (!_skinData) return;
  switch (_skinData->State) {
    case BuildingSkinState::Purchased:
      ShowFace(SelectOwned_Folder.Get());
      ShowButtons(true, false);
      break;
    case BuildingSkinState::Unlocked: {
      ShowFace(SelectNotOwned_Folder.Get());
      ShowButtons(false, true);
      // Judged now: later balance changes leave the button as it is until the tile is picked again.
      auto* bank = BankSpace::BankManager::Instance();
      const bool affordable = bank && bank->SubtractPossible(_skinData->UnlockCost);
      if (auto* b = Purchase_Button.Get()) {
        // The colour is changed along with the flag, so a button that cannot be pressed also looks
        // that way. It is set both ways because the tile may be picked again with a different
        // balance.
        b->interactable = affordable;
        if (auto* g = b->targetGraphic.Get()) g->color = affordable ? Style::Leaf() : Style::Grey();
      }
      break;
    }
    case BuildingSkinState::Locked: break;
  }
}

// Turns on the frame without changing the face. The frame belongs to the tile as a whole, so it
// serves every face, whatever its name says.
void FarmBuildingSkinSelectTile::Select() {
  if (auto* f = SelectNotOwned_SelectedFrame.Get()) f->gameObject()->SetActive(true);
}

// Back to the resting look. The face follows the skin's state at this moment, so after a purchase
// the same call shows the owned face instead of the price.
void FarmBuildingSkinSelectTile::Deselect() {
  if (!_skinData) return;
  switch (_skinData->State) {
    case BuildingSkinState::Purchased: ShowFace(OwnedUnsel_Folder.Get()); break;
    case BuildingSkinState::Unlocked: ShowFace(UnlockUnsel_Folder.Get()); break;
    case BuildingSkinState::Locked: ShowFace(LockUnsel_Folder.Get()); break;
  }
  if (auto* f = SelectNotOwned_SelectedFrame.Get()) f->gameObject()->SetActive(false);
  ShowButtons(false, false);
}

void FarmBuildingSkinSelectTile::SelectClick() {
  // The tile checks nothing itself; the popup decides whether the click counts, and a click after
  // the popup is gone is dropped.
  if (auto* p = _popup.Get()) p->SelectTile(_skinData);
}

void FarmBuildingSkinSelectTile::SelectSkinClick() {
  if (auto* p = _popup.Get()) p->SelectSkin(_skinData);
}

void FarmBuildingSkinSelectTile::PurchaseClick() {
  if (auto* p = _popup.Get()) p->PurchaseSkin(_skinData);
}

// ---- the popup --------------------------------------------------------------------------------

void SkinSelectPopup::Open(std::shared_ptr<Tillwright::Manager::Popup::IPopupData> popupData) {
  BasePopup::Open(popupData);
  // Hidden while the tiles are being made and shown again once they have their proper faces.
  SetActive(folder, false);
  Tiles_.clear();
  ShowFieldOpenButton(false);
  auto data = std::dynamic_pointer_cast<SkinSelectPopupData>(popupData);
  _building = data ? data->FarmBuildingController : nullptr;
  FarmBuildingController* b = _building.Get();
  if (b) {
    // The camera is sent to the building before Listen subscribes to camera movement, which closes
    // the popup. A building without a focus point is looked at directly.
    engine::GameObject* focus = b->CameraFocusPosition ? b->CameraFocusPosition.Get() : b->gameObject();
    if (auto* input = Tillwright::Manager::InputManager::Instance()) input->MoveCamera(focus->transform().position());
  }
  engine::GameObject* parent = tileParent.Get();
  if (b && b->BuildingData && parent) {
    engine::Scene& s = *gameObject()->scene();
    const auto& skins = b->BuildingData->BuildingSkinDatas;
    const float width = 300, gap = 20;
    // Centres the row on the parent. Three skins take 3 * 300 + 2 * 20 = 940, so the first centre
    // is at -470 + 150 = -320 and the others at 0 and 320; a single skin lands on 0. The 1.0f
    // keeps the subtraction in floating point, so an empty list does not wrap around.
    const float left = -(static_cast<float>(skins.size()) * width + (skins.size() - 1.0f) * gap) / 2 + width / 2;
    for (size_t i = 0; i < skins.size(); ++i) {
      const auto& skin = skins[i];
      // A missing skin or a repeated address gets no tile, and its place in the row stays empty
      // because positions follow the list index.
      if (!skin || Tiles_.count(skin->Addressable)) continue;
      engine::GameObject* obj = s.Instantiate(tilePrefab, parent);
      auto* tile = obj ? obj->GetComponent<FarmBuildingSkinSelectTile>() : nullptr;
      // Checked before the tile is named, placed or stored, so a template without the component
      // never enters Tiles_.
      if (!tile) continue;
      // Tiles are keyed by the skin's address, and so named.
      obj->SetName(skin->Addressable);
      if (auto* rt = obj->GetComponent<engine::RectTransform>())
        rt->SetAnchoredPosition({left + static_cast<float>(i) * (width + gap), 0});
      tile->Init(skin, this);
      Tiles_[skin->Addressable] = tile;
    }
  }
  // Needs the complete set of tiles, as it sets the face of each and then marks the current one.
  RefreshTiles();
  SetActive(folder, true);
  StartRoutine(Listen());
}

// Null for a missing skin, for one without a tile and for a tile that has been destroyed, so
// callers check just once.
FarmBuildingSkinSelectTile* SkinSelectPopup::TileOf(const std::shared_ptr<BuildingSkinData>& skin) const {
  if (!skin) return nullptr;
  auto it = Tiles_.find(skin->Addressable);
  return it == Tiles_.end() ? nullptr : it->second.Get();
}

// Asks the building's main model and not the tile picked last, so choosing a tile does not by
// itself make its skin the current one.
FarmBuildingSkinSelectTile* SkinSelectPopup::CurrentTile() const {
  FarmBuildingController* b = _building.Get();
  if (!b || !b->MainModel) return nullptr;
  return TileOf(b->MainModel->BuildingSkinData);
}

void SkinSelectPopup::RefreshTiles() {
  // All tiles go back to rest first, which also clears old frames and buttons; marking the current
  // one before this would be undone.
  for (auto& [address, ref] : Tiles_)
    if (auto* t = ref.Get()) t->Deselect();
  FarmBuildingController* b = _building.Get();
  FarmBuildingSkinSelectTile* current = CurrentTile();
  // A tile in current implies a building, so b needs no check of its own. Before the building is
  // purchased, its current skin gets the frame but not the "in use" face.
  if (current && b->State() == FarmBuildingState::Purchased) current->SetAsCurrentSkin();
  if (current) current->Select();
}

engine::Routine SkinSelectPopup::Listen() {
  // After the frame of the tap that opened the popup, so that tap cannot close it again.
  co_await engine::EndOfFrame{};
  if (auto* farm = FarmManager::Instance())
    subscriptions_ += farm->OnBuildingPurchaseSkinEvent.Subscribe(
        [this](FarmBuildingController* building, const std::shared_ptr<BuildingSkinData>&) {
          // Purchases for other buildings are ignored; one for this building closes the popup even
          // when it was not made through it.
          if (building == _building.Get()) Close();
        });
  if (auto* input = Tillwright::Manager::InputManager::Instance()) {
    subscriptions_ += input->OnCameraMoving.Subscribe([this] { Close(); });
    // Only taps beside the interface close the popup, so tiles and buttons can be used.
    subscriptions_ += input->OnClick.Subscribe([this](engine::Vec2, bool overUi) {
      if (!overUi) Close();
    });
  }
  if (auto* bank = BankSpace::BankManager::Instance())
    subscriptions_ += bank->OnUpdateBalance.Subscribe([](const BankSpace::CurrencyAmount&) {});
}

void SkinSelectPopup::SelectTile(const std::shared_ptr<BuildingSkinData>& skin) {
  FarmBuildingSkinSelectTile* tile = TileOf(skin);
  // TileOf returns null for a null skin, so the state is read only when there is one. Nothing is
  // picked once closing has begun, or a preview could appear after Close removed it.
  if (!tile || skin->State == BuildingSkinState::Locked || IsClosing()) return;
  for (auto& [address, ref] : Tiles_)
    if (auto* t = ref.Get()) t->Deselect();
  tile->Highlight();
  FarmBuildingController* b = _building.Get();
  if (b) b->ShowPreview(skin);
  // Remembers the pick; the tile's buttons do not depend on it, as each passes its own skin.
  _selectedSkinData = skin;
  // Comes after Highlight on purpose: when the picked tile is the skin already in use, this
  // replaces its "select" button with the "in use" face.
  if (FarmBuildingSkinSelectTile* current = CurrentTile(); current && b->State() == FarmBuildingState::Purchased)
    current->SetAsCurrentSkin();
  // The frame goes on last, and only to the picked tile, since the loop above cleared it
  // everywhere.
  tile->Select();
}

void SkinSelectPopup::SelectSkin(const std::shared_ptr<BuildingSkinData>& skin) {
  FarmBuildingController* b = _building.Get();
  // Only an owned skin can be put on; an unlocked one has to go through PurchaseSkin.
  if (!b || !skin || skin->State != BuildingSkinState::Purchased || IsClosing()) return;
  b->SelectBuilding(skin);
  if (FarmBuildingSkinSelectTile* tile = TileOf(skin)) tile->Select();
  // Drawn again after the building has changed, so the tiles reflect the new skin while the popup
  // closes.
  RefreshTiles();
  Close();
}

void SkinSelectPopup::PurchaseSkin(const std::shared_ptr<BuildingSkinData>& skin) {
  FarmBuildingController* b = _building.Get();
  // Refuses a locked skin and one already owned, so a repeated click cannot buy the same skin
  // twice.
  if (!b || !skin || skin->State != BuildingSkinState::Unlocked || IsClosing()) return;
  // The button was judged when the tile was picked; the price must still be there now.
  auto* bank = BankSpace::BankManager::Instance();
  if (!bank || !bank->SubtractPossible(skin->UnlockCost)) return;
  b->PurchaseBuilding(skin);
  if (FarmBuildingSkinSelectTile* tile = TileOf(skin)) tile->Select();
  RefreshTiles();
  Close();
}

void SkinSelectPopup::Close() {
  // Close can be reached from taps, camera movement, a purchase and the close button, sometimes
  // more than one for a single action; only the first does the work.
  if (IsClosing()) return;
  // Dropped before anything else changes, so no event can reach a popup that is closing.
  subscriptions_.Clear();
  ShowFieldOpenButton(true);
  // Removes a skin that was only being looked at. SelectSkin and PurchaseSkin hand theirs to the
  // building before they close, so the order there matters.
  if (auto* b = _building.Get()) b->RemovePreview();
  BasePopup::Close();
}

// ---- templates --------------------------------------------------------------------------------

namespace {

// Starts hidden, because ShowFace later turns on the one that fits the skin's state.
engine::GameObject* Face(engine::Scene& s, engine::GameObject* tile, const char* name) {
  engine::GameObject* face = UI::MakeRect(s, tile, name, Place::Fill(0));
  face->SetActive(false);
  return face;
}

// The same place on every face, so the name does not jump when the face changes.
engine::Text* NameText(engine::Scene& s, engine::GameObject* face, const char* name) {
  engine::Text* t = UI::MakeText(s, face, name, Place::Top({0, 250}, {270, 64}), "", Style::kFontSmall, Style::Ink(), true);
  t->wrapping = false;
  return t;
}

// The coin stands left of the middle and the amount right of it, so that together they read as one
// centred line.
engine::Text* CostLine(engine::Scene& s, engine::GameObject* face, const char* name) {
  UI::MakeIcon(s, face, "CoinIcon", Place::Top({-70, 326}, {56, 56}), "coin");
  engine::Text* t = UI::MakeText(s, face, name, Place::Top({30, 320}, {160, 64}), "", Style::kFontBody, Style::Ink(), true);
  t->wrapping = false;
  return t;
}

// The whole tile is a button with the faces and the two action buttons as its children. Parts are
// stored in the tile component as they are made, and Init fills in their text later.
engine::GameObject* BuildTile(engine::Scene& s, engine::GameObject* parent) {
  engine::Button* root =
      UI::MakeButton(s, parent, kSkinSelectTile, Place::Center({0, 0}, {300, 520}), Style::WithAlpha(Style::Wood(), 0.35f),
                     Style::kRounded40);
  auto* tile = root->gameObject()->AddComponent<FarmBuildingSkinSelectTile>();
  engine::Image* frame = UI::MakeImage(s, root->gameObject(), "SelectedFrame", Place::Fill(0), Style::Gold(), Style::kRounded40);
  // The frame, the inner plate and the badge let taps through, so that the tile's own button
  // receives them.
  frame->raycastTarget = false;
  frame->gameObject()->SetActive(false);
  tile->SelectNotOwned_SelectedFrame = frame;
  // Inset by 10 on a frame that fills the tile, so the frame shows as a gold border 10 wide when
  // it is turned on.
  engine::Image* inner = UI::MakeImage(s, root->gameObject(), "Inner", Place::Fill(10), Style::Cream(), Style::kRounded24);
  inner->raycastTarget = false;
  engine::Image* badge = UI::MakeImage(s, root->gameObject(), "Badge", Place::Top({0, 36}, {190, 190}),
                                       Style::WithAlpha(Style::Leaf(), 0.3f), Style::kCircle);
  badge->raycastTarget = false;
  tile->SkinIcon = UI::MakeIcon(s, badge->gameObject(), "SkinIcon", Place::Fill(30), "icon_farm");
  engine::GameObject* t = root->gameObject();

  engine::GameObject* current = Face(s, t, "CurrentSkin_Folder");
  tile->CurrentSkin_SkinNameText = NameText(s, current, "SkinNameText");
  UI::MakeIcon(s, current, "Check", Place::Top({0, 326}, {56, 56}), "icon_check");
  UI::MakeLocalizedText(s, current, "InUse", Place::Top({0, 390}, {270, 60}), LocalizationTableNames::General,
                        "label_skin_current", Style::kFontSmall, Style::LeafDark(), true);
  tile->CurrentSkin_Folder = current;

  engine::GameObject* selectOwned = Face(s, t, "SelectOwned_Folder");
  tile->SelectOwned_Folder_SkinNameText = NameText(s, selectOwned, "SkinNameText");
  UI::MakeLocalizedText(s, selectOwned, "Owned", Place::Top({0, 320}, {270, 60}), LocalizationTableNames::General,
                        "label_skin_owned", Style::kFontSmall, Style::Ink());
  tile->SelectOwned_Folder = selectOwned;

  engine::GameObject* selectNotOwned = Face(s, t, "SelectNotOwned_Folder");
  tile->SelectNotOwned_SkinNameText = NameText(s, selectNotOwned, "SkinNameText");
  tile->SelectNotOwned_SkinCostText = CostLine(s, selectNotOwned, "SkinCostText");
  tile->SelectNotOwned_Folder = selectNotOwned;

  engine::GameObject* unlocked = Face(s, t, "UnlockUnsel_Folder");
  tile->UnlockUnsel_SkinNameText = NameText(s, unlocked, "SkinNameText");
  tile->UnlockUnsel_SkinCostText = CostLine(s, unlocked, "SkinCostText");
  tile->UnlockUnsel_Folder = unlocked;

  engine::GameObject* locked = Face(s, t, "LockUnsel_Folder");
  UI::MakeIcon(s, locked, "Lock", Place::Top({90, 36}, {70, 70}), "icon_lock");
  tile->LockUnsel_SkinNameText = NameText(s, locked, "SkinNameText");
  engine::Text* condition =
      UI::MakeText(s, locked, "Condition", Place::Top({0, 320}, {270, 130}), "", Style::kFontSmall, Style::Ink());
  // Unlike the names and prices, this may hold a whole sentence about finding the skin on the
  // field, so it breaks into lines.
  condition->wrapping = true;
  tile->LockUnsel_Condition = condition;
  tile->LockUnsel_Folder = locked;

  engine::GameObject* owned = Face(s, t, "OwnedUnsel_Folder");
  tile->OwnedUnsel_SkinNameText = NameText(s, owned, "SkinNameText");
  UI::MakeLocalizedText(s, owned, "Owned", Place::Top({0, 320}, {270, 60}), LocalizationTableNames::General,
                        "label_skin_owned", Style::kFontSmall, Style::Ink());
  tile->OwnedUnsel_Folder = owned;

  engine::Button* buy = UI::MakeButton(s, t, "BuyButton", Place::Bottom({0, 24}, {250, 110}), Style::Leaf(), Style::kButton);
  UI::AddButtonLocalizedLabel(buy, "button_skin_buy", Style::kFontBody);
  buy->gameObject()->SetActive(false);
  // Kept as a button because Highlight changes its colour and whether it can be pressed; for the
  // select button below, the object is enough, as it is only shown or hidden.
  tile->Purchase_Button = buy;
  engine::Button* use =
      UI::MakeButton(s, t, "SelectButton", Place::Bottom({0, 24}, {250, 110}), Style::Wood(), Style::kButton);
  UI::AddButtonLocalizedLabel(use, "button_skin_select", Style::kFontBody);
  use->gameObject()->SetActive(false);
  tile->Select_Button = use->gameObject();

  // The three buttons belong to the tile's own object, so the captured pointer lives as long as
  // they do.
  root->Bind([tile] { tile->SelectClick(); });
  buy->Bind([tile] { tile->PurchaseClick(); });
  use->Bind([tile] { tile->SelectSkinClick(); });
  return t;
}

}  // namespace

void RegisterSkinSelectPopup(engine::Scene& scene, engine::Assets& assets) {
  // The tile has a template of its own because Open makes one copy for each skin.
  scene.RegisterTemplate(kSkinSelectTile, BuildTile);
  UI::RegisterPopupTemplate(scene, assets, kSkinSelectPopup, [](engine::Scene& s, engine::GameObject* parent) {
    UI::PopupFrame f = UI::BuildPopupFrame(s, parent, kSkinSelectPopup, "title_popup_skin_select", {1020, 760});
    UI::Layout(f.title->gameObject(), Place::Top({0, 50}, {740, 100}));  // clear of the close button
    // No veil: the building above the window shows the picked skin, and a tap on the farm closes.
    if (auto* veil = f.root->GetComponent<engine::Image>()) {
      veil->color.a = 0;
      // Making the veil invisible is not enough: if it still caught taps, a tap on the farm would
      // count as one on the interface and Listen would not close the popup.
      veil->raycastTarget = false;
    }
    UI::Layout(f.window, Place::Bottom({0, 40}, {1020, 760}));
    auto* popup = f.root->AddComponent<SkinSelectPopup>();
    popup->_canvasGroup = f.root->GetComponent<engine::CanvasGroup>();
    popup->tileParent = UI::MakeRect(s, f.window, "Skins", Place::Top({0, 150}, {980, 520}));
    // Both names point to the same object, so Open hides just the row of tiles while the title and
    // the close button stay visible.
    popup->folder = popup->tileParent;
    engine::Button* close =
        UI::MakeButton(s, f.window, "CloseButton", Place::TopRight({24, 24}, {110, 110}), Style::Wood(), Style::kCircle);
    UI::AddButtonIcon(close, "icon_close", 64);
    close->Bind([popup] { popup->Close(); });
    return f.root;
  });
}

}  // namespace Farm
