/*
 * Draws a circle and a countdown for a field object, updated at an interval instead of every
 * frame. Init remembers the object and, where it can read one, its full amount; UpdateCircle
 * measures the present value against it. Workable objects show the work done and the time left at
 * the present rate, addons the progress of their tick. Nothing is updated while the folder is
 * hidden or the object is inactive.
 */
#include "field/panels/count_down_circle_controller.h"

#include <cmath>

#include "core/helpers.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "field/addon_controller.h"
#include "field/chest_controller.h"
#include "field/resource_controller.h"

namespace Field {

void CountDownCircleController::Awake() { Hide(); }

void CountDownCircleController::Init(FieldObjectController* fieldObject) {
  // An object of another kind leaves the remembered object and BaseValue unchanged.
  if (auto* workable = dynamic_cast<WorkableFieldObjectController*>(fieldObject)) {
    _fieldObject = workable;
    if (auto* r = dynamic_cast<ResourceController*>(workable)) {
      // The level is the index into the health table, so it is checked at both ends. Outside the
      // table BaseValue keeps its earlier value.
      if (r->ResourceData && r->Level >= 0 && r->Level < static_cast<int>(r->ResourceData->BaseHealth.size()))
        BaseValue = static_cast<float>(r->ResourceData->BaseHealth[static_cast<size_t>(r->Level)]);
    } else if (auto* c = dynamic_cast<ChestController*>(workable)) {
      if (c->ChestData) BaseValue = static_cast<float>(c->ChestData->Health);
    }
  }
  Hide();
}

void CountDownCircleController::Show() {
  if (auto* f = Folder.Get()) f->SetActive(true);
}

void CountDownCircleController::Hide() {
  if (auto* f = Folder.Get()) f->SetActive(false);
}

bool CountDownCircleController::IsShown() const {
  auto* f = Folder.Get();
  return f && f->activeSelf();
}

void CountDownCircleController::Clear() {
  if (auto* c = Circle.Get()) c->SetFillAmount(0);
  if (auto* t = CountDownText.Get()) t->text.clear();
}

void CountDownCircleController::Reset() { Clear(); }

void CountDownCircleController::Update(float dt) {
  _updateTimer += dt;
  if (_updateTimer >= kUpdateInterval) {
    UpdateCircle();
    // Starts again from 0 and drops the excess, so updates are never closer together than the
    // interval.
    _updateTimer = 0;
  }
}

void CountDownCircleController::UpdateCircle() {
  engine::GameObject* folder = Folder.Get();
  FieldObjectController* object = _fieldObject.Get();
  if (!folder || !folder->activeInHierarchy() || !object || !object->IsActive) return;
  if (auto* workable = dynamic_cast<WorkableFieldObjectController*>(object)) {
    engine::Image* circle = Circle.Get();
    if (!workable->HasWorker() || !circle) {
      Clear();
      return;
    }
    // A full amount of 0 would make the fill meaningless: such an object is done at once.
    float base = BaseValue > 0 ? BaseValue : 1;
    // The circle fills as health goes down: 30 left of 40 gives 0.25.
    circle->SetFillAmount(1 - static_cast<float>(workable->Health) / base);
    float perSecond = workable->GetTotalTickAmount();
    // Whole seconds, rounded down: 30 health at 4 per second is 7.5 and shows 7. Without any
    // progress per second the text stays blank, which also avoids dividing by zero.
    if (auto* t = CountDownText.Get())
      t->text = perSecond > 0 ? IdleHelper::FormatSeconds(std::floor(workable->Health / perSecond)) : "";
    return;
  }
  if (auto* addon = dynamic_cast<AddonController*>(object)) {
    float tick = addon->AddonData ? addon->AddonData->TickDuration : 0;
    // A BaseValue above 0 goes before the tick's duration for the circle, while the text counts by
    // the duration alone. With a tick of 10, a timer at 4 and no BaseValue, the circle shows 0.4
    // and the text 6 seconds.
    float base = BaseValue > 0 ? BaseValue : tick;
    if (auto* c = Circle.Get()) c->SetFillAmount(base > 0 ? addon->RunningTimer / base : 0);
    if (auto* t = CountDownText.Get())
      t->text = IdleHelper::FormatSeconds(static_cast<int>(std::nearbyint(tick - addon->RunningTimer)));
  }
}

}  // namespace Field
