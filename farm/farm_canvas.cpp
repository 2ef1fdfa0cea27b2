/*
 * Opens the skin popup for one building through the popup manager; with no manager the request is
 * dropped, and a standard exception thrown while opening is logged here instead of reaching
 * whoever asked.
 */
#include "farm/farm_canvas.h"

#include "engine/log.h"
#include "engine/scene.h"
#include "farm/farm_building_controller.h"
#include "farm/skin_select_popup.h"
#include "ui/popup_manager.h"

namespace Farm {

void FarmCanvas::Awake() {
  if (!ClaimInstance()) return;
}

void FarmCanvas::OnDestroy() {
  ReleaseInstance();
}

void FarmCanvas::CreateFarmBuildingSkinSelectPanel(FarmBuildingController& building) {
  auto* popups = PopUpManager::Instance();
  if (!popups) return;
  auto data = std::make_shared<SkinSelectPopupData>();
  data->FarmBuildingController = &building;
  try {
    popups->OpenPopupOfAnyType(kSkinSelectPopup, data);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("FarmCanvas: ") + e.what());
  }
}

}  // namespace Farm
