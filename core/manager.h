#pragma once
// The manager contract and the registry the boot fills.
#include <cstddef>
#include <memory>
#include <typeinfo>
#include <vector>

#include "engine/object.h"

namespace Tillwright::Manager {

class IManager {
 public:
  virtual ~IManager() = default;
  virtual bool IsInitialized() const = 0;
  virtual void SetInitialized(bool value) = 0;
  virtual void Register() = 0;
  virtual void Deregister() = 0;
  virtual void AllRegistered() = 0;
};

// Convenience base holding the flag.
class ManagerBase : public IManager {
 public:
  bool IsInitialized() const override { return isInitialized_; }
  void SetInitialized(bool value) override { isInitialized_ = value; }
  void Register() override {}
  void Deregister() override {}
  void AllRegistered() override {}

 protected:
  bool isInitialized_ = false;
};

}  // namespace Tillwright::Manager

// The registry keeps managers in registration order; duplicates are allowed. A manager that
// is a scene object is held by a handle that goes empty when the object goes: it then counts
// for nothing and is never handed out. Others (the feature manager) live as long as their
// owner, the game manager, which owns the registry too.
class ManagerService {
 public:
  // Appends and calls Register() at once.
  void RegisterManager(Tillwright::Manager::IManager* manager) {
    entries_.push_back(Entry::Of(manager));
    manager->Register();
  }
  template <typename T>
  T* GetManager() const {
    for (const auto& e : entries_)
      if (auto* t = dynamic_cast<T*>(e.Get())) return t;
    return nullptr;
  }
  float CheckForInitialized() const {
    int n = 0, live = 0;
    for (const auto& e : entries_)
      if (auto* m = e.Get()) {
        ++live;
        n += m->IsInitialized() ? 1 : 0;
      }
    return live == 0 ? 0.0f : static_cast<float>(n) / static_cast<float>(live);
  }
  bool GetAllInitialized() const {
    for (const auto& e : entries_)
      if (auto* m = e.Get(); m && !m->IsInitialized()) return false;
    return true;
  }
  void AllRegistered() {
    auto snapshot = entries_;
    for (const auto& e : snapshot)
      if (auto* m = e.Get()) m->AllRegistered();
  }
  // The first entry whose type is exactly T.
  template <typename T>
  void DeregisterManager() {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
      if (auto* m = it->Get(); m && typeid(*m) == typeid(T)) {
        m->Deregister();
        entries_.erase(it);
        return;
      }
  }
  void DeregisterAllManager() {
    auto snapshot = entries_;
    for (const auto& e : snapshot)
      if (auto* m = e.Get()) m->Deregister();
  }
  // The live managers in registration order.
  const std::vector<Tillwright::Manager::IManager*>& Managers() const {
    live_.clear();
    for (const auto& e : entries_)
      if (auto* m = e.Get()) live_.push_back(m);
    return live_;
  }

 private:
  struct Entry {
    Tillwright::Manager::IManager* manager = nullptr;
    std::weak_ptr<engine::LifeToken> token;
    bool watched = false;
    static Entry Of(Tillwright::Manager::IManager* m) {
      Entry e;
      e.manager = m;
      if (auto* object = dynamic_cast<const engine::Object*>(m)) {
        e.token = object->Token();
        e.watched = true;
      }
      return e;
    }
    Tillwright::Manager::IManager* Get() const {
      if (!watched) return manager;
      auto t = token.lock();
      return t && t->alive ? manager : nullptr;
    }
  };
  std::vector<Entry> entries_;
  mutable std::vector<Tillwright::Manager::IManager*> live_;
};
