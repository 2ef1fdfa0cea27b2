/*
 * Takes a piece of litter from locked through unlocked to cleaned. Free litter listens for skin
 * purchases on the farm and unlocks at the first one for its trigger building; a tap then opens
 * the panel, and CleanLitter ends the story whoever calls it. The purchase subscription is dropped
 * as soon as the litter leaves the locked state for good.
 */
#include "farm/litter_controller.h"

#include "engine/animation.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "farm/farm_building_controller.h"
#include "farm/farm_data.h"
#include "farm/farm_manager.h"
#include "farm/litter_panel.h"
#include "presentation/effect_manager.h"
#include "ui/i_panel.h"

namespace Farm {

engine::GameObject* LitterController::Look() const { return Folder ? Folder.Get() : gameObject(); }

void LitterController::Init() {
  // Without a farm manager the litter simply stays locked.
  Init(LitterState::Locked);
  auto* farm = FarmManager::Instance();
  if (!farm) return;
  purchaseSubscription_ = farm->OnBuildingPurchaseSkinEvent.Subscribe(
      [this](FarmBuildingController* building, const std::shared_ptr<BuildingSkinData>&) {
        if (state_ != LitterState::Locked || !building || !building->BuildingData) return;
        if (building->BuildingData->BuildingID == BuildingTriggerName) Unlock();
      });
}

void LitterController::Init(LitterState state) {
  state_ = state;
  switch (state) {
    case LitterState::Cleaned:
      // Starting as cleaned only hides the litter: no effect is shown and OnClean is not raised,
      // unlike in CleanLitter.
      StopListening();
      if (auto* look = Look()) look->SetActive(false);
      if (auto* box = BoxCollider.Get()) box->SetEnabled(false);
      break;
    case LitterState::Unlocked: Unlock(); break;
    case LitterState::Locked: break;
  }
}

void LitterController::Unlock() {
  state_ = LitterState::Unlocked;
  if (auto* effects = EffectManager::Instance())
    if (engine::GameObject* folder = Look())
      effects->CreateEffect(EffectType::WorldSparkles, folder, folder->transform().position(), sparkleScale);
  StopListening();
}

void LitterController::CleanLitter() {
  if (state_ == LitterState::Cleaned) return;
  // Set before OnClean is raised, so a listener that calls back in stops at the check above and
  // the event is raised once.
  state_ = LitterState::Cleaned;
  StopListening();
  OnClean.Invoke(Identifier);
  engine::GameObject* folder = Look();
  engine::Vec3 at = folder ? folder->transform().position() : transform().position();
  if (folder) folder->SetActive(false);
  if (auto* box = BoxCollider.Get()) box->SetEnabled(false);
  if (auto* box = selectionBox.Get()) box->SetActive(false);
  if (auto* effects = EffectManager::Instance()) effects->CreateEffect(EffectType::MagicPoof, at, sparkleScale * 0.4f);
  // The pieces are gone for good; the folder stays as the place of the litter.
  if (auto* f = Folder.Get())
    for (size_t i = 0; i < f->childCount(); ++i) f->scene()->Destroy(f->GetChild(i));
}

void LitterController::Clicked() {
  if (auto* a = animation.Get()) a->Play("Click");
  if (state_ != LitterState::Unlocked) return;
  // One panel for each litter: a second tap only replays the animation.
  if (_panel.Get()) return;
  auto data = std::make_shared<LitterPanelData>();
  data->Litter = this;
  data->PanelType = Tillwright::Manager::Panel::PanelType::Farm;
  data->Target = gameObject();
  Tillwright::Manager::Panel::IPanel* panel = CreateLitterPanel(data);
  if (!panel) return;
  _panel = dynamic_cast<engine::Component*>(panel);
  panelSubscription_ = panel->OnPanelDestroy().Subscribe([this](Tillwright::Manager::Panel::IPanel*) {
    _panel = nullptr;
    panelSubscription_ = {};
  });
  if (auto* box = selectionBox.Get()) box->SetActive(true);
}

void LitterController::Deselect() {
  if (auto* box = selectionBox.Get()) box->SetActive(false);
  if (state_ == LitterState::Unlocked)
    if (auto* panel = dynamic_cast<Tillwright::Manager::Panel::IPanel*>(_panel.Get())) {
      // The link to the panel is cut before Remove, so the panel's destroy event does not call
      // back into this litter while it is closing.
      panelSubscription_ = {};
      _panel = nullptr;
      panel->Remove();
    }
}

void LitterController::OnDestroy() {
  StopListening();
  // The callback captures this object and must not outlive it.
  panelSubscription_ = {};
}

}  // namespace Farm
