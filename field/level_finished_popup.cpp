/*
 * Fills the win popup with its reward, keeps a sunburst turning and turns the press on its button
 * into the payout and the end of the level. RegisterLevelFinishedPopup hands over a builder that
 * lays out the widgets and stores references to them in the popup component. Open later copies
 * reward and level from the popup data into fields, and OnCollectClick works from those fields
 * alone.
 */
#include "field/level_finished_popup.h"

#include "core/bank_manager.h"
#include "core/helpers.h"
#include "engine/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "field/level_controller.h"
#include "field/resource_collect_spawner.h"
#include "presentation/sound_manager.h"
#include "ui/ui_builders.h"
#include "ui/ui_template.h"

namespace Core {

using Tillwright::Core::SoundManager;
using Tillwright::Core::SoundTag;

namespace {

void Play(SoundTag tag) {
  if (auto* sound = SoundManager::Instance()) sound->PlaySound(tag);
}

}  // namespace

void LevelFinishedPopup::Open(std::shared_ptr<Tillwright::Manager::Popup::IPopupData> popupData) {
  BasePopup::Open(popupData);
  Play(SoundTag::Field_LevelWon);
  // Data of another type leaves the defaults in place: a reward of 0 coins and no level to finish.
  if (auto data = std::dynamic_pointer_cast<LevelFinishedPopupData>(popupData)) {
    _goldReward = data->GoldReward;
    _levelController = data->LevelController;
  }
  // The sprite tag refers to the coin sprite asset that the template sets on this text, so the two
  // have to change together.
  if (auto* text = GoldRewardText.Get()) text->text = "<sprite index=0>" + Utils::NiceNumber(_goldReward.Amount);
}

void LevelFinishedPopup::Update(float dt) {
  if (engine::GameObject* effect = RotateEffect.Get()) {
    engine::Vec3 e = effect->transform().localEulerAngles();
    // Scaling by dt keeps the speed independent of the frame rate: a step of 0.02 s adds 1 degree,
    // and a full turn takes 7.2 s.
    e.z += kRotateSpeed * dt;
    effect->transform().SetLocalEulerAngles(e);
  }
}

void LevelFinishedPopup::OnCollectClick() {
  // One reward and one level end, however often the button is hit before the popup is gone.
  if (collected_) return;
  // Set before the payout and Close, so a press that arrives while they run is already refused.
  // Nothing here clears it again.
  collected_ = true;
  Play(SoundTag::UIClick);
  // Paid before Close, because the spawn position is the badge inside this popup.
  General::PayFromWidget(_goldReward, GoldSpawnPosition.Get());
  if (auto* level = _levelController.Get()) level->Finish();
  Close();
}

void RegisterLevelFinishedPopup(engine::Scene& scene, engine::Assets& assets) {
  namespace UI = Tillwright::UI;
  namespace Style = Tillwright::UI::Style;
  using UI::Place;
  UI::RegisterPopupTemplate(scene, assets, kLevelFinishedPopup, [](engine::Scene& s, engine::GameObject* parent) {
    UI::PopupFrame f = UI::BuildPopupFrame(s, parent, kLevelFinishedPopup, "title_popup_level_finished", {900, 1100});
    auto* popup = f.root->AddComponent<LevelFinishedPopup>();
    popup->_canvasGroup = f.root->GetComponent<engine::CanvasGroup>();

    engine::Text* description = UI::MakeLocalizedText(s, f.window, "Description", Place::Top({0, 170}, {760, 130}),
                                                      Tillwright::Manager::LocalizationTableNames::General,
                                                      "description_popup_level_finished");
    description->wrapping = true;

    // A sunburst turning behind the reward.
    engine::Image* burst = UI::MakeImage(s, f.window, "RotateEffect", Place::Center({0, 60}, {460, 460}),
                                         Style::WithAlpha(Style::SunYellow(), 0.45f), "sun");
    burst->raycastTarget = false;
    popup->RotateEffect = burst->gameObject();
    engine::Image* badge = UI::MakeImage(s, f.window, "Badge", Place::Center({0, 60}, {280, 280}), Style::Gold(),
                                         Style::kCircle);
    badge->raycastTarget = false;
    UI::MakeIcon(s, badge->gameObject(), "Coin", Place::Fill(50), "coin");
    popup->GoldSpawnPosition = badge->rectTransform();

    engine::Text* reward = UI::MakeText(s, f.window, "GoldRewardText", Place::Center({0, -170}, {600, 110}),
                                        "<sprite index=0>", Style::kFontTitle, Style::Ink(), true);
    reward->spriteAsset = {"coin"};
    popup->GoldRewardText = reward;

    engine::Button* collect =
        UI::MakeButton(s, f.window, "CollectButton", Place::Bottom({0, 70}, {560, 150}), Style::Leaf(), Style::kButton);
    UI::AddButtonLocalizedLabel(collect, "button_level_finished_collect", Style::kFontLarge);
    collect->Bind([popup] { popup->OnCollectClick(); });
    return f.root;
  });
}

}  // namespace Core
