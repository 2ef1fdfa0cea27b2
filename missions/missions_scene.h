#pragma once
// Scene set-up of the missions: the mission manager (below the game manager's object, after the
// bank, so the boot registers it once the balances are loaded) and the missions popup. The board
// itself stands on the farm (BuildBlackBoard).
namespace engine {
class GameObject;
class Scene;
}  // namespace engine

namespace Tillwright::MissionSystem {

class MissionManager;

MissionManager* BuildMissions(engine::Scene& scene, engine::GameObject* gameManagerObject);

}  // namespace Tillwright::MissionSystem
