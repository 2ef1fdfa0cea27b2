#pragma once
// Reads the members of the farm file (scenes/farm.json); a bad one raises a content error with
// the file, the member's JSON pointer and what is wrong ("scenes/farm.json: buildings/0: skins: ...").
#include <cstddef>
#include <string>
#include <string_view>

#include "core/currency.h"
#include "engine/json.h"
#include "engine/math.h"

namespace Farm {

// A place in the farm file, as messages name it ("productions/farm/production/eggs") and as a
// JSON pointer ("/productions/farm~1production~1eggs").
struct FarmPlace {
  std::string text;
  std::string pointer;

  // The file itself, named "farm".
  static FarmPlace File() { return {"farm", ""}; }
  // A top-level member.
  static FarmPlace Top(std::string_view name);
  // A member or an element below, named in messages too.
  FarmPlace operator/(std::string_view part) const;
  FarmPlace operator/(std::size_t index) const;
  // A member below for the pointer only: the message names it in its own words.
  FarmPlace Member(std::string_view name) const;
};

struct FarmReader {
  std::string source;
  // The forms a place may be written in, as the messages name them.
  const char* vectorForms = "[x, y, z]";
  // Amounts below 0 are refused.
  bool amountsFromZero = false;

  [[noreturn]] void Fail(const FarmPlace& at, const std::string& why) const;
  const engine::Json& Member(const engine::Json& j, const char* name, const FarmPlace& at) const;
  double Number(const engine::Json& j, const char* name, const FarmPlace& at, double fallback) const;
  float Float(const engine::Json& j, const char* name, const FarmPlace& at, float fallback) const {
    return static_cast<float>(Number(j, name, at, fallback));
  }
  std::string Text(const engine::Json& j, const char* name, const FarmPlace& at, bool required = true) const;
  // A number for all three, [x, z] on the ground or [x, y, z].
  engine::Vec3 Vector(const engine::Json& j, const char* name, const FarmPlace& at, engine::Vec3 fallback) const;
  // {"CurrencyType": name, "Amount": whole number}; none when not required and not there.
  BankSpace::CurrencyAmount Amount(const engine::Json& j, const char* name, const FarmPlace& at,
                                   bool required = true) const;
};

}  // namespace Farm
