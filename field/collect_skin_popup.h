#pragma once
// The popup that shows a farm building skin found on the field, and can take the player to the
// building it belongs to.
#include <memory>

#include "engine/object.h"
#include "ui/base_popup.h"

namespace engine {
class Assets;
class Image;
class Scene;
class Text;
}  // namespace engine
namespace Farm {
class BuildingSkinData;
}

namespace Field {

inline constexpr const char* kCollectSkinPopup = "CollectSkinPopup";

class CollectSkinPopupData : public Tillwright::Manager::Popup::IPopupData {
 public:
  std::shared_ptr<Farm::BuildingSkinData> BuildingSkinData;
};

class CollectSkinPopup : public Tillwright::Manager::Popup::BasePopup {
 public:
  // Template settings.
  engine::Ref<engine::Text> BuildingSkinNameText;
  engine::Ref<engine::Text> SkinNameText;
  engine::Ref<engine::Image> SkinImage;

  void Open(std::shared_ptr<Tillwright::Manager::Popup::IPopupData> popupData) override;
  // Closes, then shows the farm with the camera on the skin's building.
  void OnGoToBuildingClick();
  void OnClick() { Close(); }

  const std::shared_ptr<Farm::BuildingSkinData>& Skin() const { return _buildingSkinData; }
  std::string Description() const override { return "CollectSkinPopup"; }

 private:
  std::shared_ptr<Farm::BuildingSkinData> _buildingSkinData;
};

void RegisterCollectSkinPopup(engine::Scene& scene, engine::Assets& assets);

}  // namespace Field
