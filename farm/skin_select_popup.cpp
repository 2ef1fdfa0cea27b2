#include "farm/skin_select_popup.h"

#include "core/bank_manager.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "farm/farm_building_controller.h"
#include "farm/farm_data.h"
#include "farm/farm_model_controller.h"
#include "engine/ui/rect_transform.h"
#include "field/building_skin_data.h"
#include "presentation/localization_manager.h"
#include "ui/ui_builders.h"
#include "ui/ui_template.h"

namespace Farm {

namespace UI = Tillwright::UI;
namespace Style = Tillwright::UI::Style;
using UI::Place;
using Tillwright::Manager::LocalizationManager;
using Tillwright::Manager::LocalizationTableNames;

void SkinSelectPopup::Open(std::shared_ptr<Tillwright::Manager::Popup::IPopupData> popupData) {
  BasePopup::Open(popupData);
  auto data = std::dynamic_pointer_cast<SkinSelectPopupData>(popupData);
  _building = data ? data->FarmBuildingController : nullptr;
  BuildTiles();
}

void SkinSelectPopup::BuildTiles() {
  engine::GameObject* parent = TileParent.Get();
  FarmBuildingController* b = _building.Get();
  if (!parent || !b || !b->BuildingData) return;
  engine::Scene& s = *gameObject()->scene();
  const auto& skins = b->BuildingData->BuildingSkinDatas;
  auto* bank = BankSpace::BankManager::Instance();
  const float tileH = 200, gap = 24;
  float y = 0;
  for (size_t i = 0; i < skins.size(); ++i) {
    const auto& skin = skins[i];
    if (!skin) continue;
    // Tiles are keyed by the skin's address.
    engine::Image* tile =
        UI::MakeImage(s, parent, skin->Addressable, Place::Top({0, y}, {780, tileH}), Style::WithAlpha(Style::Wood(), 0.25f));
    tile->raycastTarget = false;
    UI::MakeIcon(s, tile->gameObject(), "Icon", Place::Left({20, 0}, {150, 150}),
                 skin->UIImage_Unlocked.empty() ? "icon_farm" : skin->UIImage_Unlocked);
    UI::MakeText(s, tile->gameObject(), "SkinName", Place::Left({190, 30}, {330, 70}), skin->SkinName, Style::kFontBody,
                 Style::Ink(), true);
    bool owned = skin->State == BuildingSkinState::Purchased;
    bool current = b->MainModel && b->MainModel->BuildingSkinData == skin &&
                   b->State() == FarmBuildingState::Purchased;
    std::string status = owned ? LocalizationManager::Get(LocalizationTableNames::General, "label_skin_owned")
                         : skin->State == BuildingSkinState::Locked
                             ? LocalizationManager::Get(LocalizationTableNames::General, "label_skin_found_on_field")
                             : "";
    UI::MakeText(s, tile->gameObject(), "Status", Place::Left({190, -40}, {330, 60}), status, Style::kFontSmall, Style::Ink());
    engine::Button* button = UI::MakeButton(s, tile->gameObject(), "BuyButton", Place::Right({20, 0}, {240, 120}),
                                            owned ? Style::Wood() : Style::Leaf(), Style::kButton);
    if (owned) {
      UI::AddButtonLocalizedLabel(button, "button_skin_select", Style::kFontSmall);
      button->interactable = !current;
    } else {
      UI::AddButtonIcon(button, "coin", 56, {-70, 0});
      engine::Text* price = UI::AddButtonLabel(button, std::to_string(skin->UnlockCost.Amount), Style::kFontBody);
      price->rectTransform()->SetAnchoredPosition({30, 0});
      price->wrapping = false;
      button->interactable = skin->State == BuildingSkinState::Unlocked && bank && bank->SubtractPossible(skin->UnlockCost);
    }
    std::shared_ptr<BuildingSkinData> chosen = skin;
    button->Bind([this, chosen] { OnSkinClick(chosen); });
    y += tileH + gap;
  }
}

bool SkinSelectPopup::OnSkinClick(const std::shared_ptr<BuildingSkinData>& skin) {
  FarmBuildingController* b = _building.Get();
  if (!b || !skin || IsClosing()) return false;
  if (skin->State == BuildingSkinState::Purchased) {
    b->SelectBuilding(skin);
  } else {
    auto* bank = BankSpace::BankManager::Instance();
    if (skin->State != BuildingSkinState::Unlocked || !bank || !bank->SubtractPossible(skin->UnlockCost)) return false;
    b->PurchaseBuilding(skin);
  }
  Close();
  return true;
}

void RegisterSkinSelectPopup(engine::Scene& scene, engine::Assets& assets) {
  UI::RegisterPopupTemplate(scene, assets, kSkinSelectPopup, [](engine::Scene& s, engine::GameObject* parent) {
    UI::PopupFrame f = UI::BuildPopupFrame(s, parent, kSkinSelectPopup, "title_popup_skin_select", {900, 1100});
    auto* popup = f.root->AddComponent<SkinSelectPopup>();
    popup->_canvasGroup = f.root->GetComponent<engine::CanvasGroup>();
    popup->TileParent = UI::MakeRect(s, f.window, "Skins", Place::Top({0, 170}, {780, 700}));
    engine::Button* close =
        UI::MakeButton(s, f.window, "CloseButton", Place::Bottom({0, 60}, {420, 120}), Style::Wood(), Style::kPill);
    UI::AddButtonLocalizedLabel(close, "button_popup_close", Style::kFontBody);
    close->Bind([popup] { popup->Close(); });
    return f.root;
  });
}

}  // namespace Farm
