/*
 * Drives two purchase cues of the farm: a pointer at one building and an icon that pings while the
 * farm manager reports buildings ready. The pointer is hidden from Awake until Init binds it to a
 * building; it then picks its look again on coin changes and destroys its own object once that
 * building reports a skin selected or purchased. The icon reads its state from the manager at
 * Start and on the manager's events, and its Update only acts while that state is on.
 */
#include "farm/upgrade_pointer_controller.h"

#include "core/bank_manager.h"
#include "engine/camera.h"
#include "engine/model.h"
#include "engine/scene.h"
#include "engine/ui/rect_transform.h"
#include "farm/farm_building_controller.h"
#include "farm/farm_data.h"
#include "farm/farm_manager.h"

namespace Farm {

namespace {
void SetSprite(engine::Model* model, const std::string& sprite) {
  if (!model) return;
  for (auto& part : model->parts)
    if (part.shape == engine::ModelShape::Billboard) part.sprite = sprite;
}
}  // namespace

void UpgradePointerController::Awake() {
  if (auto* p = Pointer.Get()) p->SetEnabled(false);
}

void UpgradePointerController::Init(FarmBuildingController& building) {
  if (auto* manager = FarmManager::Instance()) _camera = manager->FarmCamera;
  _building = &building;
  // Emptied first so that a repeated Init leaves no handlers of an earlier building behind.
  subscriptions_.Clear();
  auto gone = [this](FarmBuildingController* b, const std::shared_ptr<BuildingSkinData>&) {
    if (b == _building.Get()) Remove();
  };
  subscriptions_ += building.OnSelectSkin.Subscribe(gone);
  subscriptions_ += building.OnPurchaseSkin.Subscribe(gone);
  subscriptions_ += building.OnLitterCleaned.Subscribe([this] {
    if (auto* b = _building.Get()) transform().SetPosition(b->GetPointerPosition());
  });
  // The look is chosen before the model is enabled, so the pointer never appears with a stale
  // sprite or tint.
  ChooseLook();
  if (auto* p = Pointer.Get()) p->SetEnabled(true);
  if (auto* bank = BankSpace::BankManager::Instance())
    subscriptions_ += bank->OnUpdateBalance.Subscribe([this](const BankSpace::CurrencyAmount& a) {
      if (a.CurrencyType == BankSpace::CurrencyType::Coin) ChooseLook();
    });
  // Endless swing between the starting local height and 0.3 above it, 0.6 s each way: from 2.0 up
  // to 2.3 and back takes 1.2 s.
  bounce_ = engine::tween::MoveLocalY(transform(), transform().localPosition().y + 0.3f, 0.6f)
                .SetLoops(-1, engine::tween::LoopType::Yoyo)
                .SetLink(this);
}

void UpgradePointerController::ChooseLook() {
  FarmBuildingController* b = _building.Get();
  if (!b || !b->BuildingData) return;
  auto* bank = BankSpace::BankManager::Instance();
  // Without a bank the building counts as not affordable.
  affordable_ = bank && bank->SubtractPossible(b->BuildingData->TargetResource);
  engine::Model* model = Pointer.Get();
  if (b->FarmBuildingType == FarmBuildingType::Main) {
    SetSprite(model, affordable_ ? Main_EnoughMoney : Main_NotEnoughMoney);
  } else {
    transform().SetLocalScale({1, 1, 1});
    SetSprite(model, affordable_ ? Side_EnoughMoney : Side_NotEnoughMoney);
  }
  if (model) {
    float grey = affordable_ ? 1.0f : 162.0f / 255.0f;
    model->tint = engine::Color{grey, grey, grey, 1};
  }
}

const std::string& UpgradePointerController::CurrentSprite() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string none;
  if (auto* model = Pointer.Get())
    for (auto& part : model->parts)
      if (part.shape == engine::ModelShape::Billboard) return part.sprite;
  return none;
}

void UpgradePointerController::Update(float) {
  // Billboards face the camera when drawn; the object turns with it for anything else it holds.
  if (auto* cam = _camera.Get()) {
    engine::Vec3 to = cam->transform().position();
    engine::Vec3 at = transform().position();
    // The target takes the pointer's own height, so it turns about the vertical axis only and does
    // not tilt towards a higher camera.
    transform().LookAt({to.x, at.y, to.z});
  }
}

void UpgradePointerController::Remove() {
  subscriptions_.Clear();
  bounce_.Kill();
  gameObject()->scene()->Destroy(gameObject());
}

void UpgradePointerController::OnDestroy() { subscriptions_.Clear(); }

void FarmButtonNotificationIcon::Start() {
  if (auto* manager = FarmManager::Instance()) {
    subscriptions_ += manager->OnHasBuildingsReadyToPurchase.Subscribe([this] { ApplyState(); });
    subscriptions_ += manager->OnBuildingPurchaseSkinEvent.Subscribe(
        [this](FarmBuildingController*, const std::shared_ptr<BuildingSkinData>&) { ApplyState(); });
  }
  // The events only tell of later changes, so the present state is read once here.
  ApplyState();
}

void FarmButtonNotificationIcon::ApplyState() {
  auto* manager = FarmManager::Instance();
  _isActive = manager && manager->HasBuildingsReady();
  if (auto* f = Folder.Get()) f->SetActive(_isActive);
}

void FarmButtonNotificationIcon::Update(float dt) {
  if (!_isActive) return;
  _timer += dt;
  if (_timer <= PingInterval) return;
  // Reset before the rect check, so a missing rect is looked for again only after another full
  // interval.
  _timer = 0;
  engine::GameObject* folder = Folder.Get();
  auto* rect = folder ? folder->GetComponent<engine::RectTransform>() : nullptr;
  if (!rect) return;
  engine::Ref<engine::RectTransform> r = rect;
  auto get = [r] { return r ? r->anchoredPosition().y : 0.0f; };
  auto set = [r](float y) {
    if (r) r->SetAnchoredPosition({r->anchoredPosition().x, y});
  };
  // Up to y 50 in 0.5 s, then down to 0 in 1 s: 1.5 s in all, which fits in the default interval
  // of 3.
  engine::tween::To(*rect, get, set, 50.0f, 0.5f)
      .SetEase(engine::Ease::OutBounce)
      .SetLink(folder)
      .OnComplete([rect, get, set, folder] { engine::tween::To(*rect, get, set, 0.0f, 1.0f).SetLink(folder); });
}

void FarmButtonNotificationIcon::OnDestroy() { subscriptions_.Clear(); }

}  // namespace Farm
