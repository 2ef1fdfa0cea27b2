#pragma once
// Opens preloaded popup templates by address and keeps the list of open popups.
#include <map>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/manager.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "engine/single_instance.h"
#include "ui/base_popup.h"

namespace engine {
class RectTransform;
}
namespace Tillwright::UI {
struct UiTemplate;
}

class PopUpManager : public engine::Component, public Tillwright::Manager::ManagerBase, public engine::SingleInstance<PopUpManager> {
 public:
  using IPopup = Tillwright::Manager::Popup::IPopup;
  using IPopupData = Tillwright::Manager::Popup::IPopupData;

    ~PopUpManager() override;

  // Configured.
  engine::Ref<engine::RectTransform> popupParent;
  std::vector<std::string> preloadKeys;

  // Throws engine::Error("Popup not preloaded " + popupName) for an unknown address. Null when
  // the popup is not a T (it is opened all the same).
  template <typename T>
  T* OpenPopup(const std::string& popupName, std::shared_ptr<IPopupData> popupData = nullptr) {
    return dynamic_cast<T*>(OpenPopupOfAnyType(popupName, std::move(popupData)));
  }
  IPopup* OpenPopupOfAnyType(const std::string& popupName, std::shared_ptr<IPopupData> popupData);

  // True when an open popup's type is exactly T (a derived type does not count).
  template <typename T>
  bool CheckPopupOpen() const {
    for (IPopup* p : _popups)
      if (typeid(*p) == typeid(T)) return true;
    return false;
  }
  // Closes every popup open now.
  void CloseAllPopup();

  void Register() override;
  void Deregister() override {}
  void AllRegistered() override {}

  void Awake() override;
  void OnDestroy() override;

  const std::vector<IPopup*>& Popups() const { return _popups; }
  // The address each open popup was opened with, in opening order.
  std::vector<std::string> PopupAddresses() const;
  bool IsPreloaded(const std::string& address) const { return _preloadedPrefabs.count(address) > 0; }

 private:
  engine::Routine Preload();
  void OnPopupClosed(IPopup* popup);

  struct Entry {
    std::string address;
    engine::Subscription closed;
  };

  std::map<std::string, std::shared_ptr<Tillwright::UI::UiTemplate>> _preloadedPrefabs;
  std::vector<IPopup*> _popups;
  std::map<IPopup*, Entry> entries_;
  bool duplicate_ = false;
};
