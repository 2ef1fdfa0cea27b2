#pragma once
// Scene set-up of the missions: the mission manager (below the game manager's object, after the
// bank, so the boot registers it once the balances are loaded) and the missions popup. The board
// stands on the farm, beside the first building, when the farm is given.
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace Tillwright::MissionSystem {

class MissionManager;
class BlackBoardComponent;

struct MissionRefs {
  MissionManager* manager = nullptr;
  BlackBoardComponent* board = nullptr;  // none without a farm
};

// Where the board stands, from the farm's origin (x right, z away from the camera).
inline constexpr float kBoardX = 3.3f, kBoardZ = -1.7f;

MissionRefs BuildMissions(engine::Scene& scene, engine::GameObject* gameManagerObject,
                          engine::GameObject* farmRoot = nullptr);

}  // namespace Tillwright::MissionSystem
