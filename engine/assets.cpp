/*
 * Runs the loader registered for an address and keeps the built asset in a cache, so later loads
 * share one instance. An asynchronous load waits in a queue until the frame loop calls Process in
 * a later frame, which completes it, reports a failure and then runs its callbacks. LoadNow goes
 * straight to the same completion step, leaving the error to its caller.
 */
#include "engine/assets.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "engine/content_report.h"
#include "engine/event.h"
#include "engine/log.h"
#include "engine/time.h"

namespace engine {

void Assets::Register(const std::string& address, Loader loader, std::vector<std::string> labels) {
  auto& e = entries_[address];
  e.loader = std::move(loader);
  e.labels = std::move(labels);
  e.order = nextOrder_++;
  // Registering an address again drops the cached instance, so the next load runs the new loader.
  // Whoever holds the old asset keeps it.
  cache_.erase(address);
}

std::vector<std::string> Assets::Locations(const std::string& label) const {
  std::vector<std::pair<size_t, std::string>> found;
  for (auto& [addr, e] : entries_)
    if (std::find(e.labels.begin(), e.labels.end(), label) != e.labels.end())
      found.emplace_back(e.order, addr);
  // The map iterates by address, so the pairs are sorted by their registration number, which is
  // unique per entry.
  std::sort(found.begin(), found.end());
  std::vector<std::string> out;
  for (auto& f : found) out.push_back(f.second);
  return out;
}

bool Assets::HasLabel(const std::string& address, const std::string& label) const {
  auto it = entries_.find(address);
  return it != entries_.end() && std::find(it->second.labels.begin(), it->second.labels.end(), label) != it->second.labels.end();
}

namespace {
std::string TypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string out = (status == 0 && demangled) ? demangled : type.name();
  std::free(demangled);
  return out;
}

// Hands the asset over when it is of the type asked for.
void Deliver(const std::string& address, const AssetValue& value, AsyncState& state) {
  // The match is exact: asking for a base class of the stored type fails too. The value must not
  // be empty, since its type pointer would be null.
  if (state.wanted && *state.wanted != *value.Type()) {
    state.error = "Asset \"" + address + "\" is a " + TypeName(*value.Type()) + ", not a " + TypeName(*state.wanted);
    return;
  }
  state.result = value.Pointer();
  state.succeeded = true;
}
}  // namespace

std::shared_ptr<AsyncState> Assets::Queue(const std::string& address, const std::type_info* wanted) {
  auto s = std::make_shared<AsyncState>();
  s->wanted = wanted;
  pending_.push_back({address, s, Time::frameCount});
  return s;
}

void Assets::Complete(const std::string& address, AsyncState& state) {
  // Set before any return below, so a failed load counts as done as well.
  state.done = true;
  auto cached = cache_.find(address);
  if (cached != cache_.end()) {
    Deliver(address, cached->second, state);
    return;
  }
  auto it = entries_.find(address);
  if (it == entries_.end()) {
    state.error = "Unknown asset address \"" + address + "\"";
    return;
  }
  try {
    auto value = it->second.loader();
    if (!value) {
      state.error = "Asset \"" + address + "\" could not be loaded";
      return;
    }
    // Cached before the type check, so a load that names the wrong type fails but leaves the asset
    // ready for the next one.
    cache_[address] = value;
    Deliver(address, value, state);
  } catch (const ContentError& e) {
    state.error = e.what();
    state.fault = e;
  } catch (const std::exception& e) {
    state.error = e.what();
  } catch (...) {
    state.error = "Asset \"" + address + "\" could not be loaded";
  }
}

void Assets::Process() {
  // A load asked for earlier in this frame (say by an input handler) waits for the next one.
  std::vector<PendingLoad> batch;
  std::vector<PendingLoad> later;
  for (auto& p : pending_) (p.frame < Time::frameCount ? batch : later).push_back(std::move(p));
  // The queue is replaced before anything completes, so loads requested by a loader or callback
  // join it without disturbing the batch being walked.
  pending_ = std::move(later);
  for (auto& [address, state, frame] : batch) {
    Complete(address, *state);
    if (!state->succeeded) {
      std::string context = "Loading \"" + address + "\" failed: ";
      if (state->fault) ReportContentError(*state->fault, context);
      else Log::Error(context + state->error);
    }
    // Callbacks run after failures too. One added from here on runs at once, because the state is
    // already done.
    auto callbacks = std::move(state->onCompleted);
    for (auto& cb : callbacks) {
      try {
        cb();
      } catch (const std::exception& e) {
        ReportHandlerError("asset completion", &e);
      } catch (...) {
        ReportHandlerError("asset completion", nullptr);
      }
    }
  }
}

}  // namespace engine
