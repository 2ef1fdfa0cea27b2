#pragma once
// Reading and writing save records. Included by the .cpp of every record owner (it pulls in
// the JSON library). A record read from disk may come from an older build or a damaged file:
// each member is read on its own, and a member that is missing or of the wrong type keeps its
// default and is reported as a warning, so the owner keeps whatever it can.
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "engine/clock.h"
#include "engine/log.h"

namespace Tillwright::Save {

using engine::Json;

namespace detail {
// Warnings of the records being read, counted while a WarningSummary lives.
struct WarningTally {
  int open = 0;
  std::vector<std::pair<std::string, long long>> lines;  // first-seen order
  std::unordered_map<std::string, size_t> index;
  long long beyond = 0;  // warnings of lines past the cap
};
inline WarningTally& Tally() {
  static thread_local WarningTally tally;
  return tally;
}
}  // namespace detail

// A warning about a record being read. Inside a WarningSummary each distinct line is logged
// once, with how often it came, when the outermost summary ends: a damaged list of a million
// entries gives a line, not a million.
inline void WarnRecord(const std::string& line) {
  auto& t = detail::Tally();
  if (t.open == 0) {
    engine::Log::Warning(line);
    return;
  }
  constexpr size_t kDistinctLines = 32;
  auto it = t.index.find(line);
  if (it != t.index.end()) ++t.lines[it->second].second;
  else if (t.lines.size() < kDistinctLines) {
    t.index.emplace(line, t.lines.size());
    t.lines.emplace_back(line, 1);
  } else {
    ++t.beyond;
  }
}

class WarningSummary {
 public:
  WarningSummary() { ++detail::Tally().open; }
  ~WarningSummary() {
    auto& t = detail::Tally();
    if (--t.open > 0) return;
    for (const auto& [line, count] : t.lines)
      engine::Log::Warning(count == 1 ? line : line + " (" + std::to_string(count) + " times)");
    if (t.beyond > 0) engine::Log::Warning(std::to_string(t.beyond) + " more warnings of the save records");
    t.lines.clear();
    t.index.clear();
    t.beyond = 0;
  }
  WarningSummary(const WarningSummary&) = delete;
  WarningSummary& operator=(const WarningSummary&) = delete;
};

namespace detail {
inline void Warn(const char* record, const char* member, const char* what) {
  WarnRecord(std::string(record) + ": member '" + member + "' " + what + "; using the default");
}
template <typename V>
struct IsVector : std::false_type {};
template <typename V, typename A>
struct IsVector<std::vector<V, A>> : std::true_type {};
}  // namespace detail

// A JSON value as V, when it has the right shape; integers must fit V.
template <typename V>
bool TryRead(const Json& j, V& out) {
  if constexpr (std::is_same_v<V, bool>) {
    if (!j.is_boolean()) return false;
    out = j.get<bool>();
    return true;
  } else if constexpr (std::is_enum_v<V> || std::is_integral_v<V>) {
    using I = std::conditional_t<std::is_enum_v<V>, std::underlying_type<V>, std::type_identity<V>>;
    using T = typename I::type;
    if (!j.is_number_integer()) return false;
    if (j.is_number_unsigned()) {
      auto u = j.get<std::uint64_t>();
      if (u > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) return false;
      out = static_cast<V>(static_cast<T>(u));
      return true;
    }
    auto v = j.get<std::int64_t>();
    if (v < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
        (v > 0 && static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(std::numeric_limits<T>::max())))
      return false;
    out = static_cast<V>(static_cast<T>(v));
    return true;
  } else if constexpr (std::is_floating_point_v<V>) {
    if (!j.is_number()) return false;
    out = j.get<V>();
    return true;
  } else if constexpr (std::is_same_v<V, std::string>) {
    if (!j.is_string()) return false;
    out = j.get<std::string>();
    return true;
  } else if constexpr (std::is_same_v<V, engine::UtcTime>) {
    if (!j.is_string()) return false;
    auto t = engine::ParseIso8601(j.get<std::string>());
    if (!t) return false;
    out = *t;
    return true;
  } else {
    try {
      out = j.get<V>();
      return true;
    } catch (const engine::Json::exception&) {
      return false;
    }
  }
}

// Reads member `name` of record `j` into `out`. Missing or mistyped: `out` stays, a warning
// names the record and the member, and the result is false.
template <typename V>
bool ReadMember(const Json& j, const char* record, const char* name, V& out) {
  if (!j.is_object()) {
    detail::Warn(record, name, "cannot be read (the record is not an object)");
    return false;
  }
  auto it = j.find(name);
  if (it == j.end()) {
    detail::Warn(record, name, "is missing");
    return false;
  }
  if constexpr (detail::IsVector<V>::value) {
    // Lists keep the elements that read; the others are dropped with a warning.
    if (!it->is_array()) {
      detail::Warn(record, name, "is not a list");
      return false;
    }
    V list;
    size_t dropped = 0;
    for (const auto& element : *it) {
      typename V::value_type v{};
      if (TryRead(element, v)) list.push_back(std::move(v));
      else ++dropped;
    }
    if (dropped)
      WarnRecord(std::string(record) + ": " + std::to_string(dropped) +
                           " element(s) of '" + name + "' cannot be read and were dropped");
    out = std::move(list);
    return dropped == 0;
  } else {
    if (!TryRead(*it, out)) {
      detail::Warn(record, name, "has the wrong type");
      return false;
    }
    return true;
  }
}

// Date-times are ISO 8601 text in UTC.
inline Json TimeToJson(engine::UtcTime t) { return engine::FormatIso8601(t); }

// Wraps an array as {"Items": [...]} for readers that only take objects.
struct JsonHelper {
  template <typename T>
  static std::string ToJson(const std::vector<T>& array, bool prettyPrint = false) {
    Json j = Json::object();
    j["Items"] = array;
    return j.dump(prettyPrint ? 4 : -1);
  }
  template <typename T>
  static std::vector<T> FromJson(const std::string& json) {
    std::vector<T> out;
    Json j = Json::parse(json, nullptr, false);
    if (j.is_discarded()) return out;
    ReadMember(j, "JsonHelper", "Items", out);
    return out;
  }
};

}  // namespace Tillwright::Save
