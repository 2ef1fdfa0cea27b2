#pragma once
// Scene objects, components, transforms and weak references.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/math.h"

namespace engine {

class GameObject;
class Component;
class Scene;
class Routine;
struct RoutineState;

// Shared by an object and the Refs to it; cleared when the object is removed.
struct LifeToken {
  bool alive = true;
};

namespace detail {
// Dereferencing an emptied Ref: throws engine::Error naming the type.
[[noreturn]] void ThrowEmptyRef(const std::type_info& type);
}  // namespace detail

// Base of everything a Ref can point at.
class Object {
 public:
  Object() : token_(std::make_shared<LifeToken>()) {}
  virtual ~Object() { token_->alive = false; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  const std::shared_ptr<LifeToken>& Token() const { return token_; }

 private:
  std::shared_ptr<LifeToken> token_;
};

// Weak handle to a scene object, component or anything derived from Object: false once the
// object has been removed. Every cross-object pointer uses one.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) {
    Reset(o.Get());
  }

  void Reset(T* p = nullptr) {
    ptr_ = p;
    token_.reset();
    if (!p) return;
    if constexpr (std::is_base_of_v<Object, T>) {
      token_ = static_cast<const Object*>(p)->Token();  // no dynamic_cast: refs are made every frame
    } else if (auto* obj = dynamic_cast<const Object*>(p)) {
      token_ = obj->Token();
    } else {
      ptr_ = nullptr;  // not a scene object: nothing to watch, refuse
    }
  }
  // A plain read: handles are asked every frame and the game runs on one thread.
  T* Get() const { return (token_ && token_->alive) ? ptr_ : nullptr; }
  // Reaching through an empty handle is a mistake that must not pass as a null dereference:
  // it throws (the frame loop logs it and the game goes on). Test with operator bool or Get().
  T* operator->() const { return Checked(); }
  T& operator*() const { return *Checked(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* p) const { return Get() == p; }

 private:
  T* Checked() const {
    if (T* p = Get()) return p;
    detail::ThrowEmptyRef(typeid(T));
  }
  T* ptr_ = nullptr;
  // Shared, not weak: the token outlives its object for as long as a handle needs the answer.
  std::shared_ptr<LifeToken> token_;
};

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    if (p == localPosition_) return;
    localPosition_ = p;
    Moved();
  }
  Quat localRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q) {
    if (q.x == localRotation_.x && q.y == localRotation_.y && q.z == localRotation_.z && q.w == localRotation_.w)
      return;
    localRotation_ = q;
    Moved();
  }
  Vec3 localEulerAngles() const { return localRotation_.ToEuler(); }
  void SetLocalEulerAngles(Vec3 e) { SetLocalRotation(Quat::FromEuler(e)); }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) {
    if (s == localScale_) return;
    localScale_ = s;
    Moved();
  }
  // Changes whenever this transform or one above it changes (parent included), and only then:
  // an unchanged stamp means an unchanged world placement, with no walk up the parents.
  unsigned long long Stamp() const { return stamp_; }

  Vec3 position() const;
  void SetPosition(Vec3 world);
  Quat rotation() const;
  void SetRotation(Quat world);
  Vec3 eulerAngles() const { return rotation().ToEuler(); }
  void SetEulerAngles(Vec3 e) { SetRotation(Quat::FromEuler(e)); }
  Vec3 lossyScale() const;

  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 forward() const { return rotation().Rotate({0, 0, 1}); }
  Vec3 right() const { return rotation().Rotate({1, 0, 0}); }
  Vec3 up() const { return rotation().Rotate({0, 1, 0}); }
  void LookAt(Vec3 worldTarget, Vec3 up = {0, 1, 0});
  void Translate(Vec3 worldDelta) { SetPosition(position() + worldDelta); }

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;

 private:
  friend class GameObject;
  // New stamps for this transform and everything below it.
  void Moved();
  static unsigned long long NextStamp();
  GameObject* owner_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  unsigned long long stamp_ = NextStamp();
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return owner_; }
  Transform& transform() const;
  const std::string& name() const;
  // The type's name, used where the log names a component.
  virtual std::string Description() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool e);
  bool isActiveAndEnabled() const;

  // Lifecycle, called by the scene and the frame loop. The frame loop visits only components
  // that override Update or LateUpdate: the base versions take the component off that list
  // (so an override must not call them).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update(float dt) { skipUpdate_ = true; }
  virtual void LateUpdate(float dt) { skipLateUpdate_ = true; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationQuit() {}

  // Whether layout caches depend on this kind of component being there (rectangles,
  // canvases): adding or removing one moves the scene's layout epoch.
  virtual bool ShapesLayout() const { return false; }

  // Routines run on this component: stopped when it is destroyed or its object deactivated.
  std::shared_ptr<RoutineState> StartRoutine(Routine routine);
  void StopRoutine(const std::shared_ptr<RoutineState>& routine);
  void StopAllRoutines();

  template <typename T>
  T* GetComponent() const;

 private:
  friend class GameObject;
  friend class Scene;
  friend class Runtime;
  friend class ComponentList;
  // Enabled for good (OnEnable ran): joins the frame lists; disabled or ending: leaves them.
  void MarkEnabled();
  void MarkDisabled();
  GameObject* owner_ = nullptr;
  int slots_[3] = {-1, -1, -1};  // place in the scene's start, update and late-update lists
  std::vector<Component*>* typeBucket_ = nullptr;  // the scene's index of its type
  size_t typeSlot_ = 0;
  bool skipUpdate_ = false;
  bool skipLateUpdate_ = false;
  bool shapesLayout_ = false;  // ShapesLayout(), kept: the destructor can no longer ask
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
  bool destroyQueued_ = false;
  std::vector<std::shared_ptr<RoutineState>> routines_;
};

