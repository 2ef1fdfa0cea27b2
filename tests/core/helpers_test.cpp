/*
 * Checks the number, time, text and enum helpers of the core by comparing their results with
 * literal values. The formatting cases sit in tables, so a new edge case is one more row. The
 * display language is set through a global call that outlasts a test, so the parameterised number
 * tests put it back to English after each case. Bad input is split in two: some helpers throw
 * engine::Error, others fall back to a harmless value such as 0 or "0s".
 */
#include "core/helpers.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <gtest/gtest.h>


using BankSpace::CurrencyType;

namespace {

struct NiceCase {
  double n;
  const char* language;
  const char* text;
};

class NiceNumberTest : public ::testing::TestWithParam<NiceCase> {
 protected:
  void TearDown() override { Utils::SetCulture("en"); }
};

TEST_P(NiceNumberTest, Formats) {
  Utils::SetCulture(GetParam().language);
  EXPECT_EQ(Utils::NiceNumber(GetParam().n), GetParam().text);
}

// The suffix is picked by the power of 1000: 1e15 is 1000^5 and gives "aa", 2.5e93 is 2.5 *
// 1000^31 and gives "ba". Past the last suffix the number itself grows, so 2.5e171 stays at
// 1000^56 and reads "2500 bz". Below 1000 the suffix is empty but its space remains.
INSTANTIATE_TEST_SUITE_P(
    Helpers, NiceNumberTest,
    ::testing::Values(NiceCase{999, "en", "999 "}, NiceCase{1000, "en", "1 k"},
                      NiceCase{-1500, "en", "-1.5 k"}, NiceCase{0, "en", "0 "},
                      NiceCase{300, "en", "300 "}, NiceCase{2345678, "en", "2.35 M"},
                      NiceCase{1125, "en", "1.13 k"},  // halves round up
                      NiceCase{1e15, "en", "1 aa"}, NiceCase{2.5e93, "en", "2.5 ba"}, NiceCase{2.5e171, "en", "2500 bz"},
                      NiceCase{-1500, "de", "-1,5 k"}, NiceCase{2345678, "de", "2,35 M"},
                      NiceCase{999, "de", "999 "}));

TEST(Helpers, NiceNumberSuffixTableAndNotANumber) {
  const auto& s = Utils::NiceNumberSuffixs();
  ASSERT_EQ(s.size(), 57u);
  // The index is the power of 1000. "aa" at 5 and "ba" at 31 lie 26 letters apart, which makes
  // "bz" at 56 the last of 57.
  EXPECT_EQ(s[4], "T");
  EXPECT_EQ(s[5], "aa");
  EXPECT_EQ(s[31], "ba");
  EXPECT_EQ(s[56], "bz");
  EXPECT_THROW(Utils::NiceNumber(std::nan("")), engine::Error);
}

TEST(Helpers, FormatSeconds) {
  // Two units at most are shown and the rest is cut off, not rounded: 150 s is "2m", and 30 * 3600
  // s is one day and six hours.
  const std::pair<int, const char*> cases[] = {
      {0, "0s"},        {5, "5s"},          {59, "59s"},          {60, "1m"},
      {150, "2m"},      {3599, "59m"},      {3600, "1h:00m"},     {3900, "1h:05m"},
      {86399, "23h:59m"}, {86400, "1d:00h"}, {30 * 3600, "1d:06h"}, {-5, "0s"},
  };
  for (auto [seconds, text] : cases) {
    EXPECT_EQ(IdleHelper::FormatSeconds(seconds), text) << seconds;
    EXPECT_EQ(IdleHelper::FormatSeconds(seconds + 0.75), text) << seconds << ".75";
  }
  EXPECT_EQ(IdleHelper::FormatSeconds(std::numeric_limits<double>::quiet_NaN()), "0s");
}

TEST(Helpers, SafeFormat) {
  EXPECT_EQ(Utils::SafeFormat("{0} of {1}", 3, 5), "3 of 5");
  EXPECT_EQ(Utils::SafeFormat("no braces", 3, 5), "no braces");
  // Only an index that has an argument is replaced; {2}, {x} and the unclosed {1 stay in the text
  // as they are.
  EXPECT_EQ(Utils::SafeFormat("{0}{0} {2} {x} {1", "a", "b"), "aa {2} {x} {1");
  EXPECT_EQ(Utils::SafeFormat("{0}", 1.5), "1.5");
  EXPECT_EQ(Utils::SafeFormat("{0}", CurrencyType::Sun), "Sun");
}

TEST(Helpers, Numbers) {
  EXPECT_DOUBLE_EQ(Utils::RoundUp(1.231, 2), 1.24);
  EXPECT_DOUBLE_EQ(Utils::RoundUp(2.0, 1), 2.0);
  EXPECT_EQ(Utils::MakeSane(std::nan("")), 0.0);
  EXPECT_EQ(Utils::MakeSane(-INFINITY), 0.0);
  EXPECT_EQ(Utils::MakeSane(2.5), 2.5);
  EXPECT_TRUE(Utils::NearlyEqual(1.5, 1.5));
  // The sum misses 0.3 by about 5.6e-17, so even one rounding step counts as a difference.
  EXPECT_FALSE(Utils::NearlyEqual(0.1 + 0.2, 0.3));
  EXPECT_FALSE(Utils::NearlyEqual(0.0, 1e-300));
}

TEST(Helpers, ShuffleKeepsEveryElement) {
  std::vector<int> list(50);
  for (int i = 0; i < 50; ++i) list[i] = i;
  auto shuffled = list;
  Utils::Shuffle(shuffled);
  EXPECT_NE(shuffled, list);
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, list);
  std::vector<int> one{7};
  Utils::Shuffle(one);
  EXPECT_EQ(one, std::vector<int>{7});
}

