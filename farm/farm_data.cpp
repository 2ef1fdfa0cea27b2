/*
 * Turns rows of already split text columns into building and skin records. Both parsers check the
 * column count and convert the columns that can fail before they write a member, so a refused row
 * leaves the record as it was. They share the currency parser, which likewise sets its output only
 * on success.
 */
#include "farm/farm_data.h"

#include <charconv>
#include <cstdint>

namespace Farm {

bool ParseCurrencyColumns(const std::string& currency, const std::string& amount, BankSpace::CurrencyAmount& out) {
  auto type = Tillwright::Core::EnumFromString<BankSpace::CurrencyType>(currency);
  if (!type) return false;
  int16_t value = 0;
  const char* first = amount.data();
  const char* last = first + amount.size();
  if (first != last && *first == '+') ++first;  // "+5" reads as 5, like the usual integer parse
  // The 16-bit target makes 32767 pass and 32768 fail with a range error. "12a" stops at the "a",
  // so end differs from last and the row is refused.
  auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc() || end != last || first == last) return false;
  out = BankSpace::CurrencyAmount(*type, value);
  return true;
}

bool FarmBuildingData::ParseData(const std::vector<std::string>& fields) {
  if (fields.size() < 6) return false;
  BankSpace::CurrencyAmount cost;
  if (!ParseCurrencyColumns(fields[2], fields[3], cost)) return false;
  BuildingID = fields[0];
  BuildingName = fields[1];
  UnlockCost = cost;
  LockedSkinID = fields[4];
  AvailableSkinDataIDs.clear();
  // Every ";" splits, empty pieces included: "" is one empty identifier.
  const std::string& list = fields[5];
  // "a;b" cuts "a" at 0, moves start to 2 and takes "b" as the rest; "a;" yields "a" and an empty
  // piece.
  size_t start = 0;
  for (;;) {
    size_t at = list.find(';', start);
    AvailableSkinDataIDs.push_back(list.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return true;
}

bool FarmBuildingSkinData::ParseData(const std::vector<std::string>& fields) {
  if (fields.size() < 9) return false;
  BankSpace::CurrencyAmount cost;
  if (!ParseCurrencyColumns(fields[6], fields[7], cost)) return false;
  auto state = Tillwright::Core::EnumFromString<BuildingSkinState>(fields[8]);
  if (!state) return false;
  BuildingID = fields[0];
  SkinID = fields[1];
  SkinName = fields[2];
  ModelAddress = fields[3];
  IconLockedAddress = fields[4];
  IconUnlockedAddress = fields[5];
  UnlockCost = cost;
  State = *state;
  return true;
}

}  // namespace Farm
