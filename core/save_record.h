#pragma once
// One member table per save record, read and written by one generic reader and writer, so
// each member's name is written once. The writer keeps the table's order (the save file's
// order); the reader reads each member on its own with ReadMember (save_json.h): a missing or
// mistyped member keeps its default with a warning, and integers must fit their type.
//
//   const auto kBoxSaveData = Save::Record<BoxSaveData>("BoxSaveData",
//       Save::Member("ID", &BoxSaveData::ID),
//       Save::Member("Position_X", &BoxSaveData::Position_X));
//   void to_json(Json& j, const BoxSaveData& r) { Save::WriteRecord(j, r, kBoxSaveData); }
//   void from_json(const Json& j, BoxSaveData& r) { Save::ReadRecord(j, r, kBoxSaveData); }
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "core/save_json.h"

namespace Tillwright::Save {

template <typename R, typename V>
struct RecordMember {
  const char* name;
  V R::*member;
};

// Written only when it differs from the default and read only when present: a member added
// later, so older files (which lack it) read without a warning.
template <typename R, typename V>
struct OptionalMember {
  const char* name;
  V R::*member;
};

// An optional value that is always written (null when empty) and read only when present: a
// member the file format keeps even when the record has nothing for it.
template <typename R, typename V>
struct NullableMember {
  const char* name;
  std::optional<V> R::*member;
};

// Written with a fixed value and never read: a member the file format keeps for its readers.
template <typename V>
struct FixedMember {
  const char* name;
  V value;
};

template <typename R, typename V>
constexpr RecordMember<R, V> Member(const char* name, V R::*member) {
  return {name, member};
}
template <typename R, typename V>
constexpr OptionalMember<R, V> Optional(const char* name, V R::*member) {
  return {name, member};
}
template <typename R, typename V>
constexpr NullableMember<R, V> Nullable(const char* name, std::optional<V> R::*member) {
  return {name, member};
}
template <typename V>
constexpr FixedMember<V> Fixed(const char* name, V value) {
  return {name, value};
}

template <typename R, typename... M>
struct RecordTable {
  const char* name;
  std::tuple<M...> members;
  // Whether a value that is not an object is refused (a list then drops it) rather than read
  // as a record of defaults.
  bool objectRequired = false;
};

template <typename R, typename... M>
constexpr RecordTable<R, M...> Record(const char* name, M... members) {
  return {name, std::tuple<M...>{members...}, false};
}
template <typename R, typename... M>
constexpr RecordTable<R, M...> ListedRecord(const char* name, M... members) {
  return {name, std::tuple<M...>{members...}, true};
}

namespace detail {
template <typename M>
struct IsOptional : std::false_type {};
template <typename R, typename V>
struct IsOptional<OptionalMember<R, V>> : std::true_type {};

template <typename V>
struct IsNullable : std::false_type {};
template <typename R, typename V>
struct IsNullable<NullableMember<R, V>> : std::true_type {};
template <typename V>
struct IsStdOptional : std::false_type {};
template <typename V>
struct IsStdOptional<std::optional<V>> : std::true_type {};

template <typename V>
Json ValueToJson(const V& v) {
  if constexpr (IsStdOptional<V>::value) return v ? ValueToJson(*v) : Json(nullptr);
  else if constexpr (std::is_enum_v<V>) return static_cast<int>(v);
  else if constexpr (std::is_same_v<V, engine::UtcTime>) return TimeToJson(v);
  else if constexpr (IsVector<V>::value) {
    Json list = Json::array();
    for (const auto& e : v) list.push_back(ValueToJson(e));
    return list;
  } else {
    return Json(v);
  }
}
// A present member into `out`; an optional one is empty when the file has null.
template <typename V>
void ReadPresent(const Json& j, const char* record, const char* name, V& out) {
  if constexpr (IsStdOptional<V>::value) {
    if (j.at(name).is_null()) {
      out.reset();
      return;
    }
    typename V::value_type value{};
    ReadMember(j, record, name, value);
    out = std::move(value);
  } else {
    ReadMember(j, record, name, out);
  }
}
}  // namespace detail

template <typename R, typename... M>
void WriteRecord(Json& j, const R& r, const RecordTable<R, M...>& table) {
  j = Json::object();
  std::apply(
      [&](const auto&... m) {
        auto write = [&](const auto& one) {
          using One = std::decay_t<decltype(one)>;
          if constexpr (requires { one.value; }) {
            j[one.name] = one.value;
          } else if constexpr (detail::IsOptional<One>::value) {
            if (!(r.*(one.member) == R{}.*(one.member))) j[one.name] = detail::ValueToJson(r.*(one.member));
          } else {
            j[one.name] = detail::ValueToJson(r.*(one.member));
          }
        };
        (write(m), ...);
      },
      table.members);
}

// Reads into `r`, starting from `start` (a record's own defaults unless given).
template <typename R, typename... M>
void ReadRecord(const Json& j, R& r, const RecordTable<R, M...>& table, R start = R{}) {
  if (table.objectRequired && !j.is_object())
    throw Json::type_error::create(302, std::string(table.name) + ": an object expected", &j);
  r = std::move(start);
  std::apply(
      [&](const auto&... m) {
        auto read = [&](const auto& one) {
          using One = std::decay_t<decltype(one)>;
          if constexpr (detail::IsOptional<One>::value || detail::IsNullable<One>::value) {
            if (j.is_object() && j.contains(one.name)) detail::ReadPresent(j, table.name, one.name, r.*(one.member));
          } else if constexpr (requires { one.member; }) {
            ReadMember(j, table.name, one.name, r.*(one.member));
          }
        };
        (read(m), ...);
      },
      table.members);
}

}  // namespace Tillwright::Save
