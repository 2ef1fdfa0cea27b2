#include "field/field_scene.h"

#include "core/game_manager.h"
#include "core/login_bonus_manager.h"
#include "engine/camera.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "field/field_canvas.h"
#include "field/field_data_assets.h"
#include "field/field_manager.h"
#include "field/level_finished_popup.h"
#include "field/object_factory.h"
#include "field/recipe_manager.h"
#include "field/resource_collect_spawner.h"
#include "ui/input_manager.h"

namespace Field {

FieldRefs BuildField(engine::Scene& scene, engine::GameObject* gameManagerObject) {
  FieldRefs refs;
  RegisterFieldTemplates(scene);

  engine::GameObject* camObject = scene.FindWithTag("FieldCamera");
  if (!camObject) {
    camObject = scene.CreateObject("FieldCamera");
    camObject->SetTag("FieldCamera");
  }
  refs.fieldCamera = camObject->GetComponent<engine::Camera>();
  if (!refs.fieldCamera) refs.fieldCamera = camObject->AddComponent<engine::Camera>();
  refs.fieldCamera->transform().SetPosition(
      Tillwright::Manager::InputManager::FocusOffsetFor(Tillwright::Manager::InputManager::kDefaultCameraEuler,
                                                        Tillwright::Manager::InputManager::kDefaultCameraHeight));
  refs.fieldCamera->transform().SetEulerAngles(Tillwright::Manager::InputManager::kDefaultCameraEuler);

  refs.levelParent = scene.CreateObject("Field");

  engine::GameObject* managerObject = scene.CreateObject("FieldManager", gameManagerObject);
  refs.fieldManager = managerObject->AddComponent<Tillwright::Manager::Games::FieldManager>();
  refs.fieldManager->fieldCamera = refs.fieldCamera;
  refs.fieldManager->levelParentTransform = refs.levelParent;
  ::Core::RegisterLevelFinishedPopup(scene, engine::Runtime::Current().GetAssets());
  Tillwright::Manager::LoginBonus::BuildLoginBonus(scene, gameManagerObject);

  engine::GameObject* tools = scene.CreateObject("FieldServices", gameManagerObject);
  refs.objectFactory = tools->AddComponent<ObjectFactory>();
  refs.recipeManager = tools->AddComponent<RecipeManager>();
  refs.recipeManager->RecipeList = LoadRecipeList();

  engine::GameObject* canvasObject = scene.CreateObject("ResourceCollectCanvas");
  engine::RectTransform::Ensure(*canvasObject);
  refs.flyerCanvas = canvasObject->AddComponent<engine::Canvas>();
  refs.flyerCanvas->sortingOrder = kResourceCollectCanvasOrder;
  refs.spawner = tools->AddComponent<General::ResourceCollectSpawner>();
  refs.spawner->ResourceCollectCanvas = refs.flyerCanvas;
  // The field canvas, the box generator and the field's popups and panels.
  BuildFieldHud(scene, gameManagerObject);

  if (gameManagerObject)
    if (auto* game = gameManagerObject->GetComponent<Tillwright::Manager::Games::GameManager>())
      game->FieldManager = refs.fieldManager;
  if (auto* input = Tillwright::Manager::InputManager::Instance())
    if (!input->fieldCamera) input->fieldCamera = refs.fieldCamera;
  return refs;
}

}  // namespace Field
