#pragma once
// The one rule for objects reached through a static Instance():
//
//   The first instance to claim the place is in charge until it is destroyed. A later claimant
//   logs "<type>: a second instance was removed; the first stays in charge" and removes itself
//   (with its scene object when nothing else lives on it, so a shared object keeps its other
//   components). Whether the claim happens at creation (Awake) or at registration is the
//   class's choice; the rule is the same.
//
// The save store alone takes over from an older store (ReplaceInstance): the newest store is
// the one that writes.
#include <type_traits>
#include <typeinfo>

namespace engine {

class Component;

namespace detail {
// Logs the duplicate and queues its removal (when it is a component).
void RemoveDuplicate(Component* newcomer, const std::type_info& type);
void ReportDuplicate(const std::type_info& type);
void RemoveReplaced(Component* older);
}  // namespace detail

template <typename T>
class SingleInstance {
 public:
  static T* Instance() { return holder_ ? static_cast<T*>(holder_) : nullptr; }

  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

 protected:
  SingleInstance() = default;
  ~SingleInstance() { ReleaseInstance(); }

  // True when this is (now) the instance in charge; false when another one is, in which case
  // this one has been logged and queued for removal.
  bool ClaimInstance() {
    if (holder_ == this) return true;
    if (holder_) {
      if constexpr (std::is_base_of_v<Component, T>)
        detail::RemoveDuplicate(static_cast<T*>(this), typeid(T));
      else
        detail::ReportDuplicate(typeid(T));
      return false;
    }
    holder_ = this;
    return true;
  }
  // The save store's rule: the newcomer takes over and the older one is removed.
  void ReplaceInstance() {
    if (holder_ && holder_ != this) {
      if constexpr (std::is_base_of_v<Component, T>) detail::RemoveReplaced(Instance());
    }
    holder_ = this;
  }
  bool IsInstance() const { return holder_ == this; }
  void ReleaseInstance() {
    if (holder_ == this) holder_ = nullptr;
  }

 private:
  // Kept as the base so the destructor never casts a half-destroyed object.
  static inline SingleInstance* holder_ = nullptr;
};

}  // namespace engine