namespace detail {
// dynamic_cast<T*>(c), remembered per concrete type: lookups run every frame, and a table
// answers faster than walking the type's bases. The offset of a base is fixed per type. A few
// slots by the type's address answer first (no hashing, one cache line); the table holds all.
template <typename T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_same_v<T, Component>) {
    return c;
  } else {
    struct Slot {
      const std::type_info* type = nullptr;
      std::ptrdiff_t offset = 0;
    };
    static thread_local Slot slots[16];
    static thread_local std::unordered_map<const std::type_info*, std::ptrdiff_t> offsets;
    const std::type_info* type = &typeid(*c);
    Slot& slot = slots[(reinterpret_cast<std::uintptr_t>(type) >> 3) % 16];
    if (slot.type != type) {
      auto it = offsets.find(type);
      if (it == offsets.end()) {
        T* t = dynamic_cast<T*>(c);
        std::ptrdiff_t off = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : PTRDIFF_MIN;
        it = offsets.emplace(type, off).first;
      }
      slot = {type, it->second};
    }
    return slot.offset == PTRDIFF_MIN ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + slot.offset);
  }
}
}  // namespace detail

class GameObject : public Object {
 public:
  static constexpr const char* kUntagged = "Untagged";
  GameObject(Scene* scene, std::string name);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void SetName(std::string n);
  const std::string& tag() const { return tag_; }
  void SetTag(std::string t);
  int layer() const { return layer_; }
  void SetLayer(int l) { layer_ = l; }
  // Sets the layer on this object and everything below it.
  void SetLayerRecursive(int l);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);
  bool IsDestroyQueued() const { return destroyQueued_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  GameObject* parent() const { return parent_; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  GameObject* GetChild(size_t i) const { return children_[i].get(); }
  void SetParent(GameObject* newParent, bool worldPositionStays = false);
  // Child by name, or by a path of names joined by "/".
  GameObject* Find(const std::string& path) const;
  int SiblingIndex() const;
  void SetAsLastSibling();
  void SetAsFirstSibling();

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <typename T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->destroyQueued_) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->destroyQueued_) out.push_back(t);
    return out;
  }
  // f(T&) for each of GetComponents, without gathering them (f must not add or remove any).
  template <typename T, typename F>
  void EachComponent(F&& f) const {
    for (auto& c : components_)
      if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->destroyQueued_) f(*t);
  }
  // This object and everything below it, depth first in hierarchy order.
  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // The first of GetComponentsInChildren, found without walking past it.
  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    return FirstBelow<T>(includeInactive);
  }
  template <typename T>
  T* GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->parent_)
      if (auto* t = g->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Scene;
  friend class Component;
  void Attach(std::unique_ptr<Component> c);
  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return;
    CollectBelow<T>(out, includeInactive);
  }
  // The parent was active already: only this object's own flag decides.
  template <typename T>
  void CollectBelow(std::vector<T*>& out, bool includeInactive) const {
    for (auto& c : components_)
      if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->destroyQueued_) out.push_back(t);
    for (auto& ch : children_)
      if (includeInactive || ch->activeSelf_) ch->CollectBelow<T>(out, includeInactive);
  }
  template <typename T>
  T* FirstBelow(bool includeInactive) const {
    for (auto& c : components_)
      if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->destroyQueued_) return t;
    for (auto& ch : children_)
      if (includeInactive || ch->activeSelf_)
        if (T* t = ch->FirstBelow<T>(includeInactive)) return t;
    return nullptr;
  }
  void PropagateActive(bool nowActive);

  Scene* scene_;
  std::string name_;
  size_t nameSlot_ = 0;  // place in the scene's index of names
  std::string tag_ = kUntagged;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool destroyQueued_ = false;
  GameObject* parent_ = nullptr;
  long long siblingKey_ = 0;  // grows with the place among the siblings (not the index)
  long long layoutStamp_ = 0;  // the scene's layout tick when this object's own layout last changed
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Transform transform_;
};

namespace detail {
// Runs one lifecycle callback of c; an error it throws is logged and ends that call only.
void RunCallback(Component& c, const char* what, void (Component::*callback)());
}  // namespace detail

template <typename T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}

}  // namespace engine
