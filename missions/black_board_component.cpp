/*
 * Gives the farm's mission board its tap behaviour and builds it as a scene object. A tap opens
 * the missions popup with a click sound; selection shows the ring and plays the clip. When it
 * starts, the board hands itself to the mission manager, which then switches the pointer arrow
 * through SetPointer.
 */
#include "missions/black_board_component.h"

#include "engine/animation.h"
#include "engine/model.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "missions/mission_manager.h"
#include "presentation/sound_manager.h"
#include "ui/popup_manager.h"

namespace Tillwright::MissionSystem {

void BlackBoardComponent::Awake() {
  if (auto* pointer = Pointer.Get()) pointer->SetActive(false);
  if (auto* box = selectionBox.Get()) box->SetActive(false);
}

void BlackBoardComponent::Start() {
  // Attaching also brings the pointer up to date: the manager passes back the state it has kept,
  // so a decision made before the board started is not lost.
  if (auto* manager = MissionManager::Instance()) manager->AttachBlackBoard(this);
}

void BlackBoardComponent::Select() {
  if (auto* box = selectionBox.Get()) box->SetActive(true);
  if (auto* a = animation.Get()) a->Play("Click");
}

void BlackBoardComponent::Deselect() {
  if (auto* box = selectionBox.Get()) box->SetActive(false);
}

void BlackBoardComponent::Clicked() {
  auto* popups = PopUpManager::Instance();
  // Without a popup manager the tap is dropped before the sound is played.
  if (!popups) return;
  if (auto* sound = Core::SoundManager::Instance()) sound->PlaySound(Core::SoundTag::UIClick);
  popups->OpenPopupOfAnyType(kMissionPopup, nullptr);
}

void BlackBoardComponent::SetPointer(bool active) {
  if (auto* pointer = Pointer.Get()) pointer->SetActive(active);
}

bool BlackBoardComponent::PointerActive() const {
  auto* pointer = Pointer.Get();
  return pointer && pointer->activeSelf();
}

BlackBoardComponent* BuildBlackBoard(engine::Scene& scene, engine::GameObject* parent, engine::Vec3 position) {
  engine::GameObject* go = scene.CreateObject("MissionBoard", parent);
  go->transform().SetLocalPosition(position);
  // A little bigger than a person, so that it reads beside the buildings.
  go->transform().SetLocalScale({1.3f, 1.3f, 1.3f});
  engine::GameObject* folder = scene.CreateObject("Folder", go);
  folder->AddComponent<engine::Model>()->look = kBlackBoardLook;

  engine::GameObject* selection = scene.CreateObject("SelectionBox", go);
  selection->AddComponent<engine::Model>()->look = "mission_board_selection";

  engine::GameObject* pointer = scene.CreateObject("Pointer", go);
  pointer->transform().SetLocalPosition({0, 2.45f, 0});
  pointer->AddComponent<engine::Model>()->look = kBlackBoardPointerLook;

  auto* collider = go->AddComponent<engine::BoxCollider>();
  // A centre at 0.9 is half the height of 1.8, so the box runs from 0 to 1.8 above the board's
  // origin, below the pointer at 2.45.
  collider->size = {1.8f, 1.8f, 0.8f};
  collider->center = {0, 0.9f, 0};

  auto* clip = folder->AddComponent<engine::Animation>();
  clip->playAutomatically = false;
  engine::AnimationClip click;
  click.name = "Click";
  click.kind = engine::ClipKind::PunchScale;
  click.duration = 0.25f;
  click.values = {0.12f};
  clip->AddClip(click);

  auto* board = go->AddComponent<BlackBoardComponent>();
  board->Pointer = pointer;
  board->selectionBox = selection;
  board->animation = clip;
  // Awake can hide only what its references already hold, and they are filled after AddComponent,
  // so both parts are switched off here too.
  pointer->SetActive(false);
  selection->SetActive(false);
  return board;
}

}  // namespace Tillwright::MissionSystem
