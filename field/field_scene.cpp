/*
 * Creates the field's objects in a scene and collects pointers to them in a FieldRefs, which owns
 * none of them. BuildFieldWorld has to come first, because AddFieldManager copies the camera and
 * the level parent out of the refs. The Add functions then create one manager each and store it,
 * and ConnectField passes the field manager and the camera on to the managers outside the field.
 * BuildField runs all of this in order.
 */
#include "field/field_scene.h"

#include "core/game_manager.h"
#include "engine/camera.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "field/field_canvas.h"
#include "field/field_data_assets.h"
#include "field/field_manager.h"
#include "field/level_finished_popup.h"
#include "field/login_bonus_manager.h"
#include "field/object_factory.h"
#include "field/recipe_manager.h"
#include "field/resource_collect_spawner.h"
#include "ui/input_manager.h"

namespace Field {

FieldRefs BuildFieldWorld(engine::Scene& scene) {
  FieldRefs refs;
  RegisterFieldTemplates(scene);
  ::Core::RegisterLevelFinishedPopup(scene, engine::Runtime::Current().GetAssets());

  // A camera object already in the scene is reused, though it is moved and turned below like a new
  // one. The tag set on a new object lets a later call find it.
  engine::GameObject* camObject = scene.FindWithTag("FieldCamera");
  if (!camObject) {
    camObject = scene.CreateObject("FieldCamera");
    camObject->SetTag("FieldCamera");
  }
  refs.fieldCamera = camObject->GetComponent<engine::Camera>();
  // The tagged object may exist without a camera component.
  if (!refs.fieldCamera) refs.fieldCamera = camObject->AddComponent<engine::Camera>();
  // The position is worked out from the same angles that are set below; changing one without the
  // other would make the camera look past the point it should focus on.
  refs.fieldCamera->transform().SetPosition(
      Tillwright::Manager::InputManager::FocusOffsetFor(Tillwright::Manager::InputManager::kDefaultCameraEuler,
                                                        Tillwright::Manager::InputManager::kDefaultCameraHeight));
  refs.fieldCamera->transform().SetEulerAngles(Tillwright::Manager::InputManager::kDefaultCameraEuler);

  // Made anew on each call, unlike the camera.
  refs.levelParent = scene.CreateObject("Field");
  return refs;
}

Tillwright::Manager::Games::FieldManager* AddFieldManager(engine::Scene& scene, engine::GameObject* gameManagerObject,
                                                         FieldRefs& refs) {
  engine::GameObject* managerObject = scene.CreateObject("FieldManager", gameManagerObject);
  refs.fieldManager = managerObject->AddComponent<Tillwright::Manager::Games::FieldManager>();
  // Both values are null if the refs did not pass through BuildFieldWorld first.
  refs.fieldManager->fieldCamera = refs.fieldCamera;
  refs.fieldManager->levelParentTransform = refs.levelParent;
  return refs.fieldManager;
}

namespace {
// The field's tools share one object below the game manager.
engine::GameObject* FieldServicesObject(engine::Scene& scene, engine::GameObject* gameManagerObject) {
  // The first tool creates the object and the next ones find it. Without a game manager object
  // there is nowhere to search, so each tool then gets a "FieldServices" object of its own.
  if (gameManagerObject)
    if (engine::GameObject* existing = gameManagerObject->Find("FieldServices")) return existing;
  return scene.CreateObject("FieldServices", gameManagerObject);
}
}  // namespace

ObjectFactory* AddObjectFactory(engine::Scene& scene, engine::GameObject* gameManagerObject, FieldRefs& refs) {
  refs.objectFactory = FieldServicesObject(scene, gameManagerObject)->AddComponent<ObjectFactory>();
  return refs.objectFactory;
}

RecipeManager* AddRecipeManager(engine::Scene& scene, engine::GameObject* gameManagerObject, FieldRefs& refs) {
  refs.recipeManager = FieldServicesObject(scene, gameManagerObject)->AddComponent<RecipeManager>();
  // Assigned after AddComponent has returned, so nothing that runs inside that call can count on
  // the recipes.
  refs.recipeManager->RecipeList = LoadRecipeList();
  return refs.recipeManager;
}

General::ResourceCollectSpawner* AddResourceCollectSpawner(engine::Scene& scene, engine::GameObject* gameManagerObject,
                                                           FieldRefs& refs) {
  // The flyers need a canvas of their own because the sorting order applies to the canvas as a
  // whole.
  engine::GameObject* canvasObject = scene.CreateObject("ResourceCollectCanvas");
  engine::RectTransform::Ensure(*canvasObject);
  refs.flyerCanvas = canvasObject->AddComponent<engine::Canvas>();
  refs.flyerCanvas->sortingOrder = kResourceCollectCanvasOrder;
  refs.spawner = FieldServicesObject(scene, gameManagerObject)->AddComponent<General::ResourceCollectSpawner>();
  // The spawner is given the canvas made above, so the canvas has to be created first.
  refs.spawner->ResourceCollectCanvas = refs.flyerCanvas;
  return refs.spawner;
}

void ConnectField(engine::GameObject* gameManagerObject, const FieldRefs& refs) {
  if (gameManagerObject)
    if (auto* game = gameManagerObject->GetComponent<Tillwright::Manager::Games::GameManager>())
      game->FieldManager = refs.fieldManager;
  // An input manager that already has a camera keeps it, whereas the game manager's field manager
  // is overwritten.
  if (auto* input = Tillwright::Manager::InputManager::Instance())
    if (!input->fieldCamera) input->fieldCamera = refs.fieldCamera;
}

FieldRefs BuildField(engine::Scene& scene, engine::GameObject* gameManagerObject) {
  FieldRefs refs = BuildFieldWorld(scene);
  AddFieldManager(scene, gameManagerObject, refs);
  // The login bonus is built by its own module, which returns the manager to store.
  refs.loginBonus = Tillwright::Manager::LoginBonus::BuildLoginBonus(scene, gameManagerObject);
  AddObjectFactory(scene, gameManagerObject, refs);
  AddRecipeManager(scene, gameManagerObject, refs);
  AddResourceCollectSpawner(scene, gameManagerObject, refs);
  refs.hud = BuildFieldHud(scene, gameManagerObject);
  // Reads just the field manager and the camera from the refs, so it may run at any point after
  // both are set.
  ConnectField(gameManagerObject, refs);
  return refs;
}

}  // namespace Field
