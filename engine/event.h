#pragma once
// Multicast events. Invoke works on a snapshot of the listeners, so handlers may subscribe or
// unsubscribe (themselves or others) while it runs; a listener removed meanwhile is skipped.
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/log.h"

namespace engine {

namespace detail {
struct SlotBase {
  bool alive = true;
  virtual ~SlotBase() = default;
};
}  // namespace detail

// Ends a subscription when dropped or reset. Move-only.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::weak_ptr<detail::SlotBase> slot) : slot_(std::move(slot)) {}
  Subscription(Subscription&& o) noexcept : slot_(std::move(o.slot_)) { o.slot_.reset(); }
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Reset();
      slot_ = std::move(o.slot_);
      o.slot_.reset();
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  void Reset() {
    if (auto s = slot_.lock()) s->alive = false;
    slot_.reset();
  }
  bool Active() const {
    auto s = slot_.lock();
    return s && s->alive;
  }

 private:
  std::weak_ptr<detail::SlotBase> slot_;
};

// Holds many subscriptions for one owner; they all end with it.
class SubscriptionBag {
 public:
  void Add(Subscription s) { subs_.push_back(std::move(s)); }
  SubscriptionBag& operator+=(Subscription s) {
    Add(std::move(s));
    return *this;
  }
  void Clear() { subs_.clear(); }
  size_t Size() const { return subs_.size(); }

 private:
  std::vector<Subscription> subs_;
};

void ReportHandlerError(const char* where, const std::exception* e);

template <typename... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;

  [[nodiscard]] Subscription Subscribe(Handler fn) {
    // Sweep the ended ones each time the list doubles: a thousand subscribers in a row cost
    // a thousand steps, not a million.
    if (slots_.size() >= compactAt_) {
      Compact();
      compactAt_ = std::max(kFirstSweep, slots_.size() * 2);
    }
    auto slot = std::make_shared<Slot>();
    slot->fn = std::move(fn);
    slots_.push_back(slot);
    return Subscription(slot);
  }

  // Calls every live listener in subscription order. A handler that throws is logged and the
  // remaining listeners still run.
  void Invoke(Args... args) const {
    if (slots_.empty()) return;
    auto snapshot = slots_;
    for (auto& s : snapshot) {
      if (!s->alive) continue;
      try {
        s->fn(args...);
      } catch (const std::exception& e) {
        ReportHandlerError("event handler", &e);
      } catch (...) {
        ReportHandlerError("event handler", nullptr);
      }
    }
  }

  size_t ListenerCount() const {
    size_t n = 0;
    for (auto& s : slots_) n += s->alive ? 1 : 0;
    return n;
  }
  void Clear() {
    for (auto& s : slots_) s->alive = false;
    slots_.clear();
    compactAt_ = kFirstSweep;
  }

 private:
  struct Slot : detail::SlotBase {
    Handler fn;
  };
  void Compact() {
    std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s->alive; });
  }
  static constexpr size_t kFirstSweep = 16;
  std::vector<std::shared_ptr<Slot>> slots_;
  size_t compactAt_ = kFirstSweep;
};

// What others see of an owner's event: they may subscribe, never fire. The owner keeps the
// Event private and exposes one of these beside it, so firing stays the owner's business:
//
//   public:
//    engine::EventView<int> OnScoreChanged{scoreChanged_};
//   private:
//    engine::Event<int> scoreChanged_;
template <typename... Args>
class EventView {
 public:
  explicit EventView(Event<Args...>& event) : event_(&event) {}
  EventView(const EventView&) = delete;
  EventView& operator=(const EventView&) = delete;

  [[nodiscard]] Subscription Subscribe(typename Event<Args...>::Handler fn) const {
    return event_->Subscribe(std::move(fn));
  }
  size_t ListenerCount() const { return event_->ListenerCount(); }

 private:
  Event<Args...>* event_;
};

}  // namespace engine
