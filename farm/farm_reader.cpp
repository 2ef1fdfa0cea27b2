/*
 * Checks and converts single members of the farm JSON. Callers pass the object, the member's name
 * and its FarmPlace, which carries the readable path and the JSON pointer side by side; whatever
 * does not fit ends in Fail, which throws. A missing member gives the fallback or an error, while
 * a present one of the wrong type is an error even when it is optional.
 */
#include "farm/farm_reader.h"

#include <nlohmann/json.hpp>

#include "core/enum_names.h"
#include "engine/content_error.h"

namespace Farm {

using engine::Json;

FarmPlace FarmPlace::Top(std::string_view name) { return {std::string(name), engine::JsonPointer({name})}; }

FarmPlace FarmPlace::operator/(std::string_view part) const {
  return {text + "/" + std::string(part), pointer + engine::JsonPointer({part})};
}

FarmPlace FarmPlace::operator/(std::size_t index) const { return *this / std::string_view(std::to_string(index)); }

// Extends only the pointer, so the error leads to the exact member while the text keeps naming its
// parent.
FarmPlace FarmPlace::Member(std::string_view name) const { return {text, pointer + engine::JsonPointer({name})}; }

// Never returns. The readers depend on that when they use an iterator right after their check.
void FarmReader::Fail(const FarmPlace& at, const std::string& why) const {
  throw engine::ContentError(source, 0, at.pointer, at.text + ": " + why);
}

// The result refers into j and is valid only as long as j is. A missing member is reported at its
// parent, as it has no place of its own.
const Json& FarmReader::Member(const Json& j, const char* name, const FarmPlace& at) const {
  auto it = j.find(name);
  if (it == j.end()) Fail(at, std::string(name) + " is missing");
  return *it;
}

double FarmReader::Number(const Json& j, const char* name, const FarmPlace& at, double fallback) const {
  auto it = j.find(name);
  if (it == j.end()) return fallback;
  if (!it->is_number()) Fail(at.Member(name), std::string(name) + ": a number expected");
  return it->get<double>();
}

// An optional text that is missing reads the same as one that is present but empty.
std::string FarmReader::Text(const Json& j, const char* name, const FarmPlace& at, bool required) const {
  auto it = j.find(name);
  if (it == j.end()) {
    if (required) Fail(at, std::string(name) + " is missing");
    return "";
  }
  if (!it->is_string()) Fail(at.Member(name), std::string(name) + ": a text expected");
  return it->get<std::string>();
}

engine::Vec3 FarmReader::Vector(const Json& j, const char* name, const FarmPlace& at, engine::Vec3 fallback) const {
  auto it = j.find(name);
  if (it == j.end()) return fallback;
  // A single number fills all three axes, as for an even scale: 2 becomes {2, 2, 2}.
  if (it->is_number()) {
    float v = it->get<float>();
    return {v, v, v};
  }
  if (!it->is_array() || (it->size() != 2 && it->size() != 3))
    Fail(at.Member(name), std::string(name) + ": " + vectorForms + " expected");
  for (const auto& e : *it)
    if (!e.is_number()) Fail(at.Member(name), std::string(name) + ": numbers expected");
  // Two numbers are a place on the ground: [x, z].
  if (it->size() == 2) return {(*it)[0].get<float>(), 0, (*it)[1].get<float>()};
  return {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

BankSpace::CurrencyAmount FarmReader::Amount(const Json& j, const char* name, const FarmPlace& at, bool required) const {
  auto it = j.find(name);
  if (it == j.end()) {
    if (required) Fail(at, std::string(name) + " is missing");
    return {};
  }
  const Json& v = *it;
  FarmPlace member = at.Member(name);
  // The order matters: indexing a const JSON object with a missing key is undefined, so contains
  // is tested before the values are read. A number such as 1.5 is refused because it is not an
  // integer.
  if (!v.is_object() || !v.contains("CurrencyType") || !v.contains("Amount") || !v["CurrencyType"].is_string() ||
      !v["Amount"].is_number_integer() || (amountsFromZero && v["Amount"].get<int64_t>() < 0))
    Fail(member, std::string(name) + ": {\"CurrencyType\": name, \"Amount\": whole number" +
                     (amountsFromZero ? " from 0" : "") + "} expected");
  auto type = Tillwright::Core::EnumFromString<BankSpace::CurrencyType>(v["CurrencyType"].get<std::string>());
  // The error points at CurrencyType itself, not at the whole amount.
  if (!type) Fail(member.Member("CurrencyType"), std::string(name) + ": '" + v["CurrencyType"].get<std::string>() + "' is not a CurrencyType");
  return BankSpace::CurrencyAmount(*type, v["Amount"].get<int32_t>());
}

}  // namespace Farm
