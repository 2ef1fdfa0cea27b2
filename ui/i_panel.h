#pragma once
// The contract of a world panel: a small screen widget that floats over an object of the
// field or the farm.
#include <memory>

#include "engine/event.h"
#include "engine/math.h"
#include "engine/object.h"

namespace engine {
class Camera;
}

namespace Tillwright::Manager::Panel {

// Which world a panel belongs to.
enum class PanelType { Field = 0, Farm = 1 };

// The data a panel is created with. Concrete panels derive their own data from it.
// Target is the object the panel follows (its transform is read every frame).
class IPanelData {
 public:
  virtual ~IPanelData() = default;
  Panel::PanelType PanelType = Panel::PanelType::Field;
  engine::Ref<engine::GameObject> Target;
  // While this panel lives, every other panel is hidden.
  bool HideOtherPanels = false;
};

class IPanel {
 public:
  virtual ~IPanel() = default;

  virtual engine::Event<IPanel*>& OnPanelDestroy() = 0;
  virtual engine::Event<IPanel*>& OnPanelEnabled() = 0;
  virtual engine::Event<IPanel*>& OnPanelDisabled() = 0;
  virtual const std::shared_ptr<IPanelData>& PanelData() const = 0;
  virtual void SetPanelData(std::shared_ptr<IPanelData> data) = 0;
  virtual bool IsInitialized() const = 0;
  virtual void SetInitialized(bool value) = 0;

  virtual void Setup(std::shared_ptr<IPanelData> panelData) = 0;
  virtual void Refresh(std::shared_ptr<IPanelData> panelData) = 0;
  virtual void Remove() = 0;
  virtual void UpdatePosition(const engine::Camera& camera, engine::Vec2 size) = 0;
  virtual void Hide() = 0;
  virtual void Show() = 0;
};

}  // namespace Tillwright::Manager::Panel
