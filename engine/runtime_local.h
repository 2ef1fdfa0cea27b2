#pragma once
// One value per Runtime, made on first use and dropped together with that Runtime, so a new
// Runtime starts from a fresh value even when it lands at the old one's address.
#include <algorithm>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/runtime.h"

namespace engine {

template <typename T>
class RuntimeLocal {
 public:
  // The value of the current Runtime (throws when none is running).
  T& Get() { return Get(Runtime::Current()); }

  T& Get(Runtime& rt) {
    for (auto& e : *entries_)
      if (e.rt == &rt) return *e.value;
    std::unique_ptr<T> value;
    if constexpr (std::is_constructible_v<T, Runtime&>) value = std::make_unique<T>(rt);
    else value = std::make_unique<T>();
    T& out = *value;
    entries_->push_back({&rt, std::move(value)});
    // The guard sits in the runtime's hook list, which dies with the runtime and takes the
    // value with it. T's destructor must therefore not touch the runtime.
    auto guard = std::make_shared<Guard>(entries_, &rt);
    rt.AddHook(FramePhase::EndOfFrame, [guard](float) {});
    return out;
  }

  // The value of the current Runtime if it was made already.
  T* Find() const {
    Runtime* rt = Runtime::CurrentOrNull();
    if (!rt) return nullptr;
    for (auto& e : *entries_)
      if (e.rt == rt) return e.value.get();
    return nullptr;
  }

 private:
  struct Entry {
    Runtime* rt;
    std::unique_ptr<T> value;
  };
  using List = std::vector<Entry>;
  struct Guard {
    Guard(std::weak_ptr<List> l, Runtime* r) : list(std::move(l)), rt(r) {}
    ~Guard() {
      auto l = list.lock();
      if (!l) return;
      // Move the value out first: its destructor may look up other locals.
      std::unique_ptr<T> dying;
      for (auto it = l->begin(); it != l->end(); ++it)
        if (it->rt == rt) {
          dying = std::move(it->value);
          l->erase(it);
          break;
        }
    }
    std::weak_ptr<List> list;
    Runtime* rt;
  };
  std::shared_ptr<List> entries_ = std::make_shared<List>();
};

}  // namespace engine