TEST(Helpers, ConvertEnumByExactName) {
  EXPECT_EQ(Utils::ConvertEnum(CurrencyType::None, "SunFlower"), CurrencyType::SunFlower);
  // The match is case-sensitive, and an unknown name throws instead of giving back the None passed
  // in.
  EXPECT_THROW(Utils::ConvertEnum(CurrencyType::None, "sunflower"), engine::Error);
  EXPECT_THROW(Utils::ConvertEnum(CurrencyType::None, "Gold"), engine::Error);
}

TEST(Helpers, CurrencyIconsAndResourceCurrencies) {
  const std::pair<CurrencyType, const char*> icons[] = {
      {CurrencyType::Coin, "coin"},         {CurrencyType::Diamond, "diamond"},
      {CurrencyType::Sun, "sun"},           {CurrencyType::FieldGoal, "icon_sunflower"},
      {CurrencyType::SunFlower, "icon_sunflower"}, {CurrencyType::Lemon, "icon_lemon"},
      {CurrencyType::None, "coin"},
  };
  for (auto [type, icon] : icons)
    EXPECT_EQ(Tillwright::Core::Helper::GetCurrencyIconString(type), icon);
  // Crop, Tomato, SunFlower, Coin, Stone, Wood, and an unknown kind.
  const CurrencyType expected[] = {CurrencyType::Crop, CurrencyType::Tomato,
                                   CurrencyType::SunFlower, CurrencyType::Coin,
                                   CurrencyType::Coin, CurrencyType::Coin, CurrencyType::None};
  // The loop number is both the resource kind and the index into expected, so the array must
  // follow the enum's numeric order.
  for (int kind = 0; kind < 7; ++kind)
    EXPECT_EQ(Tillwright::Core::Helper::GetCurrencyForFieldResource(
                  static_cast<Field::FieldResourceType>(kind)),
              expected[kind])
        << kind;
  EXPECT_EQ(Tillwright::Core::Helper::CleanString("a\r\nb\r"), "a\nb");
}

}  // namespace
