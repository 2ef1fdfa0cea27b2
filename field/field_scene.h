#pragma once
// Scene set-up of the field: the field manager (below the game manager's object, so the boot
// registers it), the object factory and its templates, the recipes, the flyer spawner on its
// own canvas, the field camera and the parent of the level.
#include "field/field_canvas.h"

namespace engine {
class Camera;
class Canvas;
class GameObject;
class Scene;
}  // namespace engine
namespace General {
class ResourceCollectSpawner;
}
namespace Tillwright::Manager::Games {
class FieldManager;
}
namespace Tillwright::UI {
struct UiShellSettings;
}
namespace Tillwright::Manager::LoginBonus {
class LoginBonusManager;
}

namespace Field {

class ObjectFactory;
class RecipeManager;

// Between the HUD and the popups, so flyers pass over the counters they fly to.
inline constexpr int kResourceCollectCanvasOrder = 25;

struct FieldRefs {
  Tillwright::Manager::Games::FieldManager* fieldManager = nullptr;
  ObjectFactory* objectFactory = nullptr;
  RecipeManager* recipeManager = nullptr;
  General::ResourceCollectSpawner* spawner = nullptr;
  engine::Canvas* flyerCanvas = nullptr;
  engine::Camera* fieldCamera = nullptr;
  engine::GameObject* levelParent = nullptr;
  Tillwright::Manager::LoginBonus::LoginBonusManager* loginBonus = nullptr;
  FieldHudRefs hud;
};

// The field in pieces, so the game's scene list makes each manager itself, in its order:
// the templates, the field camera and the level parent; each manager (the tools share a
// "FieldServices" object); the HUD (BuildFieldHud); then ConnectField points the game manager
// (when gameManagerObject carries one) and the input manager (when there is one) at the field.
FieldRefs BuildFieldWorld(engine::Scene& scene);
Tillwright::Manager::Games::FieldManager* AddFieldManager(engine::Scene& scene, engine::GameObject* gameManagerObject,
                                                         FieldRefs& refs);
ObjectFactory* AddObjectFactory(engine::Scene& scene, engine::GameObject* gameManagerObject, FieldRefs& refs);
RecipeManager* AddRecipeManager(engine::Scene& scene, engine::GameObject* gameManagerObject, FieldRefs& refs);
General::ResourceCollectSpawner* AddResourceCollectSpawner(engine::Scene& scene, engine::GameObject* gameManagerObject,
                                                           FieldRefs& refs);
void ConnectField(engine::GameObject* gameManagerObject, const FieldRefs& refs);

// The whole field in one call, in the order above (tests and tools).
FieldRefs BuildField(engine::Scene& scene, engine::GameObject* gameManagerObject);

// The field's HUD widgets for the UI shell (the box generator button); call before BuildUiShell.
void SetFieldHudBuilders(Tillwright::UI::UiShellSettings& settings);

}  // namespace Field
