#pragma once
// A skin token on a cell, left by a resource that carries one (or authored on the level). A
// tap collects it: the farm building skin it names is unlocked and the collect-skin popup
// shows it.
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/tween.h"
#include "field/field_data.h"
#include "field/field_object_controller.h"
#include "ui/clickable.h"

namespace Field {

class CellController;

class FieldDroppableController : public FieldObjectController, public Tillwright::Manager::IClickable {
 public:
  static constexpr float kSpawnScale = 0.3f;

  engine::Ref<engine::GameObject> Folder;  // the model's parent
  std::shared_ptr<Field::FieldDroppableData> FieldDroppableData;
  // Authored on the level: a restore, which brings saved tokens back itself, removes it.
  bool Authored = false;

  // Creation step: the model starts small.
  void Awake() override;
  // Authored tokens that no fresh start initialised go at their first frame.
  void Start() override;
  void OnDestroy() override;

  // Stands on the cell at full size and moves under the field objects folder.
  void Init(std::shared_ptr<Field::FieldDroppableData> fieldDroppableData, CellController* cell);
  // A fresh level: the authored data on the authored cell.
  void Init() override;
  // Grows the model from small to full size (a fresh drop).
  void AnimateSpawn();

  void Select() override {}
  void Deselect() override {}
  void Clicked() override;
  engine::GameObject* GetGameObject() override { return gameObject(); }

  // Once: unlocks the skin (one already bought stays bought), shows the popup, goes.
  void Collect();
  bool IsCollected() const { return _isCollected; }
  std::string Description() const override { return "FieldDroppableController"; }

 private:
  void SetModelScale(float scale);
  bool _isCollected = false;
  bool initialised_ = false;
  engine::tween::Tween spawnTween_;
};

// Registers the level object kind "droppable" ({"kind": "droppable", "data": <FieldDroppableData
// address>, "cell": [x, y]}). Again is fine.
void RegisterDroppableLevelObjectKind();

}  // namespace Field
