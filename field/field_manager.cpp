#include "field/field_manager.h"

#include "ui/ui_canvas_controller.h"

#include "core/bank_manager.h"
#include "core/game_manager.h"
#include "engine/camera.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "field/cell_controller.h"
#include "field/field_data.h"
#include "field/grid_controller.h"
#include "field/level_loader.h"
#include "field/worker_controller.h"

namespace Tillwright::Manager::Games {

void FieldManager::Awake() {
  if (instance_ && instance_ != this) {
    // A second field manager leaves the first in charge.
    gameObject()->scene()->Destroy(gameObject());
    return;
  }
  instance_ = this;
}

void FieldManager::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

engine::Camera* FieldManager::FieldCamera() const { return fieldCamera.Get(); }

void FieldManager::Init() {
  Hide();
  isLevelRunning_ = false;
  _UICanvas = gameObject()->scene()->FindObjectOfType<Canvas::UICanvasController>(true);
  SetInitialized(true);
  if (GameManager::Instance()) StartRoutine(LevelStartRoutine());
}

engine::Routine FieldManager::LevelStartRoutine() {
  for (;;) {
    auto* game = GameManager::Instance();
    if (!game) co_return;
    if (game->GetManagerService().GetAllInitialized()) break;
    co_await engine::NextFrame{};
  }
  StartLevel(HighestLevelID);
}

void FieldManager::Show() {
  if (engine::Camera* cam = fieldCamera.Get()) cam->SetEnabled(true);
  if (auto* hud = _UICanvas.Get()) hud->ShowFieldUI();
}

void FieldManager::Hide() {
  if (engine::Camera* cam = fieldCamera.Get()) cam->SetEnabled(false);
}

bool FieldManager::IsLevelInteractable() const { return currentLevel_ && levelRunning_; }

bool FieldManager::StartLevel(int levelID) {
  try {
    StartLevel(Field::LoadLevelTemplate(levelID));
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Field: level ") + std::to_string(levelID) + " cannot start: " + e.what());
    DestroyLevel();
    return false;
  }
}

Field::BuiltLevel FieldManager::StartLevel(const Field::LevelTemplate& level) {
  DestroyLevel();
  isLevelRunning_ = true;
  OnStartLevelEvent.Invoke();
  Looks = level.Looks;
  engine::GameObject* parent = levelParentTransform.Get();
  Field::BuiltLevel built = Field::BuildLevel(*gameObject()->scene(), level, parent);
  currentLevel_ = built.Root;
  currentLevelID_ = built.LevelData ? built.LevelData->LevelID : level.LevelID;
  currentLevelData_ = built.LevelData;
  if (!fieldCamera && built.Camera) fieldCamera = built.Camera;

  // A fresh level: the goal starts from nothing and the suns from the level's purse.
  if (auto* bank = BankSpace::BankManager::Instance()) {
    bank->Set({BankSpace::CurrencyType::FieldGoal, 0}, false);
    if (currentLevelData_) bank->Set(currentLevelData_->StartSuns, false);
  }
  Field::InitLevelObjects(built);
  if (currentLevelData_) {
    try {
      currentLevelData_->LoadExternalData();
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("Field: ") + e.what());
    }
  }
  levelRunning_ = true;
  OnShowFieldEvent.Invoke();
  return built;
}

void FieldManager::DestroyLevel() {
  if (engine::GameObject* level = currentLevel_.Get()) {
    // Out of every search at once; removed at the end of the frame.
    level->SetActive(false);
    level->scene()->Destroy(level);
  }
  currentLevel_ = nullptr;
  currentLevelData_.reset();
  levelRunning_ = false;
  isLevelRunning_ = false;
}

void FieldManager::OnMerge(Field::WorkerController* w1, Field::WorkerController* w2) {
  if (isLevelRunning_) Field::MergeWorkers(w1, w2);
}

void FieldManager::SetGridController(Field::GridController* gridController) { GridController = gridController; }

}  // namespace Tillwright::Manager::Games
