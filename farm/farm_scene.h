#pragma once
// Scene set-up of the farm, from content/scenes/farm.json: the farm manager (below the game
// manager's object, so the boot registers it), the farm camera with its drag camera, the
// buildings with their locked models, the model templates of every skin, the production data,
// the ground and its decorations, the farm canvas, and the farm's panels and popups.
#include <string>
#include <vector>

namespace engine {
class Camera;
class Canvas;
class GameObject;
class Scene;
}  // namespace engine

namespace Farm {

class FarmManager;
class FarmBuildingController;

inline constexpr const char* kFarmScenePath = "scenes/farm.json";

struct FarmRefs {
  FarmManager* farmManager = nullptr;
  engine::Camera* farmCamera = nullptr;
  engine::GameObject* farmRoot = nullptr;
  engine::Canvas* farmCanvas = nullptr;
  std::vector<FarmBuildingController*> buildings;
};

// Builds the farm described by the JSON text (`source` names it in messages). Throws
// engine::ContentError naming the source and the member (its JSON pointer) on a bad description.
FarmRefs BuildFarmFromJson(engine::Scene& scene, engine::GameObject* gameManagerObject, const std::string& jsonText,
                           const std::string& source);
// The shipped farm; a farm file that cannot be read is logged and leaves an empty farm that
// still starts (the boot never waits for ever).
FarmRefs BuildFarm(engine::Scene& scene, engine::GameObject* gameManagerObject);

}  // namespace Farm
