#pragma once
// The scene: owns every game object, queues destruction to the end of the frame and
// instantiates registered templates by address.
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/object.h"

namespace engine {

// A template builds a fresh object tree under `parent`; Instantiate names the copy "Name(Clone)".
using TemplateBuilder = std::function<GameObject*(Scene& scene, GameObject* parent)>;

// Components with work at one point of the frame, kept in hierarchy order. Newcomers wait
// aside and are merged in before the next pass; a leaver leaves a hole that is closed after
// the pass, so a pass may add and remove freely.
class ComponentList {
 public:
  enum Which { Start = 0, Update = 1, LateUpdate = 2 };
  ComponentList(Which which, const Scene* scene) : which_(which), scene_(scene) {}
  void Add(Component* c);
  void Remove(Component* c);
  bool Has(const Component* c) const;
  size_t size() const { return items_.size(); }
  Component* operator[](size_t i) const { return items_[i]; }
  // Takes in the newcomers unless nested.
  void BeginPass();
  void EndPass();

 private:
  void Compact(std::vector<Component*>& v, bool pending);
  void Settle();
  bool Crowded() const;
  void Rebuild();
  static void CollectListed(const GameObject* g, ComponentList* const* lists, size_t n);
  std::vector<Component*> items_;
  std::vector<Component*> pending_;
  size_t holes_ = 0;
  size_t pendingHoles_ = 0;
  int passes_ = 0;
  Which which_;
  const Scene* scene_;
};

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  friend class GameObject;
  friend class ComponentList;
  Scene& operator=(const Scene&) = delete;

  GameObject* CreateObject(const std::string& name, GameObject* parent = nullptr);

  // Removal at the end of the frame: code later in the same frame still sees the object.
  void Destroy(GameObject* obj);
  void Destroy(Component* c);
  // Removes everything queued so far (the frame loop calls this last in a frame).
  void FlushDestroyed();
  // Removes every object now, calling OnDestroy (scene teardown).
  void Clear();

  void RegisterTemplate(const std::string& address, TemplateBuilder builder);
  bool HasTemplate(const std::string& address) const;
  // Every registered template address, sorted (tools list what can be instantiated).
  std::vector<std::string> TemplateAddresses() const;
  // Builds the template under parent; nullptr (and an error in the log) when unknown.
  GameObject* Instantiate(const std::string& address, GameObject* parent = nullptr);

  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  // First active object with that name anywhere, depth first.
  GameObject* Find(const std::string& name) const;
  // Every object with that name, active or not, destroy queued or not, in hierarchy order.
  std::vector<GameObject*> FindAllNamed(const std::string& name) const;
  GameObject* FindWithTag(const std::string& tag) const;
  std::vector<GameObject*> FindAllWithTag(const std::string& tag) const;

