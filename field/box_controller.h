#pragma once
// A bought box on a spawn cell: it wiggles now and then, and a tap opens it into the worker it
// holds. IdleWiggle is the wiggle boxes and chests share.
#include <memory>
#include <string>

#include "engine/object.h"
#include "engine/routine.h"
#include "engine/tween.h"
#include "field/field_data.h"
#include "field/field_object_controller.h"
#include "ui/clickable.h"

namespace Field {

class CellController;

// Every WiggleTimerDuration seconds the model sways sideways: WiggleSize to the left in
// WiggleSpeed seconds, across to the right in twice that, and back. The model (not the object)
// moves, so the object never leaves its cell.
struct IdleWiggle {
  IdleWiggle(float interval, float size, float speed, bool growInterval)
      : WiggleTimerDuration(interval), WiggleSize(size), WiggleSpeed(speed), GrowInterval(growInterval) {}

  float WiggleTimerDuration = 4;
  float WiggleTimer = 0;
  float WiggleSize = 0.06f;
  float WiggleSpeed = 0.08f;
  // A new interval between the current one and 5 s more after each wiggle (chests).
  bool GrowInterval = false;

  // True when a wiggle started this frame.
  bool Step(float dt, engine::GameObject* model);
  void Stop();

 private:
  engine::tween::Sequence wiggle_;
  bool hasRest_ = false;
  float restX_ = 0;
};

class BoxController : public FieldObjectController, public Tillwright::Manager::IClickable {
 public:
  Field::BoxData BoxData;
  engine::Ref<engine::GameObject> SlotPosition;  // authored; nothing reads it
  engine::Ref<engine::GameObject> SelectionBox;  // nothing reads it
  IdleWiggle Wiggle{3, 0.06f, 0.08f, false};

  // Creation step: hidden until the place effect has played.
  void Awake() override;
  // First frame: stands on the closest cell (with the place effect) and turns by a random
  // whole number of degrees.
  void Start() override;
  void Update(float dt) override;
  void OnDestroy() override;

  // A sold box: keeps its data and moves under the field objects folder.
  void Init(const Field::BoxData& data);
  // A restored box: stands on the cell at once, without effects.
  void Init(const Field::BoxData& data, CellController* cell);
  // Takes the cell; the place sound and poof, and shown 0.3 s later.
  void Place(CellController* cell) override;

  void Select() override {}
  void Deselect() override {}
  // Opens, whether or not the level runs.
  void Clicked() override { Open(); }
  engine::GameObject* GetGameObject() override { return gameObject(); }

  // The box's content as a new object on its cell; a content that makes no object leaves the
  // box where it is.
  void Open();
  bool IsOpened() const { return opened_; }
  std::string Description() const override { return "BoxController"; }

 private:
  engine::Routine PlaceRoutine();
  void MoveToFolder();
  bool opened_ = false;
};

}  // namespace Field
