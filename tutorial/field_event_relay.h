#pragma once
// The field manager's events as the tutorial needs them: each carries the scene object of the
// field object concerned. The relay binds to the field manager as soon as there is one, and
// remembers whether a level was shown already (a fresh level can report itself loaded in the
// same frame as the boot, before the tutorial listens).
#include "engine/event.h"
#include "engine/object.h"

namespace Tillwright::Tutorial {

class FieldEventRelay {
 public:
  engine::Event<> OnShowField;
  engine::Event<engine::GameObject*> OnHarvest;
  engine::Event<engine::GameObject*> OnAddWorker;
  engine::Event<engine::GameObject*> OnObjectInit;
  engine::Event<engine::GameObject*> OnUnlockChest;
  engine::Event<engine::GameObject*> OnOpenChest;

  // Subscribes to the field manager when there is one and this relay is not bound to it yet.
  // Safe to call often.
  void Bind();
  bool FieldShown() const { return fieldShown_; }
  // Tests and tools without a field manager raise the events themselves.
  void ShowField();

 private:
  engine::Ref<engine::Object> boundTo_;
  engine::SubscriptionBag subscriptions_;
  bool fieldShown_ = false;
};

// The field cell of an object: the cell it is, or the cell the field object on it stands on.
engine::Component* FindFieldCell(engine::GameObject* object);
// Marks that cell as refusing workers, or not.
void SetCellBlocked(engine::Component* cell, bool blocked);

}  // namespace Tillwright::Tutorial
