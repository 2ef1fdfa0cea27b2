/*
 * Runs the life of a collectable token on the field, from level data to pickup. BuildDroppable
 * creates an authored token with its data, Init puts it on its cell at full size, and Clicked
 * leads to Collect, which unlocks the skin and removes the token. Init has to come before the
 * first Start, since Start removes an authored token that was not initialised.
 */
#include "field/droppable_controller.h"

#include <exception>

#include "engine/error.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "field/building_skin_data.h"
#include "field/cell_controller.h"
#include "field/collect_skin_popup.h"
#include "field/field_data_assets.h"
#include "field/level_loader.h"
#include "field/object_factory.h"
#include "ui/popup_manager.h"

namespace Field {

void FieldDroppableController::Awake() {
  FieldObjectController::Awake();
  if (!Folder) Folder = gameObject()->Find("Folder");
  SetModelScale(kSpawnScale);
}

void FieldDroppableController::Start() {
  if (Authored && !initialised_) {
    ClearCurrenctCell();
    DestroyFieldObject();
  }
}

void FieldDroppableController::OnDestroy() {
  // Stops the tween first, so it does not go on scaling a model that is being destroyed.
  spawnTween_.Kill();
  FieldObjectController::OnDestroy();
}

void FieldDroppableController::SetModelScale(float scale) {
  engine::GameObject* model = Folder ? Folder.Get() : nullptr;
  if (model) model->transform().SetLocalScale({scale, scale, scale});
}

// The base methods are called by qualified name: a plain Init() would pick the override below,
// which calls this one again without end.
void FieldDroppableController::Init(std::shared_ptr<Field::FieldDroppableData> data, CellController* cell) {
  initialised_ = true;
  FieldDroppableData = std::move(data);
  FieldObjectController::Place(cell);
  SetModelScale(1);
  if (engine::GameObject* folder = gameObject()->scene()->FindWithTag("FieldObjectsFolder"))
    gameObject()->SetParent(folder, true);
  FieldObjectController::Init();
}

void FieldDroppableController::Init() { Init(FieldDroppableData, GetCurrentCell()); }

// Call it after Init, which sets full size at once; this drops the model back to 0.3 and grows it
// to 1 in 0.3 s, with OutBack overshooting slightly before it settles.
void FieldDroppableController::AnimateSpawn() {
  engine::GameObject* model = Folder ? Folder.Get() : nullptr;
  if (!model) return;
  spawnTween_.Kill();
  SetModelScale(kSpawnScale);
  spawnTween_ = engine::tween::Scale(model->transform(), 1.0f, 0.3f).SetEase(engine::Ease::OutBack);
}

void FieldDroppableController::Clicked() {
  if (!_isCollected) Collect();
}

void FieldDroppableController::Collect() {
  if (_isCollected) return;
  // Set before the popup and the unlock, so a second call during either does nothing.
  _isCollected = true;
  std::shared_ptr<Farm::BuildingSkinData> skin = FieldDroppableData ? FieldDroppableData->BuildingSkinData : nullptr;
  if (skin) {
    if (auto* popups = PopUpManager::Instance()) {
      // A popup that fails to open is logged and goes no further, so the skin is still unlocked
      // and the token still leaves.
      try {
        auto data = std::make_shared<CollectSkinPopupData>();
        data->BuildingSkinData = skin;
        popups->OpenPopupOfAnyType(kCollectSkinPopup, data);
      } catch (const std::exception& e) {
        engine::Log::Error(e.what());
      }
    }
    // A skin bought already must stay bought.
    if (skin->State == Farm::BuildingSkinState::Locked) skin->Unlock();
  }
  ClearCurrenctCell();
  DestroyFieldObject();
}

namespace {

FieldObjectController* BuildDroppable(engine::Scene& scene, engine::GameObject* folder, const LevelObject& o,
                                      const LevelTemplate& t, engine::Vec3 position) {
  std::string error;
  auto data = LoadFieldObject<FieldDroppableData>(o.Data, &error);
  if (!data) LevelObjectFault(t, o, "data", error.empty() ? "'" + o.Data + "' is not a FieldDroppableData" : error);
  if (!scene.HasTemplate(kFieldDroppableTemplate)) RegisterFieldTemplates(scene);
  engine::GameObject* go = scene.Instantiate(kFieldDroppableTemplate, folder);
  if (!go) LevelObjectFault(t, o, "", "the droppable template built nothing");
  // An unnamed token on cell (3, 7) becomes "droppable_3_7".
  go->SetName(!o.Name.empty() ? o.Name
                              : "droppable_" + std::to_string(o.Cell.first) + "_" + std::to_string(o.Cell.second));
  go->transform().SetPosition(position);
  auto* d = go->GetComponent<FieldDroppableController>();
  d->FieldDroppableData = data;
  // Start reads this flag; no cell is taken here, that is left to Init.
  d->Authored = true;
  return d;
}

}  // namespace

void RegisterDroppableLevelObjectKind() { RegisterLevelObjectKind("droppable", BuildDroppable); }

}  // namespace Field
