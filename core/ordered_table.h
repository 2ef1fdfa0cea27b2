#pragma once
// A small map that keeps its keys in insertion order. Balances and counters are written to the
// save file in the order they were first added, so a loaded file is written back unchanged.
#include <cstddef>
#include <utility>
#include <vector>

namespace Tillwright::Core {

template <typename K, typename V>
class OrderedTable {
 public:
  using Entry = std::pair<K, V>;

  bool ContainsKey(const K& key) const { return Find(key) != nullptr; }
  // nullptr when there is no entry.
  const V* Find(const K& key) const {
    for (const auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  V* Find(const K& key) {
    for (auto& e : entries_)
      if (e.first == key) return &e.second;
    return nullptr;
  }
  // The value, or `fallback` when there is no entry.
  V GetOr(const K& key, V fallback) const {
    const V* v = Find(key);
    return v ? *v : fallback;
  }
  // The entry's value, appending a default-made entry when there is none.
  V& operator[](const K& key) {
    if (V* v = Find(key)) return *v;
    entries_.emplace_back(key, V{});
    return entries_.back().second;
  }
  // Appends; false (and no change) when the key is already there.
  bool Add(const K& key, V value) {
    if (ContainsKey(key)) return false;
    entries_.emplace_back(key, std::move(value));
    return true;
  }
  void Clear() { entries_.clear(); }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }
  const std::vector<Entry>& Entries() const { return entries_; }
  bool operator==(const OrderedTable&) const = default;

 private:
  std::vector<Entry> entries_;
};

}  // namespace Tillwright::Core
