#pragma once
// Base of every world panel: keeps its data, follows its target and fades with the hiding rule.
#include "engine/object.h"
#include "ui/i_panel.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace Tillwright::Manager::Panel {

class BasePanel : public engine::Component, public IPanel {
 public:
  // Configured by the template (found on the panel's object when left empty).
  engine::Ref<engine::RectTransform> _rectTransform;
  engine::Ref<engine::CanvasGroup> _canvasGroup;

  engine::Event<IPanel*>& OnPanelDestroy() override { return onPanelDestroy_; }
  engine::Event<IPanel*>& OnPanelEnabled() override { return onPanelEnabled_; }
  engine::Event<IPanel*>& OnPanelDisabled() override { return onPanelDisabled_; }
  const std::shared_ptr<IPanelData>& PanelData() const override { return panelData_; }
  void SetPanelData(std::shared_ptr<IPanelData> data) override { panelData_ = std::move(data); }
  bool IsInitialized() const override { return isInitialized_; }
  void SetInitialized(bool value) override { isInitialized_ = value; }
  bool IsVisible() const { return _isVisible; }

  void UpdatePosition(const engine::Camera& camera, engine::Vec2 size) override;
  void Hide() override;
  void Show() override;
  // Derived panels call this first, then fill their widgets.
  void Setup(std::shared_ptr<IPanelData> panelData) override;
  void Refresh(std::shared_ptr<IPanelData> panelData) override {}
  void Remove() override;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  float Alpha() const;

 protected:
  void SetAlpha(float alpha);
  engine::RectTransform* Rect();
  // Whether the last UpdatePosition moved the panel; after moving it further, a derived panel
  // keeps the result as the placement to compare with.
  bool PlacementChanged() const { return placementChanged_; }
  void KeepPlacement();

  std::shared_ptr<IPanelData> panelData_;
  bool isInitialized_ = false;
  bool _isVisible = false;

 private:
  engine::Event<IPanel*> onPanelDestroy_;
  engine::Event<IPanel*> onPanelEnabled_;
  engine::Event<IPanel*> onPanelDisabled_;
  bool removed_ = false;
  bool hiddenBeforeVisible_ = false;
  // What the last placement saw: nothing changed, nothing to do.
  struct Placement {
    const engine::Camera* camera = nullptr;
    float view[13] = {};  // camera position, rotation, lens and screen
    engine::Vec3 target;
    engine::Vec2 size;
    engine::Vec3 local;  // the panel's local position as written
    bool operator==(const Placement&) const = default;
  };
  Placement placed_;
  unsigned long long targetStamp_ = 0;  // the target transform's stamp when placed_ was taken
  bool hasPlacement_ = false;
  bool placementChanged_ = false;
};

}  // namespace Tillwright::Manager::Panel
