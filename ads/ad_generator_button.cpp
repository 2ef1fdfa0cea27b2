#include "ads/ad_generator_button.h"

#include "ads/ad_mediation_service.h"
#include "ads/ad_reward_targets.h"
#include "ads/speed_booster_popups.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "ui/ui_builders.h"

namespace Tillwright::AdRewards {

using AdMediation::AdMediationService;

void AdGeneratorButton::Awake() {
  if (!button) button = GetComponent<engine::Button>();
  if (auto* b = button.Get()) buttonBinding_ += b->onClick.Subscribe([this] { Click(); });
}

void AdGeneratorButton::OnDestroy() {
  serviceSubscriptions_.Clear();
  buttonBinding_.Clear();
}

void AdGeneratorButton::RefreshButton() {
  engine::Scene& scene = *gameObject()->scene();
  _generatorController = scene.FindObjectOfType<IAdBoxGenerator>(true);
  _levelController = FindCurrentLevel(scene);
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

void AdGeneratorButton::CheckInteractable() {
  auto* b = button.Get();
  if (!b) return;
  IAdLevelController* level = _levelController.Get();
  if (!level || !level->HasCurrentBox()) {
    b->interactable = false;
    return;
  }
  AdMediationService* service = AdMediationService::Instance();
  IAdBoxGenerator* generator = _generatorController.Get();
  b->interactable = service && generator && service->CheckRewardedAdReady(PlacementText(placementName)) &&
                    generator->CheckFreeSpace();
}

void AdGeneratorButton::Click() {
  if (auto* b = button.Get()) b->interactable = false;
  AdMediationService* service = AdMediationService::Instance();
  if (!service) throw AdMediation::AdMediationError(AdMediation::AdMediationErrorCodes::NotInitialized);
  service->ShowRewardedAd(PlacementText(placementName), nullptr);
}

void AdGeneratorButton::OnReward(const std::string& placement,
                                 const std::shared_ptr<AdMediation::IAdMediationReward>&) {
  if (placement != PlacementText(placementName)) return;
  IAdBoxGenerator* generator = _generatorController.Get();
  if (!generator) {
    // Kept pending: it is offered again once a generator is there.
    engine::Log::Warning("A free box was watched for, but the field has no box generator");
    return;
  }
  generator->SpawnBox(true);
  if (auto* service = AdMediationService::Instance()) service->CollectReward();
  CheckInteractable();
}

UI::HudComponentBuilder AdGeneratorButtonBuilder() {
  return [](engine::Scene& scene, engine::GameObject* hud) -> engine::Component* {
    namespace Style = UI::Style;
    engine::Button* b = UI::MakeButton(scene, hud, "AdGeneratorButton", UI::Place::Bottom({240, 300}, {150, 150}),
                                       Style::SunOrange(), Style::kCircle);
    UI::AddButtonIcon(b, "icon_video", 84, {0, 10});
    engine::Image* pill = UI::MakeImage(scene, b->gameObject(), "Caption", UI::Place::Bottom({0, -30}, {230, 56}),
                                        Style::WoodDark(), Style::kPill);
    pill->raycastTarget = false;
    UI::MakeLocalizedText(scene, pill->gameObject(), "Label", UI::Place::Fill(2),
                          Manager::LocalizationTableNames::General, "button_generator_free_box", Style::kFontSmall,
                          Style::White(), true);
    auto* ad = b->gameObject()->AddComponent<AdGeneratorButton>();
    // Not pressable until the first level start has checked it.
    b->interactable = false;
    return ad;
  };
}

}  // namespace Tillwright::AdRewards
