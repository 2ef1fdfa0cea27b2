#include "missions/missions_scene.h"

#include "engine/runtime.h"
#include "engine/scene.h"
#include "missions/mission_manager.h"
#include "missions/mission_popup.h"

namespace Tillwright::MissionSystem {

MissionManager* BuildMissions(engine::Scene& scene, engine::GameObject* gameManagerObject) {
  RegisterMissionPopup(scene, engine::Runtime::Current().GetAssets());
  return scene.CreateObject("MissionManager", gameManagerObject)->AddComponent<MissionManager>();
}

}  // namespace Tillwright::MissionSystem
