#include "tutorial/scene_object_ref.h"

#include <functional>

#include "engine/runtime.h"
#include "engine/scene.h"

namespace Tillwright::Tutorial {

namespace {
constexpr const char* kCloneSuffix = "(Clone)";

engine::GameObject* Search(const std::string& name, int index, bool includeInactive) {
  auto* rt = engine::Runtime::CurrentOrNull();
  if (!rt || name.empty()) return nullptr;
  int seen = 0;
  engine::GameObject* found = nullptr;
  std::function<bool(engine::GameObject*)> visit = [&](engine::GameObject* g) {
    if (g->IsDestroyQueued()) return false;
    if (!includeInactive && !g->activeSelf()) return false;  // nothing below is active either
    if (g->name() == name && (includeInactive || g->activeInHierarchy())) {
      if (seen++ == index) {
        found = g;
        return true;
      }
    }
    for (auto& child : g->children())
      if (visit(child.get())) return true;
    return false;
  };
  for (auto& root : rt->GetScene().roots())
    if (visit(root.get())) break;
  return found;
}
}  // namespace

SceneObjectRef SceneObjectRef::Of(engine::GameObject* object) {
  SceneObjectRef r;
  r.object_ = object;
  if (object) r.name_ = object->name();
  return r;
}

SceneObjectRef SceneObjectRef::Named(std::string name, int index) {
  SceneObjectRef r;
  r.name_ = std::move(name);
  r.index_ = index < 0 ? 0 : index;
  return r;
}

engine::GameObject* FindObjectByName(const std::string& name, int index, bool includeInactive) {
  return Search(name, index, includeInactive);
}

engine::GameObject* FindActiveOrClone(const std::string& name, int index) {
  if (auto* g = Search(name, index, false)) return g;
  return Search(name + kCloneSuffix, index, false);
}

engine::GameObject* SceneObjectRef::Resolve() const {
  if (auto* g = object_.Get(); g && !g->IsDestroyQueued() && g->activeInHierarchy()) return g;
  return FindActiveOrClone(name_, index_);
}

engine::GameObject* SceneObjectRef::ResolveAny() const {
  if (auto* g = Resolve()) return g;
  if (auto* g = object_.Get(); g && !g->IsDestroyQueued()) return g;
  if (auto* g = Search(name_, index_, true)) return g;
  return Search(name_ + kCloneSuffix, index_, true);
}

}  // namespace Tillwright::Tutorial