  // In hierarchy order, from the index of components by type.
  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    size_t matches = 0;
    for (const auto& [type, bucket] : byType_) {
      if (bucket.empty() || !dynamic_cast<T*>(bucket.front())) continue;
      matches += bucket.size();
    }
    if (matches == 0) return out;
    // Many: one walk puts them in order at once, cheaper than sorting by ancestry.
    if (matches > kSortLimit) {
      for (auto& r : roots_) {
        auto part = r->GetComponentsInChildren<T>(includeInactive);
        out.insert(out.end(), part.begin(), part.end());
      }
      return out;
    }
    std::vector<Component*> found;
    for (const auto& [type, bucket] : byType_) {
      if (bucket.empty() || !dynamic_cast<T*>(bucket.front())) continue;
      for (Component* c : bucket)
        if (Listed(c, includeInactive)) found.push_back(c);
    }
    SortByHierarchy(found);
    out.reserve(found.size());
    for (Component* c : found) out.push_back(dynamic_cast<T*>(c));
    return out;
  }
  // Every component of type T, active or not, in no particular order (the colliders'
  // registry for raycasts). fn must not add or remove components.
  template <typename T, typename Fn>
  void ForEachOfType(Fn&& fn) const {
    for (const auto& [type, bucket] : byType_) {
      if (bucket.empty()) continue;
      // One dynamic type per bucket, so one offset from Component to T for all of it.
      T* first = dynamic_cast<T*>(bucket.front());
      if (!first) continue;
      const std::ptrdiff_t offset = reinterpret_cast<char*>(first) - reinterpret_cast<char*>(bucket.front());
      for (Component* c : bucket) fn(reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset));
    }
  }
  // Whether c counts for FindObjectsOfType: not being removed, and active unless asked.
  static bool Listed(const Component* c, bool includeInactive);
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }

  // Every enabled component of active objects, in hierarchy order (pause and quit).
  std::vector<Component*> ActiveComponents() const;
  // The frame's lists: components still to start, and those that step every frame.
  ComponentList& Starts() { return starts_; }
  ComponentList& Updates() { return updates_; }
  ComponentList& LateUpdates() { return lateUpdates_; }
  // Whether a comes before b in the hierarchy (depth first, parents before children).
  static bool Precedes(const GameObject* a, const GameObject* b);

  // Named layers: "Default" is 0 and "UI" is 5; others get the next free number.
  static int LayerNameToIndex(const std::string& name);
  static std::string LayerIndexToName(int layer);
  static int LayerMask(std::initializer_list<const char*> names);

  // Internal hooks used by GameObject.
  std::unique_ptr<GameObject> DetachRoot(GameObject* obj);
  void AdoptRoot(std::unique_ptr<GameObject> obj);
  size_t ObjectCount() const;
  // Moves whenever a layout component is added to or removed from g or one above it, or one
  // of them changes parent: caches of what lies above g hold while it stays the same.
  long long LayoutEpoch(const GameObject& g) const { return std::max(layoutEpoch_, g.layoutStamp_); }
  // Everything's layout caches go.
  void HierarchyChanged() {
    layoutEpoch_ = ++layoutTick_;
    Reordered();
  }
  // g's layout changed: only g's caches go when nothing hangs below it (a tree being built).
  void LayoutChanged(GameObject& g);
  // Moves whenever a component is added or removed or an object takes a new place: a list of
  // components in hierarchy order, kept with this number, holds while it stays. Unique across
  // scenes, so a list kept for one scene never matches another.
  long long OrderEpoch() const { return orderEpoch_; }
  // Moves whenever an object is activated or deactivated or a component is queued for removal:
  // with OrderEpoch, a list of what FindObjectsOfType answers for active objects (Listed)
  // holds while both stay. Unique across scenes, as OrderEpoch.
  long long ActivityEpoch() const { return activityEpoch_; }
  void Enlist(Component* c);
  void Delist(Component* c);
  void Index(Component* c);
  void Unindex(Component* c);
  void IndexTag(GameObject* g, const std::string& oldTag);
  void IndexName(GameObject* g);
  void UnindexName(GameObject* g);
  // g was put last among its siblings (first when `first`); `moved`: it was somewhere before.
  void Placed(GameObject* g, bool first, bool moved);
  static bool ComponentPrecedes(const Component* a, const Component* b);

 private:
  static constexpr size_t kSortLimit = 64;
  static void SortByHierarchy(std::vector<Component*>& v);
  void Relist(GameObject* g);
  void DestroyNow(GameObject* obj);
  void CallOnDestroy(GameObject* obj);
  void EndComponent(Component* c);
  void Reordered() { orderEpoch_ = ++orderClock_; }
  void ActivityChanged() { activityEpoch_ = ++orderClock_; }
  static inline long long orderClock_ = 0;
  long long orderEpoch_ = ++orderClock_;
  long long activityEpoch_ = ++orderClock_;
  // Declared before the objects so they outlive them: a component leaves them as it dies.
  ComponentList starts_{ComponentList::Start, this};
  ComponentList updates_{ComponentList::Update, this};
  ComponentList lateUpdates_{ComponentList::LateUpdate, this};
  ComponentList* const lists_[3] = {&starts_, &updates_, &lateUpdates_};
  std::unordered_map<std::type_index, std::vector<Component*>> byType_;
  // byType_'s buckets by the address of their type's description (buckets never go away).
  std::unordered_map<const std::type_info*, std::vector<Component*>*> bucketOf_;
  long long layoutTick_ = 0;
  long long layoutEpoch_ = 0;  // the tick of the last change that reached everything
  std::unordered_map<std::string, std::vector<GameObject*>> byTag_;
  std::unordered_map<std::string, std::vector<GameObject*>> byName_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> componentDestroyQueue_;
  std::map<std::string, TemplateBuilder> templates_;
};

}  // namespace engine
