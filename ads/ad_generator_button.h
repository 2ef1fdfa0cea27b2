#pragma once
// The HUD's rewarded-video button beside the box generator: a watched video places the level's
// next box without charging suns. It shows that box's picture with a video badge and "Free".
#include <memory>
#include <string>

#include "ads/ad_reward_placement_name.h"
#include "ads/ad_reward_targets.h"
#include "engine/event.h"
#include "engine/object.h"
#include "ui/ui_panel_component.h"
#include "ui/ui_shell.h"

namespace engine {
class Button;
class Image;
}
namespace Tillwright::AdMediation {
class IAdMediationReward;
}

namespace Tillwright::AdRewards {

class IAdBoxGenerator;

class AdGeneratorButton : public engine::Component, public Manager::Canvas::IHudRefreshableButton {
 public:
  // Settings.
  AdRewardPlacementName placementName = AdRewardPlacementName::SpawnBox;
  engine::Ref<engine::Button> button;  // found on this object when empty
  AdRewardTargets targets;             // set by the builder
  engine::Ref<engine::Image> boxIcon;  // the picture of the box a video places

  // Called by the HUD at every level start: finds the generator and the level, subscribes to
  // the service once, and checks whether the button can be pressed.
  void RefreshButton() override;
  void Click();
  // Pressable exactly when the level has a box left, a video is ready and a spawn cell is free.
  void CheckInteractable();
  bool IsInteractable() const;

  void Awake() override;
  void Update(float dt) override;
  void OnDestroy() override;

 private:
  static constexpr float kRecheckSeconds = 0.2f;
  void ShowNextBox();
  // The level has a box left and a spawn cell is free.
  bool CanPlaceBox();
  bool OwnRewardPending() const;
  // A tap while it cannot be pressed: the reason in a toast.
  void ExplainRefusal();
  void PlaceWatchedBox();
  void OnReward(const std::string& placement, const std::shared_ptr<AdMediation::IAdMediationReward>& reward);

  engine::Ref<IAdBoxGenerator> _generatorController;
  engine::Ref<IAdLevelController> _levelController;
  engine::SubscriptionBag serviceSubscriptions_;
  engine::SubscriptionBag buttonBinding_;
  const void* subscribedTo_ = nullptr;
  bool waitingForRoom_ = false;  // a watched video whose box could not be placed yet
  float recheckTimer_ = 0;
};

// Builds the button for the HUD (UiShellSettings::adGeneratorButton).
UI::HudComponentBuilder AdGeneratorButtonBuilder(AdRewardTargets targets = {});

}  // namespace Tillwright::AdRewards
