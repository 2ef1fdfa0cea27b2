#pragma once
// Small helpers shared across the game: number and duration texts, placeholder formatting,
// a list shuffle, enumeration parsing, currency icons.
#include <cmath>
#include <concepts>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/currency.h"
#include "core/enum_names.h"
#include "engine/error.h"
#include "engine/math.h"
#include "engine/random.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

namespace Field {
enum class FieldResourceType;  // Crop 0, Tomato 1, SunFlower 2, Coin 3, Stone 4, Wood 5
}

class Utils {
 public:
  // Short number text of the HUD: "300 ", "1.5 k", "2.35 M", then "aa" ... "bz".
  static std::string NiceNumber(double n);
  // The decimal separator of NiceNumber: "." in English, "," in German.
  static void SetCulture(std::string_view language);
  static void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }
  static char DecimalSeparator() { return decimalSeparator_; }
  // The suffix table (57 entries, the first empty).
  static const std::vector<std::string>& NiceNumberSuffixs();

  // Every "{i}" becomes args[i], for i in order; a text without "{" comes back unchanged.
  static std::string SafeFormat(const std::string& text, const std::vector<std::string>& args);
  template <typename... A>
  static std::string SafeFormat(const std::string& text, const A&... args) {
    return SafeFormat(text, std::vector<std::string>{ToText(args)...});
  }

  // 0 for not-a-number and the infinities.
  static double MakeSane(double f) { return std::isfinite(f) ? f : 0.0; }
  static double RoundUp(double number, int decimalPlaces);
  static bool NearlyEqual(double a, double b);

  // Fisher-Yates from the end, with the game's random generator.
  template <typename List>
  static void Shuffle(List& list) {
    auto& rng = engine::Random::Default();
    size_t n = list.size();
    while (n > 1) {
      size_t k = static_cast<size_t>(rng.Range(0, static_cast<int>(n)));
      --n;
      std::swap(list[k], list[n]);
    }
  }

  // The value of E named `myString` (exact); an unknown name is an error.
  template <typename E>
  static E ConvertEnum(E /*myEnum*/, const std::string& myString) {
    if (auto v = Tillwright::Core::EnumFromString<E>(myString)) return *v;
    throw engine::Error("'" + myString + "' is not a value of " +
                        Tillwright::Core::EnumNameTable<E>::typeName);
  }

  // The text of a value, as placeholders show it.
  static std::string ToText(const std::string& s) { return s; }
  static std::string ToText(std::string_view s) { return std::string(s); }
  static std::string ToText(const char* s) { return s ? s : ""; }
  static std::string ToText(bool b) { return b ? "True" : "False"; }
  static std::string ToText(double d);
  static std::string ToText(float f) { return ToText(static_cast<double>(f)); }
  template <typename I>
    requires std::integral<I>
  static std::string ToText(I i) {
    return std::to_string(i);
  }
  template <typename E>
    requires std::is_enum_v<E>
  static std::string ToText(E e) {
    return Tillwright::Core::EnumToString(e);
  }

 private:
  static inline char decimalSeparator_ = '.';
};

class IdleHelper {
 public:
  // "5s", "2m", "1h:05m"; a day or more: "1d:06h".
  static std::string FormatSeconds(int totalSeconds);
  // Uses the whole seconds of the value.
  static std::string FormatSeconds(double totalSeconds);
};

// Flags of the farm's building selection; nothing reads them at present.
class Opts {
 public:
  static inline bool IsFarmBuildingSelectable = true;
  static void LockFarmBuildings() { IsFarmBuildingSelectable = false; }
  static void UnLockFarmBuildings() { IsFarmBuildingSelectable = true; }
};

namespace Tillwright::Core {

class Helper {
 public:
  // Separators of the mission and story tables.
  static constexpr char LineSeperater = '\n';
  static constexpr char FieldSeperator = ',';

  static BankSpace::CurrencyType GetCurrencyForFieldResource(Field::FieldResourceType resource);
  // Sprite name of the currency's icon for inline sprites in texts.
  static std::string GetCurrencyIconString(BankSpace::CurrencyType type);
  // Removes every carriage return.
  static std::string CleanString(std::string_view s);
  // A world position relative to the centre of the canvas, in canvas units. `camera` null: the
  // main camera.
  static engine::Vec2 WorldToViewportPosition(const engine::RectTransform& canvasRect,
                                              engine::Vec3 worldPosition,
                                              const engine::Camera* camera = nullptr);
};

}  // namespace Tillwright::Core
