/*
 * Takes one farm building through its states: not available, available with litter to clean, and
 * purchased with a model and perhaps a production. Init restores a saved state or sets a fresh
 * one, and SetBuildingAvailable, PurchaseBuilding and SelectBuilding change it later. state_ has
 * to be set before InitLitter, which reads it to decide what becomes of each piece. A click goes
 * to remaining litter first, then to a finished product, then to a panel or the skin popup.
 */
#include "farm/farm_building_controller.h"

#include <algorithm>

#include "core/bank_manager.h"
#include "engine/animation.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "farm/farm_data.h"
#include "farm/farm_manager.h"
#include "farm/farm_model_controller.h"
#include "farm/farm_panels.h"
#include "farm/farm_production_controller.h"
#include "farm/litter_controller.h"
#include "farm/skin_select_popup.h"
#include "field/building_skin_data.h"
#include "presentation/sound_manager.h"
#include "ui/input_manager.h"
#include "ui/popup_manager.h"

namespace Farm {

using Tillwright::Manager::InputManager;
using Tillwright::Manager::Panel::IPanel;

// Returns the new model's controller, or null after logging why. An object made from a template
// without a FarmModelController is destroyed again, so no stray model stays in the scene.
FarmModelController* CreateModel(engine::GameObject* parent, const std::string& templateAddress) {
  engine::Scene* scene = parent ? parent->scene() : nullptr;
  if (!scene || !scene->HasTemplate(templateAddress)) {
    engine::Log::Error("Farm: no model template at '" + templateAddress + "'");
    return nullptr;
  }
  engine::GameObject* model = scene->Instantiate(templateAddress, parent);
  auto* controller = model ? model->GetComponent<FarmModelController>() : nullptr;
  if (!controller && model) {
    engine::Log::Error("Farm: the template '" + templateAddress + "' has no model");
    scene->Destroy(model);
  }
  return controller;
}

const std::string& FarmBuildingController::BuildingID() const {
  // Static, so the reference returned for a building without data stays valid after the call.
  static const std::string none;
  return BuildingData ? BuildingData->BuildingID : none;
}

IPanel* FarmBuildingController::HeldPanel() const { return dynamic_cast<IPanel*>(_panel.Get()); }

// Hides the folder while the building is set up; both forms of Init show it again at the end.
// Positions that were not assigned fall back to the building itself.
void FarmBuildingController::ApplyDefaults() {
  if (auto* f = Folder.Get()) f->SetActive(false);
  isActive_ = false;
  if (!CameraFocusPosition) CameraFocusPosition = gameObject();
  if (!panelAnchorPosition_) panelAnchorPosition_ = gameObject();
  if (!ClickMePointerPosition) ClickMePointerPosition = gameObject();
  if (!BuildingEffectPosition) BuildingEffectPosition = gameObject();
  if (!PanelPosition) PanelPosition = gameObject();
}

// Has to run after every change of MainModel: it looks up the production again, so FarmProduction
// and hasProduction_ do not describe the model before.
void FarmBuildingController::PrepareMainModel() {
  FarmModelController* model = MainModel.Get();
  if (!model) {
    FarmProduction = nullptr;
    hasProduction_ = false;
    return;
  }
  model->Init(*this);
  FarmProduction = model->GetFarmProduction();
  hasProduction_ = FarmProduction.Get() != nullptr;
}

// For a building without a saved record: it starts as not available, with all its litter locked.
void FarmBuildingController::Init() {
  unlockedLitter_ = std::vector<std::string>{};
  ApplyDefaults();
  state_ = FarmBuildingState::NotAvailable;
  PrepareMainModel();
  InitLitter(std::vector<std::string>{});
  if (auto* f = Folder.Get()) f->SetActive(true);
  isActive_ = true;
}

void FarmBuildingController::Init(FarmBuildingState state, std::shared_ptr<BuildingSkinData> farmBuildingSkinData,
                                  std::shared_ptr<FarmModelTemplate> farmModelPrefab,
                                  FarmProductionState farmProductionState, float timer,
                                  const std::optional<std::vector<std::string>>& litter) {
  ApplyDefaults();
  switch (state) {
    case FarmBuildingState::Purchased:
      if (farmModelPrefab) {
        SelectModel(farmModelPrefab->Address, farmModelPrefab->BuildingSkinData);
      } else {
        // The saved model cannot be made: the building stays bought and shows its locked model.
        state_ = FarmBuildingState::Purchased;
        PrepareMainModel();
      }
      // Comes after SelectModel, so the saved skin wins over the one that belongs to the template.
      if (auto* m = MainModel.Get(); m && farmBuildingSkinData) m->BuildingSkinData = farmBuildingSkinData;
      // PrepareMainModel only finds the production; this call gives it the saved state and timer.
      if (hasProduction_)
        if (auto* p = FarmProduction.Get()) p->Init(*this, farmProductionState, timer);
      InitLitter(litter);
      break;
    case FarmBuildingState::Available:
      SetBuildingAvailable(litter);
      break;
    default:
      state_ = FarmBuildingState::NotAvailable;
      PrepareMainModel();
      // Kept as saved, so a restored farm saves the same record again.
      unlockedLitter_ = litter;
      break;
  }
  if (auto* f = Folder.Get()) f->SetActive(true);
}

// Replaces the main model and marks the building purchased. If the template cannot be made, the
// old model is gone all the same: MainModel is null, PrepareMainModel clears the production, and
// the state stays Purchased.
void FarmBuildingController::SelectModel(const std::string& templateAddress,
                                         const std::shared_ptr<BuildingSkinData>& templateSkin) {
  state_ = FarmBuildingState::Purchased;
  if (auto* old = MainModel.Get()) old->Remove();
  MainModel = nullptr;
  FarmModelController* model = CreateModel(gameObject(), templateAddress);
  if (model) {
    if (templateSkin) model->BuildingSkinData = templateSkin;
    // Moved into the folder so that ShowPreview, which hides the folder, hides this model as well.
    if (auto* f = Folder.Get()) model->gameObject()->SetParent(f, true);
  }
  MainModel = model;
  PrepareMainModel();
}

void FarmBuildingController::SetBuildingAvailable(const std::optional<std::vector<std::string>>& unlockedLitter) {
  // Only the step from NotAvailable counts, so a repeated call neither fires OnAvailable again nor
  // goes through the litter again.
  if (state_ != FarmBuildingState::NotAvailable) return;
  state_ = FarmBuildingState::Available;
  OnAvailable.Invoke(this);
  InitLitter(unlockedLitter);
  OpenStatusPanel();
}

void FarmBuildingController::OpenStatusPanel() {
  if (_panel) return;
  auto data = std::make_shared<BuildingStatusPanelData>();
  data->FarmBuilding = this;
  data->PanelType = Tillwright::Manager::Panel::PanelType::Farm;
  data->Target = PanelPosition.Get();
  // Not held: it removes itself when the building gets a skin.
  CreateFarmPanel(kBuildingStatusPanel, data);
}

// Purchased cleans every piece; Available cleans the listed ones, unlocks the others and listens
// to them; any other state locks them all. Cleaned and missing pieces leave the list, so once the
// building is available an empty litter means there is nothing left to clean.
void FarmBuildingController::InitLitter(const std::optional<std::vector<std::string>>& unlockedLitter) {
  unlockedLitter_ = unlockedLitter ? *unlockedLitter : std::vector<std::string>{};
  // Dropped first, so calling this again does not subscribe twice to the same piece.
  litterSubscriptions_.Clear();
  // Goes from the back, because erasing an entry shifts only those behind it, which are already
  // done. The test comes before the decrement: three pieces are visited as 2, 1, 0, and an empty
  // list not at all.
  for (size_t i = litter.size(); i-- > 0;) {
    LitterController* l = litter[i].Get();
    if (!l) {
      litter.erase(litter.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    if (state_ == FarmBuildingState::Purchased) {
      l->Init(LitterState::Cleaned);
      litter.erase(litter.begin() + static_cast<std::ptrdiff_t>(i));
    } else if (state_ == FarmBuildingState::Available) {
      const auto& cleaned = *unlockedLitter_;
      if (std::find(cleaned.begin(), cleaned.end(), l->Identifier) != cleaned.end()) {
        l->Init(LitterState::Cleaned);
        litter.erase(litter.begin() + static_cast<std::ptrdiff_t>(i));
      } else {
        l->Init(LitterState::Unlocked);
        litterSubscriptions_ += l->OnClean.Subscribe([this](const std::string& id) { OnClean(id); });
      }
    } else {
      l->Init(LitterState::Locked);
    }
  }
}

// Moves the piece from litter to unlockedLitter_, the list that InitLitter reads as already
// cleaned. The last piece brings up the status panel, and OnLitterCleaned fires after the lists
// are up to date.
void FarmBuildingController::OnClean(const std::string& identifier) {
  auto it = std::find_if(litter.begin(), litter.end(),
                         [&](const engine::Ref<LitterController>& l) { return l && l->Identifier == identifier; });
  if (it != litter.end()) litter.erase(it);
  if (!unlockedLitter_) unlockedLitter_ = std::vector<std::string>{};
  unlockedLitter_->push_back(identifier);
  if (litter.empty()) OpenStatusPanel();
  OnLitterCleaned.Invoke();
}

void FarmBuildingController::StoryPurchase() {
  if (auto* manager = FarmManager::Instance())
    if (auto* story = manager->StoryChecks.Get()) story->CheckBuildingPurchase(BuildingID());
}

// Does nothing without a skin. The story check comes before the model is replaced, while
// OnPurchaseSkin fires last, when the model, its skin and the production are in place.
void FarmBuildingController::PurchaseBuilding(const std::shared_ptr<BuildingSkinData>& skin) {
  if (!skin) return;
  StoryPurchase();
  SelectModel(skin->modelPrefab, skin);
  if (auto* m = MainModel.Get()) m->BuildingSkinData = skin;
  if (hasProduction_)
    if (auto* p = FarmProduction.Get()) p->Init(*this);
  if (auto* box = selectionBox.Get()) box->SetActive(false);
  OnPurchaseSkin.Invoke(this, skin);
}

// Works like PurchaseBuilding, but leaves the selection box alone and fires OnSelectSkin instead
// of OnPurchaseSkin.
void FarmBuildingController::SelectBuilding(const std::shared_ptr<BuildingSkinData>& skin) {
  if (!skin) return;
  StoryPurchase();
  SelectModel(skin->modelPrefab, skin);
  if (auto* m = MainModel.Get()) m->BuildingSkinData = skin;
  if (hasProduction_)
    if (auto* p = FarmProduction.Get()) p->Init(*this);
  OnSelectSkin.Invoke(this, skin);
}

void FarmBuildingController::ShowPreview(const std::shared_ptr<BuildingSkinData>& skin) {
  if (!skin) return;
  // Ends an earlier preview first, so there is one at a time. It also shows the folder, which is
  // why the folder is hidden only at the end.
  RemovePreview();
  FarmModelController* preview = CreateModel(gameObject(), skin->modelPrefab);
  _previewModel = preview;
  if (preview) preview->ShowPreview(*this);
  if (auto* f = Folder.Get()) f->SetActive(false);
}

void FarmBuildingController::RemovePreview() {
  if (auto* p = _previewModel.Get()) p->Remove();
  _previewModel = nullptr;
  if (auto* f = Folder.Get()) f->SetActive(true);
}

// Points one unit above the first remaining piece of litter, or at the pointer position once none
// is left.
engine::Vec3 FarmBuildingController::GetPointerPosition() const {
  for (const auto& l : litter)
    if (auto* piece = l.Get()) return piece->transform().position() + engine::Vec3{0, 1, 0};
  engine::GameObject* at = ClickMePointerPosition.Get();
  return at ? at->transform().position() : transform().position();
}

bool FarmBuildingController::SkinPopupOpen() const {
  auto* popups = PopUpManager::Instance();
  return popups && popups->CheckPopupOpen<SkinSelectPopup>();
}

void FarmBuildingController::Clicked() {
  if (state_ == FarmBuildingState::NotAvailable) return;
  // Only the first remaining piece gets the click, and the camera moves to it; the building itself
  // does not react until the litter is gone.
  for (const auto& l : litter)
    if (auto* piece = l.Get()) {
      piece->Clicked();
      if (auto* input = InputManager::Instance()) input->MoveCamera(piece->transform().position());
      return;
    }
  if (state_ == FarmBuildingState::Purchased) {
    FarmProductionController* p = hasProduction_ ? FarmProduction.Get() : nullptr;
    // Collecting comes first: when CollectProduct returns true the click is spent and no panel
    // opens.
    if ((!p || !p->CollectProduct()) && !SkinPopupOpen()) ClickOnPurchased();
    return;
  }
  // Available.
  if (auto* manager = FarmManager::Instance())
    if (auto* story = manager->StoryChecks.Get()) story->CheckBuildingFirstSelect(BuildingID());
  if (SkinPopupOpen() || !BuildingData) return;
  auto* bank = BankSpace::BankManager::Instance();
  // A player who cannot afford the building gets no popup; the story check above has already run
  // by then.
  if (!bank || !bank->SubtractPossible(BuildingData->TargetResource)) return;
  auto* popups = PopUpManager::Instance();
  if (!popups) return;
  auto data = std::make_shared<SkinSelectPopupData>();
  data->FarmBuildingController = this;
  try {
    popups->OpenPopupOfAnyType(kSkinSelectPopup, data);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Farm: ") + e.what());
  }
}

void FarmBuildingController::ClickOnPurchased() {
  if (auto* input = InputManager::Instance()) input->MoveCamera(transform().position());
  // The camera has moved by now, but a panel already held is not opened a second time.
  if (_panel) return;
  IPanel* panel = nullptr;
  if (FarmProductionController* p = hasProduction_ ? FarmProduction.Get() : nullptr) {
    // A finished product gets no panel, since it is collected by a click instead.
    if (p->State() == FarmProductionState::ProductReady) return;
    auto data = std::make_shared<FarmProductionPanelData>();
    data->FarmProduction = p;
    data->PanelType = Tillwright::Manager::Panel::PanelType::Farm;
    data->Target = PanelPosition.Get();
    data->Height = productionPanelHeight;
    panel = CreateFarmPanel(kProductionPanel, data);
  } else {
    auto data = std::make_shared<BuildingStatusPanelData>();
    data->FarmBuilding = this;
    data->PanelType = Tillwright::Manager::Panel::PanelType::Farm;
    data->Target = PanelPosition.Get();
    data->Height = skinSelectHeight;
    panel = CreateFarmPanel(kSkinSelectPanel, data);
  }
  HoldPanel(panel);
}

void FarmBuildingController::HoldPanel(IPanel* panel) {
  // A null panel leaves nothing held, so the next click can try again.
  _panel = dynamic_cast<engine::Component*>(panel);
  if (!panel) return;
  // When the panel is destroyed, the handler hides the selection box and clears _panel, which lets
  // a later click open a new one.
  panelSubscription_ = panel->OnPanelDestroy().Subscribe([this](IPanel*) {
    if (auto* box = selectionBox.Get()) box->SetActive(false);
    _panel = nullptr;
    panelSubscription_ = {};
  });
}

void FarmBuildingController::Select() {
  if (auto* sounds = Tillwright::Core::SoundManager::Instance()) sounds->PlaySound(Tillwright::Core::SoundTag::UIClick);
  if (auto* a = animation.Get()) a->Play("Click");
  if (state_ == FarmBuildingState::NotAvailable) return;
  FarmProductionController* p = hasProduction_ ? FarmProduction.Get() : nullptr;
  bool waiting = p && p->State() == FarmProductionState::ProductReady;
  // The box stays hidden while a product waits or litter remains, as a click then goes to those.
  if (!waiting && litter.empty())
    if (auto* box = selectionBox.Get()) box->SetActive(true);
}

void FarmBuildingController::Deselect() {
  if (auto* box = selectionBox.Get()) box->SetActive(false);
  // A held BuildingStatusPanel survives losing the selection; other held panels are removed with
  // it.
  if (IPanel* panel = HeldPanel(); panel && !dynamic_cast<BuildingStatusPanel*>(panel)) panel->Remove();
}

void FarmBuildingController::OnDestroy() {
  // Both sets of handlers capture this, so they are released with the building.
  panelSubscription_ = {};
  litterSubscriptions_.Clear();
}

}  // namespace Farm
