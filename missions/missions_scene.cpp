/*
 * Sets up the missions in a scene: the popup templates, then the manager below the game manager
 * object, then the board, which is handed to the manager.
 */
#include "missions/missions_scene.h"

#include "engine/runtime.h"
#include "engine/scene.h"
#include "missions/black_board_component.h"
#include "missions/mission_manager.h"
#include "missions/mission_popup.h"

namespace Tillwright::MissionSystem {

MissionRefs BuildMissions(engine::Scene& scene, engine::GameObject* gameManagerObject, engine::GameObject* farmRoot) {
  MissionRefs refs;
  RegisterMissionPopup(scene, engine::Runtime::Current().GetAssets());
  refs.manager = scene.CreateObject("MissionManager", gameManagerObject)->AddComponent<MissionManager>();
  // Without a farm root no board is built and the manager is given none here.
  if (farmRoot) {
    refs.board = BuildBlackBoard(scene, farmRoot, {kBoardX, 0, kBoardZ});
    refs.manager->BlackBoard = refs.board;
  }
  return refs;
}

}  // namespace Tillwright::MissionSystem
