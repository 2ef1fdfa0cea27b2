#pragma once
// A scene object that tutorial data points at. Code and tests hand over the object itself;
// content names it. Either way the tutorial looks it up again by name when the object it had
// is gone or switched off: a template copy of an object bears the name "Name(Clone)".
#include <string>

#include "engine/object.h"

namespace engine {
class Scene;
}

namespace Tillwright::Tutorial {

class SceneObjectRef {
 public:
  SceneObjectRef() = default;
  // The object itself; its name is kept for looking it up again.
  static SceneObjectRef Of(engine::GameObject* object);
  // By name; index picks the n-th object of that name (depth first, in hierarchy order).
  static SceneObjectRef Named(std::string name, int index = 0);

  const std::string& Name() const { return name_; }
  int Index() const { return index_; }
  engine::GameObject* Object() const { return object_.Get(); }
  bool Empty() const { return name_.empty() && !object_; }

  // The object when it is active in the scene; otherwise the active object of the same name,
  // else the active one named as it followed by "(Clone)"; nullptr when there is none.
  engine::GameObject* Resolve() const;
  // As Resolve, then the same lookups among inactive objects (things a step hides may be
  // switched off already).
  engine::GameObject* ResolveAny() const;

 private:
  engine::Ref<engine::GameObject> object_;
  std::string name_;
  int index_ = 0;
};

// The index-th object named `name` in the current scene, depth first; only active ones unless
// includeInactive. Destroyed-but-not-yet-removed objects are skipped.
engine::GameObject* FindObjectByName(const std::string& name, int index = 0, bool includeInactive = false);
// `name`, else `name` + "(Clone)", among active objects.
engine::GameObject* FindActiveOrClone(const std::string& name, int index = 0);

}  // namespace Tillwright::Tutorial
