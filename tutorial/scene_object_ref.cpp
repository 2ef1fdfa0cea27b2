/*
 * Finds the scene object behind a kept reference or a name anew at each call, so an object that
 * was replaced by a copy is still found. The lookups go through one search that filters and counts
 * the objects of a name; the public functions differ in the order in which they try the kept
 * object, the plain name and the clone name.
 */
#include "tutorial/scene_object_ref.h"

#include "engine/runtime.h"
#include "engine/scene.h"

namespace Tillwright::Tutorial {

namespace {
constexpr const char* kCloneSuffix = "(Clone)";

bool InDestroyedTree(const engine::GameObject* g) {
  // Destroying a parent takes its children along, so a queued destroy anywhere up the chain rules
  // the object out.
  for (; g; g = g->parent())
    if (g->IsDestroyQueued()) return true;
  return false;
}

// The index-th object of that name in hierarchy order, from the scene's index of names.
engine::GameObject* Search(const std::string& name, int index, bool includeInactive) {
  auto* rt = engine::Runtime::CurrentOrNull();
  if (!rt || name.empty()) return nullptr;
  int seen = 0;
  for (engine::GameObject* g : rt->GetScene().FindAllNamed(name)) {
    if (InDestroyedTree(g) || (!includeInactive && !g->activeInHierarchy())) continue;
    // Skipped objects are not counted: of three with this name, the first inactive, index 1 gives
    // the third when inactive ones are left out.
    if (seen++ == index) return g;
  }
  return nullptr;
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
  // A negative index would match no count in Search, so it becomes the first object.
  r.index_ = index < 0 ? 0 : index;
  return r;
}

engine::GameObject* FindObjectByName(const std::string& name, int index, bool includeInactive) {
  return Search(name, index, includeInactive);
}

engine::GameObject* FindActiveOrClone(const std::string& name, int index) {
  if (auto* g = Search(name, index, false)) return g;
  // The count starts again for the copies: with one active "Box" and two active "Box(Clone)",
  // index 1 gives the second copy.
  return Search(name + kCloneSuffix, index, false);
}

engine::GameObject* SceneObjectRef::Resolve() const {
  if (auto* g = object_.Get(); g && !g->IsDestroyQueued() && g->activeInHierarchy()) return g;
  return FindActiveOrClone(name_, index_);
}

engine::GameObject* SceneObjectRef::ResolveAny() const {
  // An active object of the name is preferred even to the kept object when that one is switched
  // off.
  if (auto* g = Resolve()) return g;
  if (auto* g = object_.Get(); g && !g->IsDestroyQueued()) return g;
  if (auto* g = Search(name_, index_, true)) return g;
  return Search(name_ + kCloneSuffix, index_, true);
}

}  // namespace Tillwright::Tutorial
