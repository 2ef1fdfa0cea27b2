#include "ads/ad_generator_button.h"

#include "ads/ad_mediation_service.h"
#include "ads/ad_reward_targets.h"
#include "ads/speed_booster_popups.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "ui/toast.h"
#include "ui/ui_builders.h"

namespace Tillwright::AdRewards {

using AdMediation::AdMediationService;

namespace {
constexpr const char* kCommonBoxIcon = "icon_box";  // a level that names no picture of its own
}

void AdGeneratorButton::Awake() {
  if (!button) button = GetComponent<engine::Button>();
  if (auto* b = button.Get()) {
    buttonBinding_ += b->onClick.Subscribe([this] { Click(); });
    buttonBinding_ += b->onRefusedClick.Subscribe([this] { ExplainRefusal(); });
  }
}

void AdGeneratorButton::ExplainRefusal() {
  engine::GameObject* self = gameObject();
  if (waitingForRoom_) return UI::RefuseKey("refuse_free_box_waiting", self);
  IAdLevelController* level = _levelController.Get();
  if (!level) return;
  if (!level->HasCurrentBox()) return UI::RefuseKey("refuse_free_box_sold_out", self);
  if (!CanPlaceBox()) return UI::RefuseKey("refuse_box_no_room", self);
  AdMediationService* service = AdMediationService::Instance();
  if (!service || !service->CheckRewardedAdReady(PlacementText(placementName)))
    UI::RefuseKey("refuse_video_not_ready", self);
}

void AdGeneratorButton::OnDestroy() {
  serviceSubscriptions_.Clear();
  buttonBinding_.Clear();
}

void AdGeneratorButton::RefreshButton() {
  engine::Scene& scene = *gameObject()->scene();
  _generatorController = scene.FindObjectOfType<IAdBoxGenerator>(true);
  _levelController = FindCurrentLevel(scene, targets);
  AdMediationService* service = AdMediationService::Instance();
  // Once, however often the HUD refreshes; again only for a new service.
  if (service && subscribedTo_ != service) {
    serviceSubscriptions_.Clear();
    subscribedTo_ = service;
    serviceSubscriptions_ += service->OnRewardedVideoClosed.Subscribe([this] { CheckInteractable(); });
    serviceSubscriptions_ += service->OnRewardedVideoFailed.Subscribe([this](const std::string&) { CheckInteractable(); });
    serviceSubscriptions_ += service->OnRewardedVideoReady.Subscribe([this](const std::string&) { CheckInteractable(); });
    serviceSubscriptions_ += service->OnRewardedVideoReward.Subscribe(
        [this](const std::string& p, const std::shared_ptr<AdMediation::IAdMediationReward>& r) { OnReward(p, r); });
  }
  CheckInteractable();
}

bool AdGeneratorButton::IsInteractable() const {
  auto* b = button.Get();
  return b && b->interactable;
}

bool AdGeneratorButton::CanPlaceBox() {
  IAdLevelController* level = _levelController.Get();
  if (!level || !level->HasCurrentBox()) {
    // A new level may have come since the last look.
    _levelController = FindCurrentLevel(*gameObject()->scene(), targets);
    level = _levelController.Get();
  }
  if (!level || !level->HasCurrentBox()) return false;
  if (!_generatorController) _generatorController = gameObject()->scene()->FindObjectOfType<IAdBoxGenerator>(true);
  IAdBoxGenerator* generator = _generatorController.Get();
  return generator && generator->CheckFreeSpace();
}

bool AdGeneratorButton::OwnRewardPending() const {
  AdMediationService* service = AdMediationService::Instance();
  return service && service->IsRewardPending() && service->PendingPlacement() == PlacementText(placementName);
}

void AdGeneratorButton::CheckInteractable() {
  auto* b = button.Get();
  if (!b) return;
  AdMediationService* service = AdMediationService::Instance();
  // A video only when its box can be placed, and not while the last one still waits for room.
  b->interactable = service && !waitingForRoom_ && service->CheckRewardedAdReady(PlacementText(placementName)) &&
                    CanPlaceBox();
  ShowNextBox();
}

void AdGeneratorButton::ShowNextBox() {
  engine::Image* icon = boxIcon.Get();
  if (!icon) return;
  IAdLevelController* level = _levelController.Get();
  std::string name = level ? level->CurrentBoxIcon() : std::string();
  if (name.empty()) name = kCommonBoxIcon;
  if (icon->spriteName != name) icon->SetSprite(name);
}

void AdGeneratorButton::Update(float dt) {
  // Boxes are sold and cells taken or freed without telling the button: look again now and then.
  recheckTimer_ -= dt;
  if (recheckTimer_ > 0) return;
  recheckTimer_ = kRecheckSeconds;
  if (waitingForRoom_) {
    if (!OwnRewardPending()) waitingForRoom_ = false;
    else if (CanPlaceBox()) PlaceWatchedBox();
  }
  CheckInteractable();
}

void AdGeneratorButton::PlaceWatchedBox() {
  waitingForRoom_ = false;
  if (IAdBoxGenerator* generator = _generatorController.Get()) generator->SpawnBox(true);
  if (auto* service = AdMediationService::Instance()) service->CollectReward();
}

void AdGeneratorButton::Click() {
  // Pressed while it cannot be (the driver, a stale frame): no video for nothing.
  if (!IsInteractable()) return;
  if (auto* b = button.Get()) b->interactable = false;
  AdMediationService* service = AdMediationService::Instance();
  if (!service) throw AdMediation::AdMediationError(AdMediation::AdMediationErrorCodes::NotInitialized);
  service->ShowRewardedAd(PlacementText(placementName), nullptr);
}

void AdGeneratorButton::OnReward(const std::string& placement,
                                 const std::shared_ptr<AdMediation::IAdMediationReward>&) {
  if (placement != PlacementText(placementName)) return;
  if (!CanPlaceBox()) {
    // Kept pending: the box comes as soon as one can be placed.
    engine::Log::Info("A free box was watched for; it waits for a free spawn cell or the next box");
    waitingForRoom_ = true;
    CheckInteractable();
    return;
  }
  PlaceWatchedBox();
  CheckInteractable();
}

UI::HudComponentBuilder AdGeneratorButtonBuilder(AdRewardTargets targets) {
  return [targets](engine::Scene& scene, engine::GameObject* hud) -> engine::Component* {
    namespace Style = UI::Style;
    // Above the booster button in the right column, as the bucket stands above the farm button:
    // clear of the generator's circle and of the corner captions.
    engine::Button* b = UI::MakeButton(scene, hud, "AdGeneratorButton", UI::Place::BottomRight({60, 340}, {160, 160}),
                                       Style::SunOrange(), Style::kCircle);
    // What the video pays for: the level's next box, free. The video sign is a badge on it.
    engine::Image* box = UI::AddButtonIcon(b, kCommonBoxIcon, 92, {0, 14});
    engine::Image* badge = UI::MakeIcon(scene, b->gameObject(), "VideoBadge", UI::Place::TopRight({-14, -10}, {66, 66}),
                                        "icon_video");
    badge->raycastTarget = false;
    engine::Image* pill = UI::MakeImage(scene, b->gameObject(), "Caption", UI::Place::Bottom({-20, -30}, {270, 56}),
                                        Style::WoodDark(), Style::kPill);
    pill->raycastTarget = false;
    UI::MakeLocalizedText(scene, pill->gameObject(), "Label", UI::Place::Fill(2),
                          Manager::LocalizationTableNames::General, "button_generator_free_box", Style::kFontSmall,
                          Style::White(), true);
    auto* ad = b->gameObject()->AddComponent<AdGeneratorButton>();
    ad->targets = targets;
    ad->boxIcon = box;
    // Not pressable until the first level start has checked it.
    b->interactable = false;
    return ad;
  };
}

}  // namespace Tillwright::AdRewards
