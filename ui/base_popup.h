#pragma once
// Modal windows. A popup closes itself; the popup manager only opens them and forgets them
// when they close.
#include <memory>

#include "engine/event.h"
#include "engine/object.h"

namespace engine {
class CanvasGroup;
}

namespace Tillwright::Manager::Popup {

// The data a popup is opened with; popups that need data derive their own.
class IPopupData {
 public:
  virtual ~IPopupData() = default;
};

class IPopup {
 public:
  virtual ~IPopup() = default;
  virtual engine::Event<IPopup*>& OnClosed() = 0;
  virtual void Open(std::shared_ptr<IPopupData> popupData) = 0;
  virtual void Close() = 0;
};

class BasePopup : public engine::Component, public IPopup {
 public:
  // The popup's widgets; input stops here while it closes. Found on the object when empty.
  engine::Ref<engine::CanvasGroup> _canvasGroup;

  engine::Event<IPopup*>& OnClosed() override { return onClosed_; }
  // Plays the move-in sound. Derived popups call it first, then fill their widgets.
  void Open(std::shared_ptr<IPopupData> popupData) override;
  // Input off, move-out sound, OnClosed, then the popup's object goes at the end of the frame.
  // Derived popups that animate out call it when the animation ends.
  void Close() override;

  bool IsClosing() const { return closing_; }

  void OnDestroy() override;

 private:
  engine::Event<IPopup*> onClosed_;
  bool closing_ = false;
};

}  // namespace Tillwright::Manager::Popup
