/*
 * Passes the field manager's events on to the relay's own listeners, replacing the controller each
 * one carries with its game object. The event for a shown field also sets a flag that nothing here
 * clears, so a late listener can ask instead of waiting. Two free functions lead from an object to
 * its cell and switch that cell's block flag.
 */
#include "tutorial/field_event_relay.h"

#include "field/cell_controller.h"
#include "field/chest_controller.h"
#include "field/field_manager.h"
#include "field/field_object_controller.h"

namespace Tillwright::Tutorial {

using Tillwright::Manager::Games::FieldManager;

namespace {
template <typename T>
engine::GameObject* ObjectOf(T* fieldObject) {
  // An event raised without a controller still reaches the listeners, with nullptr as its object.
  return fieldObject ? fieldObject->gameObject() : nullptr;
}
}  // namespace

void FieldEventRelay::Bind() {
  FieldManager* field = FieldManager::Instance();
  if (!field || boundTo_.Get() == field) return;
  // Reached for the first manager or a different one; old subscriptions go first, or events of
  // both managers would come through.
  subscriptions_.Clear();
  boundTo_ = field;
  subscriptions_ += field->OnShowFieldEvent.Subscribe([this] { ShowField(); });
  subscriptions_ += field->OnHarvestEvent.Subscribe(
      [this](Field::WorkableFieldObjectController* o) { OnHarvest.Invoke(ObjectOf(o)); });
  subscriptions_ += field->OnAddWorkerEvent.Subscribe(
      [this](Field::WorkableFieldObjectController* o) { OnAddWorker.Invoke(ObjectOf(o)); });
  subscriptions_ += field->OnFieldObjectInitEvent.Subscribe(
      [this](Field::FieldObjectController* o) { OnObjectInit.Invoke(ObjectOf(o)); });
  subscriptions_ += field->OnUnlockChestEvent.Subscribe(
      [this](Field::ChestController* o) { OnUnlockChest.Invoke(ObjectOf(o)); });
  subscriptions_ += field->OnOpenChestEvent.Subscribe(
      [this](Field::ChestController* o) { OnOpenChest.Invoke(ObjectOf(o)); });
}

void FieldEventRelay::ShowField() {
  fieldShown_ = true;
  OnShowField.Invoke();
}

engine::Component* FindFieldCell(engine::GameObject* object) {
  if (!object) return nullptr;
  if (auto* cell = object->GetComponent<Field::CellController>()) return cell;
  if (auto* fieldObject = object->GetComponent<Field::FieldObjectController>()) return fieldObject->GetCurrentCell();
  return nullptr;
}

void SetCellBlocked(engine::Component* cell, bool blocked) {
  // The parameter is a plain Component, so its type is checked here; null or another kind of
  // component changes nothing.
  if (auto* c = dynamic_cast<Field::CellController*>(cell)) c->IsBlocked = blocked;
}

}  // namespace Tillwright::Tutorial
