#pragma once
// Name tables of enumerations: save records keyed by enumeration names, the debug snapshot and
// Utils::ConvertEnum read them. A header that declares an enumeration specialises
// EnumNameTable next to it:
//
//   template <> struct Tillwright::Core::EnumNameTable<MyEnum> {
//     static constexpr const char* typeName = "MyEnum";
//     static constexpr EnumName<MyEnum> entries[] = {{MyEnum::A, "A"}, {MyEnum::B, "B"}};
//   };
#include <optional>
#include <string>
#include <string_view>

namespace Tillwright::Core {

template <typename E>
struct EnumName {
  E value;
  const char* name;
};

template <typename E>
struct EnumNameTable;  // specialised per enumeration

// The name of a value; the decimal number for a value without a name (a record from a newer
// build, a damaged file).
template <typename E>
std::string EnumToString(E value) {
  for (const auto& e : EnumNameTable<E>::entries)
    if (e.value == value) return e.name;
  return std::to_string(static_cast<long long>(value));
}

// Exact, case-sensitive lookup.
template <typename E>
std::optional<E> EnumFromString(std::string_view name) {
  for (const auto& e : EnumNameTable<E>::entries)
    if (name == e.name) return e.value;
  return std::nullopt;
}

template <typename E>
bool EnumIsNamed(E value) {
  for (const auto& e : EnumNameTable<E>::entries)
    if (e.value == value) return true;
  return false;
}

}  // namespace Tillwright::Core
