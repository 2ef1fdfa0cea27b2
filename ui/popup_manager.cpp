/*
 * Loads popup templates in the background and turns a loaded address into a live popup. Register
 * empties the lists and starts Preload, which fills _preloadedPrefabs and marks the manager
 * initialized after the last template. Opening looks the address up there and throws when it is
 * absent. An open popup is held twice, in entries_ (its address and close subscription) and in
 * _popups (opening order), and its close event removes it from both.
 */
#include "ui/popup_manager.h"

#include <algorithm>

#include "engine/error.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui/rect_transform.h"
#include "ui/ui_template.h"

PopUpManager::~PopUpManager() {
  ReleaseInstance();
}

void PopUpManager::Awake() {
  if (!ClaimInstance()) {
    duplicate_ = true;
    return;
  }
}

void PopUpManager::OnDestroy() {
  ReleaseInstance();
  entries_.clear();
}

void PopUpManager::Register() {
  if (duplicate_) return;
  ClaimInstance();
  _popups.clear();
  _preloadedPrefabs.clear();
  StartRoutine(Preload());
}

engine::Routine PopUpManager::Preload() {
  engine::Assets& assets = engine::Runtime::Current().GetAssets();
  std::vector<std::string> locations = Tillwright::UI::ResolvePreloadLocations(assets, preloadKeys);
  for (const std::string& address : locations) {
    auto op = assets.LoadAsync<Tillwright::UI::UiTemplate>(address);
    co_await op;
    // A failed load ends the routine before SetInitialized, so one bad template keeps this manager
    // from being marked initialized.
    if (!op.Succeeded()) {
      engine::Log::Error("Popup template " + address + " failed to load: " + op.Error());
      co_return;
    }
    if (_preloadedPrefabs.count(address)) {
      engine::Log::Error("Popup template " + address + " is listed twice");
      co_return;
    }
    _preloadedPrefabs[address] = op.Result();
  }
  SetInitialized(true);
}

PopUpManager::IPopup* PopUpManager::OpenPopupOfAnyType(const std::string& popupName,
                                                       std::shared_ptr<IPopupData> popupData) {
  auto it = _preloadedPrefabs.find(popupName);
  if (it == _preloadedPrefabs.end()) throw engine::Error("Popup not preloaded " + popupName);
  engine::Scene& scene = *gameObject()->scene();
  engine::GameObject* parent = popupParent ? popupParent->gameObject() : nullptr;
  engine::GameObject* obj = scene.Instantiate(it->second->Address, parent);
  if (!obj) throw engine::Error("Popup template " + popupName + " built nothing");
  // Later popups draw above earlier ones.
  obj->SetAsLastSibling();
  IPopup* popup = obj->GetComponent<IPopup>();
  if (!popup) {
    scene.Destroy(obj);
    throw engine::Error("Popup template " + popupName + " has no popup component");
  }
  // The entry and its subscription must exist before Open runs. If the popup closes itself inside
  // Open, OnPopupClosed erases the entry, and the count below then keeps the pointer out of
  // _popups.
  Entry& entry = entries_[popup];
  entry.address = popupName;
  entry.closed = popup->OnClosed().Subscribe([this](IPopup* p) { OnPopupClosed(p); });
  popup->Open(std::move(popupData));
  // A popup that closed itself while opening is already gone from the list.
  if (entries_.count(popup)) _popups.push_back(popup);
  return popup;
}

void PopUpManager::OnPopupClosed(IPopup* popup) {
  std::erase(_popups, popup);
  entries_.erase(popup);
}

void PopUpManager::CloseAllPopup() {
  // Close can shrink _popups through OnPopupClosed, so the loop walks a copy. The lookup skips a
  // popup that went away while an earlier one was closing.
  for (IPopup* p : std::vector<IPopup*>(_popups))
    if (std::find(_popups.begin(), _popups.end(), p) != _popups.end()) p->Close();
}

std::vector<std::string> PopUpManager::PopupAddresses() const {
  std::vector<std::string> out;
  for (IPopup* p : _popups)
    if (auto it = entries_.find(p); it != entries_.end()) out.push_back(it->second.address);
  return out;
}
