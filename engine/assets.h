#pragma once
// Addressed assets: loaders registered by address (and labels), loaded asynchronously.
// A load completes on a later frame with success or failure; every address has one shared
// in-memory instance.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/content_error.h"

namespace engine {

// A built asset and the type it was built as. A load names the type it wants; another type
// fails the load (void takes any asset, for tools that only check that it loads).
class AssetValue {
 public:
  AssetValue() = default;
  template <typename T>
  AssetValue(std::shared_ptr<T> value) : type_(value ? &typeid(T) : nullptr), value_(std::move(value)) {}

  explicit operator bool() const { return value_ != nullptr; }
  const std::type_info* Type() const { return type_; }
  const std::shared_ptr<void>& Pointer() const { return value_; }

 private:
  const std::type_info* type_ = nullptr;
  std::shared_ptr<void> value_;
};

struct AsyncState {
  bool done = false;
  bool succeeded = false;
  std::string error;
  // The place in the content pack, when the loader raised a content error.
  std::optional<ContentError> fault;
  std::shared_ptr<void> result;
  const std::type_info* wanted = nullptr;  // null: any type
  std::vector<std::function<void()>> onCompleted;
};

template <typename T>
class AsyncOp {
 public:
  AsyncOp() = default;
  explicit AsyncOp(std::shared_ptr<AsyncState> s) : state_(std::move(s)) {}
  bool IsDone() const { return state_ && state_->done; }
  bool Succeeded() const { return state_ && state_->done && state_->succeeded; }
  const std::string& Error() const {
    static const std::string none;
    return state_ ? state_->error : none;
  }
  std::shared_ptr<T> Result() const {
    return Succeeded() ? std::static_pointer_cast<T>(state_->result) : nullptr;
  }
  // Runs at completion, or at once when already done.
  void OnCompleted(std::function<void()> fn) const {
    if (!state_) return;
    if (state_->done) fn();
    else state_->onCompleted.push_back(std::move(fn));
  }
  const std::shared_ptr<AsyncState>& State() const { return state_; }

 private:
  std::shared_ptr<AsyncState> state_;
};

class Assets {
 public:
  // A loader builds the asset; throwing (or returning null) fails the load with its message.
  // It returns the asset as the type loads will ask for (a shared_ptr of that type).
  using Loader = std::function<AssetValue()>;

  void Register(const std::string& address, Loader loader, std::vector<std::string> labels = {});
  template <typename T>
  void RegisterValue(const std::string& address, std::shared_ptr<T> value,
                     std::vector<std::string> labels = {}) {
    Register(address, [value] { return AssetValue(value); }, std::move(labels));
  }
  bool Has(const std::string& address) const { return entries_.count(address) > 0; }
  // Addresses registered under a label, in registration order.
  std::vector<std::string> Locations(const std::string& label) const;
  // Whether the asset at address carries label (one entry looked at, not the whole table).
  bool HasLabel(const std::string& address, const std::string& label) const;

  template <typename T>
  AsyncOp<T> LoadAsync(const std::string& address) {
    return AsyncOp<T>(Queue(address, WantedType<T>()));
  }
  // Loads at once (tools and tests); null when the address is unknown or the loader fails.
  template <typename T>
  std::shared_ptr<T> LoadNow(const std::string& address, std::string* error = nullptr,
                             std::optional<ContentError>* fault = nullptr) {
    auto s = std::make_shared<AsyncState>();
    s->wanted = WantedType<T>();
    Complete(address, *s);
    if (error) *error = s->error;
    if (fault) *fault = s->fault;
    return s->succeeded ? std::static_pointer_cast<T>(s->result) : nullptr;
  }
  // Completes the loads asked for in an earlier frame (called by the frame loop).
  void Process();
  size_t Pending() const { return pending_.size(); }
  void Unload(const std::string& address) { cache_.erase(address); }

 private:
  template <typename T>
  static const std::type_info* WantedType() {
    if constexpr (std::is_void_v<T>) return nullptr;
    else return &typeid(T);
  }
  std::shared_ptr<AsyncState> Queue(const std::string& address, const std::type_info* wanted);
  void Complete(const std::string& address, AsyncState& state);

  struct Entry {
    Loader loader;
    std::vector<std::string> labels;
    size_t order = 0;
  };
  std::map<std::string, Entry> entries_;
  std::map<std::string, AssetValue> cache_;
  struct PendingLoad {
    std::string address;
    std::shared_ptr<AsyncState> state;
    long long frame = 0;  // the frame it was asked for in
  };
  std::vector<PendingLoad> pending_;
  size_t nextOrder_ = 0;
};

}  // namespace engine
