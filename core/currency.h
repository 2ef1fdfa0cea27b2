#pragma once
// Currencies: the kinds the bank holds and the (currency, amount) pair passed around the game.
#include <cstdint>

#include "core/enum_names.h"
#include "engine/ui/sprite.h"

namespace BankSpace {

enum class CurrencyType {
  Coin = 0,
  Diamond = 1,
  Sun = 2,
  FieldGoal = 3,  // progress of the running level toward its goal
  Tomato = 4,
  SunFlower = 5,
  Crop = 6,
  Egg = 7,
  Apple = 8,
  Peach = 9,
  Lemon = 10,
  None = 11,  // no currency; never held by the bank
};

class CurrencyAmount {
 public:
  CurrencyAmount() = default;
  CurrencyAmount(BankSpace::CurrencyType type, int32_t amount) : CurrencyType(type), Amount(amount) {}

  // Lowers Amount by `amount`, but not below 0.
  void SubtractCurrency(int amount) {
    int64_t v = static_cast<int64_t>(Amount) - amount;
    Amount = v < 0 ? 0 : (v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v));
  }

  bool operator==(const CurrencyAmount&) const = default;

  BankSpace::CurrencyType CurrencyType = BankSpace::CurrencyType::None;
  int32_t Amount = 0;
};

// One configured currency: its icon.
struct CurrencyData {
  BankSpace::CurrencyType CurrencyType = BankSpace::CurrencyType::None;
  engine::Sprite Icon;
};

}  // namespace BankSpace

template <>
struct Tillwright::Core::EnumNameTable<BankSpace::CurrencyType> {
  using E = BankSpace::CurrencyType;
  static constexpr const char* typeName = "CurrencyType";
  static constexpr EnumName<E> entries[] = {
      {E::Coin, "Coin"},     {E::Diamond, "Diamond"},     {E::Sun, "Sun"},
      {E::FieldGoal, "FieldGoal"}, {E::Tomato, "Tomato"}, {E::SunFlower, "SunFlower"},
      {E::Crop, "Crop"},     {E::Egg, "Egg"},             {E::Apple, "Apple"},
      {E::Peach, "Peach"},   {E::Lemon, "Lemon"},         {E::None, "None"},
  };
};
