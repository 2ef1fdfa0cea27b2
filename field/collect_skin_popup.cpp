/*
 * Builds the popup for a found building skin and fills it when it opens. Registration hands over a
 * builder that creates the frame, adds the popup component and wires its references and buttons;
 * Open later writes the skin's picture and names into those references. The skin is kept so that
 * the building button knows where to go.
 */
#include "field/collect_skin_popup.h"

#include "core/game_manager.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "field/building_skin_data.h"
#include "ui/ui_builders.h"
#include "ui/ui_template.h"

namespace Field {

void CollectSkinPopup::Open(std::shared_ptr<Tillwright::Manager::Popup::IPopupData> popupData) {
  // The base plays the move-in sound.
  BasePopup::Open(popupData);
  auto data = std::dynamic_pointer_cast<CollectSkinPopupData>(popupData);
  // Data of another kind, or none, gives no skin: the popup still opens, but with the picture and
  // empty texts of its template. Assigning here also clears a skin left from an earlier opening.
  _buildingSkinData = data ? data->BuildingSkinData : nullptr;
  if (!_buildingSkinData) return;
  // A skin without a sprite name keeps the picture already shown.
  if (auto* image = SkinImage.Get(); image && !_buildingSkinData->UIImage_Unlocked.empty())
    image->SetSprite(_buildingSkinData->UIImage_Unlocked);
  if (auto* t = BuildingSkinNameText.Get()) t->text = _buildingSkinData->BuildingName;
  if (auto* t = SkinNameText.Get()) t->text = _buildingSkinData->SkinName;
}

void CollectSkinPopup::OnGoToBuildingClick() {
  // Copied before Close, so nothing has to be read from the popup once it is closing. Without a
  // skin the name is empty.
  std::string building = _buildingSkinData ? _buildingSkinData->BuildingName : std::string();
  Close();
  if (auto* game = Tillwright::Manager::Games::GameManager::Instance()) game->StartFarmAndFocus(building);
}

void RegisterCollectSkinPopup(engine::Scene& scene, engine::Assets& assets) {
  namespace UI = Tillwright::UI;
  namespace Style = Tillwright::UI::Style;
  using UI::Place;
  UI::RegisterPopupTemplate(scene, assets, kCollectSkinPopup, [](engine::Scene& s, engine::GameObject* parent) {
    UI::PopupFrame f = UI::BuildPopupFrame(s, parent, kCollectSkinPopup, "title_popup_collect_skin", {900, 1160});
    auto* popup = f.root->AddComponent<CollectSkinPopup>();
    // The builder must set each reference that Open fills, because Open silently skips one that is
    // not set.
    popup->_canvasGroup = f.root->GetComponent<engine::CanvasGroup>();

    // The rows run down from the top: the badge ends at 180 + 380 = 560, the building name starts
    // at 600, and its height of 90 leads to the skin name at 690.
    engine::Image* badge = UI::MakeImage(s, f.window, "Badge", Place::Top({0, 180}, {380, 380}),
                                         Style::WithAlpha(Style::Leaf(), 0.35f), Style::kCircle);
    // Decoration only, so it must not catch taps.
    badge->raycastTarget = false;
    popup->SkinImage = UI::MakeIcon(s, badge->gameObject(), "SkinImage", Place::Fill(40), "icon_farm");
    popup->BuildingSkinNameText = UI::MakeText(s, f.window, "BuildingSkinNameText", Place::Top({0, 600}, {780, 90}), "",
                                               Style::kFontLarge, Style::Ink(), true);
    popup->SkinNameText =
        UI::MakeText(s, f.window, "SkinNameText", Place::Top({0, 690}, {780, 80}), "", Style::kFontBody, Style::Ink());

    engine::Button* go =
        UI::MakeButton(s, f.window, "GoToBuildingButton", Place::Bottom({0, 220}, {620, 140}), Style::Leaf(), Style::kButton);
    UI::AddButtonLocalizedLabel(go, "button_popup_collect_skin_go", Style::kFontBody);
    // The handler holds the popup made in this same build, so the button acts on its own popup.
    go->Bind([popup] { popup->OnGoToBuildingClick(); });
    engine::Button* close =
        UI::MakeButton(s, f.window, "CloseButton", Place::Bottom({0, 60}, {420, 120}), Style::Wood(), Style::kPill);
    UI::AddButtonLocalizedLabel(close, "button_popup_close", Style::kFontBody);
    close->Bind([popup] { popup->OnClick(); });
    return f.root;
  });
}

}  // namespace Field
