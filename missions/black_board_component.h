#pragma once
// The mission board on the farm: a blackboard the player taps to open the missions popup, with
// a pointer arrow above it that the mission manager switches.
#include <string>

#include "engine/object.h"
#include "ui/clickable.h"

namespace engine {
class Animation;
class Scene;
}  // namespace engine

namespace Tillwright::MissionSystem {

inline constexpr const char* kMissionPopup = "MissionPopup";
inline constexpr const char* kBlackBoardLook = "mission_board";
inline constexpr const char* kBlackBoardPointerLook = "mission_board_pointer";

class BlackBoardComponent : public engine::Component, public Manager::IClickable {
 public:
  engine::Ref<engine::GameObject> Pointer;       // hidden at creation
  engine::Ref<engine::GameObject> selectionBox;
  engine::Ref<engine::Animation> animation;      // with a clip "Click"

  void Select() override;
  void Deselect() override;
  void Clicked() override;
  engine::GameObject* GetGameObject() override { return gameObject(); }

  void SetPointer(bool active);
  bool PointerActive() const;

  void Awake() override;
  void Start() override;
  std::string Description() const override { return "BlackBoardComponent"; }
};

// The board as a world object under `parent` at `position` (its look, a collider to tap, the
// selection ring, the "Click" clip and the pointer arrow); it attaches itself to the mission
// manager when it starts.
BlackBoardComponent* BuildBlackBoard(engine::Scene& scene, engine::GameObject* parent, engine::Vec3 position);

}  // namespace Tillwright::MissionSystem
