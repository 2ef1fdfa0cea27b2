#pragma once
// Addressed assets: loaders registered by address (and labels), loaded asynchronously.
// A load completes on a later frame with success or failure; every address has one shared
// in-memory instance.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct AsyncState {
  bool done = false;
  bool succeeded = false;
  std::string error;
  std::shared_ptr<void> result;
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
  using Loader = std::function<std::shared_ptr<void>()>;

  void Register(const std::string& address, Loader loader, std::vector<std::string> labels = {});
  template <typename T>
  void RegisterValue(const std::string& address, std::shared_ptr<T> value,
                     std::vector<std::string> labels = {}) {
    Register(address, [value] { return std::static_pointer_cast<void>(value); }, std::move(labels));
  }
  bool Has(const std::string& address) const { return entries_.count(address) > 0; }
  // Addresses registered under a label, in registration order.
  std::vector<std::string> Locations(const std::string& label) const;

  template <typename T>
  AsyncOp<T> LoadAsync(const std::string& address) {
    return AsyncOp<T>(Queue(address));
  }
  // Loads at once (tools and tests); null when the address is unknown or the loader fails.
  template <typename T>
  std::shared_ptr<T> LoadNow(const std::string& address, std::string* error = nullptr) {
    auto s = std::make_shared<AsyncState>();
    Complete(address, *s);
    if (error) *error = s->error;
    return s->succeeded ? std::static_pointer_cast<T>(s->result) : nullptr;
  }
  // Completes the loads asked for in an earlier frame (called by the frame loop).
  void Process();
  size_t Pending() const { return pending_.size(); }
  void Unload(const std::string& address) { cache_.erase(address); }

 private:
  std::shared_ptr<AsyncState> Queue(const std::string& address);
  void Complete(const std::string& address, AsyncState& state);

  struct Entry {
    Loader loader;
    std::vector<std::string> labels;
    size_t order = 0;
  };
  std::map<std::string, Entry> entries_;
  std::map<std::string, std::shared_ptr<void>> cache_;
  struct PendingLoad {
    std::string address;
    std::shared_ptr<AsyncState> state;
    long long frame = 0;  // the frame it was asked for in
  };
  std::vector<PendingLoad> pending_;
  size_t nextOrder_ = 0;
};

}  // namespace engine
