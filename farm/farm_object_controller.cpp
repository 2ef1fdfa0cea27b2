/*
 * Runs the life of purchasable farm objects: Init applies the state already held, a countdown may
 * delay the purchase, a tap opens a confirmation, and confirming charges the bank and makes the
 * listed objects interactable. State changes go through Lock, MakeInteractable and Unlock, which
 * keep the state and the shown folders in step. Fog overrides Unlock to start a fade that its
 * Update finishes, so its state is Unlocked before its look changes.
 */
#include "farm/farm_object_controller.h"

#include <algorithm>

#include "core/bank_manager.h"
#include "core/enum_names.h"
#include "engine/log.h"
#include "engine/model.h"
#include "engine/physics.h"
#include "farm/confirm_purchase_popup.h"
#include "presentation/localization_manager.h"
#include "ui/popup_manager.h"

namespace Farm {

void BaseFarmObjectController::Awake() {
  isInit_ = false;
  panelAnchorPosition_ = PanelAnchor ? PanelAnchor.Get() : gameObject();
}

engine::GameObject* BaseFarmObjectController::GetPanelPosition() const {
  // The scene's anchor is read first, so one set after Awake still wins over the stored fallback.
  if (auto* anchor = PanelAnchor.Get()) return anchor;
  return panelAnchorPosition_ ? panelAnchorPosition_.Get() : gameObject();
}

void BaseFarmObjectController::ShowLooks(bool unlocked, bool locked) {
  if (auto* f = UnlockedFolder.Get()) f->SetActive(unlocked);
  if (auto* f = LockedFolder.Get()) f->SetActive(locked);
}

void BaseFarmObjectController::Init() {
  switch (ObjectState) {
    case FarmObjectState::Inactive: Lock(); break;
    case FarmObjectState::Interactable: MakeInteractable(); break;
    // Unlock is virtual, so fog that starts out unlocked plays its fade here too.
    case FarmObjectState::Unlocked: Unlock(); break;
  }
  // Set last: listeners of OnInteractable called from this Init still see IsInit() as false.
  isInit_ = true;
}

void BaseFarmObjectController::Lock() {
  ObjectState = FarmObjectState::Inactive;
  ShowLooks(true, true);
}

void BaseFarmObjectController::MakeInteractable() {
  ShowLooks(true, true);
  ObjectState = FarmObjectState::Interactable;
  OnInteractable.Invoke(this);
}

void BaseFarmObjectController::Unlock() {
  ObjectState = FarmObjectState::Unlocked;
  ShowLooks(true, false);
  // Nothing to tap any more, and what stood behind it is reachable.
  if (auto* box = BoxCollider.Get()) box->SetEnabled(false);
}

void BaseFarmObjectController::UnlockConnectedBuildings() {
  for (auto& ref : UnlockObjectList)
    if (auto* o = ref.Get()) o->MakeInteractable();
}

bool BaseFarmObjectController::PurchaseBuilding() {
  // Bought once: a second confirmation (two popups) must not charge again.
  if (ObjectState == FarmObjectState::Unlocked) return false;
  auto* bank = BankSpace::BankManager::Instance();
  if (!bank || !bank->SubtractPossible(UnlockCost)) return false;
  bank->Subtract(UnlockCost);
  UnlockConnectedBuildings();
  Unlock();
  // Raised after the charge and both unlock steps, so listeners find this object Unlocked and its
  // connected objects already Interactable.
  OnPurchaseBuilding.Invoke(this);
  return true;
}

void BaseFarmObjectController::EndBlocker() {
  // Cleared before the event, so listeners see the object as tappable; the state itself stays
  // Interactable.
  IsTimerBlocked = false;
  EndBlockerTimer.Invoke(this);
}

void BaseFarmObjectController::Update(float dt) {
  // Time counts only while Interactable: an Inactive object keeps its full countdown until a
  // connected purchase opens it.
  if (ObjectState != FarmObjectState::Interactable || !IsTimerBlocked) return;
  CurrentBlockerDuration += dt;
  if (CurrentBlockerDuration >= BaseBlockerDuration) EndBlocker();
}

void BaseFarmObjectController::Clicked() {
  if (ObjectState != FarmObjectState::Interactable || IsTimerBlocked) return;
  auto* popups = PopUpManager::Instance();
  if (!popups) return;
  using Tillwright::Manager::LocalizationManager;
  using Tillwright::Manager::LocalizationTableNames;
  std::string description = PriceDescription("description_popup_unlock_area", UnlockCost);
  // The popup can outlast this object, so the callback goes through a reference and does nothing
  // once that is empty.
  engine::Ref<BaseFarmObjectController> self = this;
  auto data = std::make_shared<ConfirmPurchasePopupData>(
      LocalizationManager::Get(LocalizationTableNames::General, "title_popup_unlock_area"), description, UnlockCost, [self] {
        if (auto* o = self.Get()) o->PurchaseBuilding();
      });
  try {
    popups->OpenPopupOfAnyType(kConfirmPurchasePopup, data);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("FarmObject: ") + e.what());
  }
}

// ---- Fog -------------------------------------------------------------------------------------

void FogOfWarController::Awake() {
  isHiding_ = false;
  BaseFarmObjectController::Awake();
  if (auto* m = mesh.Get()) TargetColor = {m->tint.r, m->tint.g, m->tint.b, 0};
}

void FogOfWarController::Unlock() {
  // The scene sets the mesh after creation: its colour is read when the fade starts.
  if (auto* m = mesh.Get()) TargetColor = {m->tint.r, m->tint.g, m->tint.b, 0};
  ObjectState = FarmObjectState::Unlocked;
  isHiding_ = true;
  if (auto* box = BoxCollider.Get()) box->SetEnabled(false);
}

void FogOfWarController::Update(float dt) {
  // Fog blocked by a countdown counts it down too; otherwise it could never be bought.
  if (!isHiding_) {
    BaseFarmObjectController::Update(dt);
    return;
  }
  engine::Model* m = mesh.Get();
  // The cap keeps a long frame from overshooting the target. With dt 0.1, t is 0.3 and alpha goes
  // 1, 0.7, 0.49.
  float t = std::min(1.0f, dt * 3);
  if (m) {
    engine::Color& c = m->tint;
    c = {c.r + (TargetColor.r - c.r) * t, c.g + (TargetColor.g - c.g) * t, c.b + (TargetColor.b - c.b) * t,
         c.a + (TargetColor.a - c.a) * t};
  }
  // The easing only nears zero, so 0.05 ends it: at t 0.3 from alpha 1, that is the ninth step.
  // Without a mesh the fade ends at once.
  if (!m || m->tint.a <= 0.05f) {
    isHiding_ = false;
    ShowLooks(true, false);
  }
}

}  // namespace Farm
