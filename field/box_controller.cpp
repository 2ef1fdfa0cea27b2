/*
 * Takes a box from hidden creation to the object it holds. An Init overload stores the data, Place
 * claims a cell and starts the routine that reveals the box, and Open puts the content on that
 * same cell and removes the box. Update feeds frame time to the wiggle.
 */
#include "field/box_controller.h"

#include "engine/random.h"
#include "engine/motion.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "field/cell_controller.h"
#include "field/field_manager.h"
#include "field/grid_controller.h"
#include "field/object_factory.h"
#include "field/worker_controller.h"
#include "field/worker_intro.h"
#include "presentation/effect_manager.h"
#include "presentation/sound_manager.h"

namespace Field {

using Tillwright::Manager::Games::FieldManager;

// ---- IdleWiggle ----------------------------------------------------------------------------

bool IdleWiggle::Step(float dt, engine::GameObject* model) {
  WiggleTimer += dt;
  if (WiggleTimer < WiggleTimerDuration) return false;
  // Back to zero rather than minus the interval, so time beyond it is dropped: at an interval of
  // 3, a timer of 3.2 also restarts from 0.
  WiggleTimer = 0;
  if (GrowInterval) {
    float current = WiggleTimerDuration;
    // The last draw becomes the next lower bound, so intervals never shrink: from 4 the next lies
    // within 4 to 9, and after a 6 within 6 to 11.
    WiggleTimerDuration = engine::Runtime::Current().GetRandom().Range(current, current + 5);
  }
  // Reduced motion: the time still counts, the box stays still.
  if (!model || engine::motion::Reduced()) return true;
  engine::Transform& tr = model->transform();
  // Read once, before the first sway moves the model; a later reading could catch it off centre.
  if (!hasRest_) {
    restX_ = tr.localPosition().x;
    hasRest_ = true;
  }
  // Around the resting place, so a wiggle cut short never leaves the model off centre.
  wiggle_.Kill();
  engine::Vec3 p = tr.localPosition();
  tr.SetLocalPosition({restX_, p.y, p.z});
  wiggle_ = engine::tween::NewSequence();
  // With size 0.06, speed 0.08 and a rest of 0: to -0.06 in 0.08 s, to 0.06 in 0.16 s, back to 0
  // in 0.08 s, so 0.32 s in all.
  wiggle_.Append(engine::tween::MoveLocalX(tr, restX_ - WiggleSize, WiggleSpeed))
      .Append(engine::tween::MoveLocalX(tr, restX_ + WiggleSize, 2 * WiggleSpeed))
      .Append(engine::tween::MoveLocalX(tr, restX_, WiggleSpeed));
  wiggle_.SetLink(model);
  return true;
}

// Leaves the model where the sway was cut; the next sway puts it back to rest first.
void IdleWiggle::Stop() { wiggle_.Kill(); }

// ---- BoxController -------------------------------------------------------------------------

void BoxController::Awake() {
  FieldObjectController::Awake();
  Hide();
}

void BoxController::Start() {
  CellController* cell = nullptr;
  if (GridController* grid = CurrentGrid()) cell = grid->GetClosestCell(transform().position());
  // CurrentCell is only the fallback, for no grid or no closest cell.
  if (!cell) cell = CurrentCell.Get();
  if (cell) Place(cell);
  int degrees = engine::Runtime::Current().GetRandom().Range(0, 360);
  engine::Vec3 e = transform().localEulerAngles();
  transform().SetLocalEulerAngles({e.x, e.y + static_cast<float>(degrees), e.z});
}

void BoxController::Update(float dt) { Wiggle.Step(dt, ObjectsFolder.Get()); }

void BoxController::OnDestroy() {
  Wiggle.Stop();
  FieldObjectController::OnDestroy();
}

void BoxController::MoveToFolder() {
  if (engine::GameObject* folder = gameObject()->scene()->FindWithTag("FieldObjectsFolder"))
    gameObject()->SetParent(folder, true);
}

void BoxController::Init(const Field::BoxData& data) {
  BoxData = data;
  MoveToFolder();
  // Shown by the place effect; only the init is reported here.
  if (auto* fm = FieldManager::Instance()) fm->OnInit(this);
}

void BoxController::Init(const Field::BoxData& data, CellController* cell) {
  BoxData = data;
  MoveToFolder();
  // Naming the base Place skips this class's override, and with it the sound, the poof and the
  // delay.
  FieldObjectController::Place(cell);
  FieldObjectController::Init();
}

void BoxController::Place(CellController* cell) {
  FieldObjectController::Place(cell);
  StartRoutine(PlaceRoutine());
}

engine::Routine BoxController::PlaceRoutine() {
  if (auto* sound = Tillwright::Core::SoundManager::Instance()) sound->PlaySound(Tillwright::Core::SoundTag::Field_PlaceBox);
  if (auto* effects = EffectManager::Instance())
    effects->CreateEffect(EffectType::Poof, transform().position() + engine::Vec3{0, 0.7f, 0},
                          engine::Vec3{0.25f, 0.25f, 0.25f});
  co_await engine::Seconds{0.3f};
  Show();
}

void BoxController::Open() {
  if (opened_) return;
  if (auto* sound = Tillwright::Core::SoundManager::Instance()) sound->PlaySound(Tillwright::Core::SoundTag::Field_OpenBox);
  FieldObjectController* created = nullptr;
  if (auto* factory = ObjectFactory::Instance()) created = factory->CreateFieldObject(BoxData.Content);
  else if (auto worker = std::dynamic_pointer_cast<WorkerData>(BoxData.Content)) created = CreateWorkerObject(worker);
  if (!created) return;
  // Set only once an object exists, so a try that made none can be repeated by another tap.
  opened_ = true;
  if (auto* worker = dynamic_cast<WorkerController*>(created))
    worker->Init(std::dynamic_pointer_cast<WorkerData>(BoxData.Content));
  // The cell is read before clearing loses it, and cleared before Spawn so that the new object
  // finds it free.
  CellController* cell = GetCurrentCell();
  ClearCurrenctCell();
  created->Spawn(cell);
  if (auto* worker = dynamic_cast<WorkerController*>(created)) IntroduceIfNew(*worker);
  DestroyFieldObject();
}

}  // namespace Field
