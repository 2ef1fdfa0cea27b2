#pragma once
// The manager contract and the registry the boot fills.
#include <cstddef>
#include <typeinfo>
#include <vector>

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

// The registry keeps managers in registration order; duplicates are allowed.
class ManagerService {
 public:
  // Appends and calls Register() at once.
  void RegisterManager(Tillwright::Manager::IManager* manager) {
    managers_.push_back(manager);
    manager->Register();
  }
  template <typename T>
  T* GetManager() const {
    for (auto* m : managers_)
      if (auto* t = dynamic_cast<T*>(m)) return t;
    return nullptr;
  }
  float CheckForInitialized() const {
    if (managers_.empty()) return 0.0f;
    int n = 0;
    for (auto* m : managers_) n += m->IsInitialized() ? 1 : 0;
    return static_cast<float>(n) / static_cast<float>(managers_.size());
  }
  bool GetAllInitialized() const {
    size_t n = 0;
    for (auto* m : managers_) n += m->IsInitialized() ? 1 : 0;
    return n == managers_.size();
  }
  void AllRegistered() {
    auto snapshot = managers_;
    for (auto* m : snapshot) m->AllRegistered();
  }
  // The first entry whose type is exactly T.
  template <typename T>
  void DeregisterManager() {
    for (auto it = managers_.begin(); it != managers_.end(); ++it)
      if (typeid(**it) == typeid(T)) {
        (*it)->Deregister();
        managers_.erase(it);
        return;
      }
  }
  void DeregisterAllManager() {
    for (auto* m : managers_) m->Deregister();
  }
  const std::vector<Tillwright::Manager::IManager*>& Managers() const { return managers_; }

 private:
  std::vector<Tillwright::Manager::IManager*> managers_;
};
