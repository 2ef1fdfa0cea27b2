/*
 * Turns numbers, durations and currencies into display text, and maps world points onto a canvas.
 * NiceNumber scales a value by thousands and leaves the rounding to TwoDecimals, which works on
 * decimal digits rather than on the binary value. SetCulture chooses the decimal separator that
 * NiceNumber and ToText share, so it affects text made after the call.
 */
#include "core/helpers.h"

#include <charconv>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/camera.h"
#include "engine/log.h"
#include "engine/ui/rect_transform.h"

namespace {

// `v` (not negative) with at most two decimals, trailing zeros dropped. Like the HUD's
// original format: the value is first taken to 15 significant digits, then rounded half up.
std::string TwoDecimals(double v, char separator) {
  char buf[64];
  // One digit before the point and 14 after it make the 15 significant digits.
  std::snprintf(buf, sizeof buf, "%.14e", v);
  // buf: d.dddddddddddddde[+-]x
  std::string digits;
  const char* p = buf;
  // Keeps the digits alone and skips the point. 1234.5 gives the digits 12345 followed by zeros,
  // exponent 3 and so four digits before the point.
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') digits.push_back(*p);
  int exponent = *p == 'e' ? std::atoi(p + 1) : 0;
  int pointPos = exponent + 1;  // digits before the decimal point
  int keep = pointPos + 2;
  // Values below 0.001 end here, too small to round up to 0.01.
  if (keep < 0) return "0";
  if (keep < static_cast<int>(digits.size())) {
    bool up = digits[keep] >= '5';
    digits.resize(keep);
    if (up) {
      int i = keep - 1;
      // Carries a round-up through the nines. For 9.999 the kept digits 999 become 000, a 1 goes
      // in front and the point moves one place, giving 10. For 0.005 no digit is kept, so the
      // inserted 1 becomes the second decimal and the result is 0.01.
      for (; i >= 0; --i) {
        if (digits[i] == '9') {
          digits[i] = '0';
        } else {
          ++digits[i];
          break;
        }
      }
      if (i < 0) {
        digits.insert(digits.begin(), '1');
        ++pointPos;
      }
    }
  }
  // Split into the whole part and the decimals.
  std::string whole, frac;
  for (int i = 0; i < static_cast<int>(digits.size()); ++i) {
    if (i < pointPos) whole.push_back(digits[i]);
    else frac.push_back(digits[i]);
  }
  // Fills up whole numbers longer than the 15 digits: 1e20 has 21 places and gets six more zeros.
  if (pointPos > static_cast<int>(digits.size())) whole.append(pointPos - digits.size(), '0');
  if (pointPos < 0) frac.insert(0, static_cast<size_t>(-pointPos), '0');
  if (frac.size() > 2) frac.resize(2);
  while (!frac.empty() && frac.back() == '0') frac.pop_back();
  size_t firstNonZero = whole.find_first_not_of('0');
  // A value below 1 has no whole digits left at this point and still needs its 0.
  whole = firstNonZero == std::string::npos ? "0" : whole.substr(firstNonZero);
  return frac.empty() ? whole : whole + separator + frac;
}

std::string TwoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

const std::vector<std::string>& Utils::NiceNumberSuffixs() {
  // Built once, on first use. The position is the power of 1000, so "k" is 1, "T" is 4 and "aa" is
  // 5; reordering the list would change displayed values.
  static const std::vector<std::string> suffixes = [] {
    std::vector<std::string> s{"", "k", "M", "B", "T"};
    for (char first : {'a', 'b'})
      for (char second = 'a'; second <= 'z'; ++second) s.push_back(std::string{first, second});
    return s;
  }();
  return suffixes;
}

std::string Utils::NiceNumber(double n) {
  if (std::isnan(n)) throw engine::Error("NiceNumber of a value that is not a number");
  const bool negative = n < 0;
  double v = std::fabs(n);
  const auto& suffixes = NiceNumberSuffixs();
  size_t i = 0;
  // 1234567 is divided twice and reads "1.23 M". At the last suffix the division stops and the
  // number in front simply grows.
  while (v >= 1000 && i + 1 < suffixes.size()) {
    ++i;
    v /= 1000;
  }
  // The space is written even when the suffix is empty, so 950 reads "950 " with a blank at the
  // end.
  return std::string(negative ? "-" : "") + TwoDecimals(v, decimalSeparator_) + " " + suffixes[i];
}

void Utils::SetCulture(std::string_view language) {
  // Compares the first two characters only, so "de-AT" also gets the comma.
  decimalSeparator_ = language.substr(0, 2) == "de" ? ',' : '.';
}

std::string Utils::SafeFormat(const std::string& text, const std::vector<std::string>& args) {
  if (text.find('{') == std::string::npos) return text;
  std::string out = text;
  // Makes one pass for each argument over the result of the pass before. "{0} of {1}" with 3 and
  // 10 becomes "3 of 10"; a token without an argument stays in the text.
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string token = "{" + std::to_string(i) + "}";
    std::string next;
    size_t from = 0;
    // The search resumes behind the token in the old text, so an argument containing its own token
    // cannot cause an endless loop.
    for (size_t at; (at = out.find(token, from)) != std::string::npos; from = at + token.size())
      next.append(out, from, at - from).append(args[i]);
    next.append(out, from, std::string::npos);
    out = std::move(next);
  }
  return out;
}

double Utils::RoundUp(double number, int decimalPlaces) {
  const double scale = std::pow(10.0, decimalPlaces);
  // Rounds toward positive infinity: with two places 1.201 gives 1.21, and with one place -1.29
  // gives -1.2.
  return std::ceil(number * scale) / scale;
}

bool Utils::NearlyEqual(double a, double b) {
  if (a == b) return true;
  const double absA = std::fabs(a), absB = std::fabs(b);
  if (a == 0 || b == 0 || absA + absB < DBL_MIN) return false;
  return std::fabs(a - b) / (absA + absB) < std::numeric_limits<double>::denorm_min();
}

std::string Utils::ToText(double d) {
  char buf[64];
  // Writes the shortest text that reads back as the same value, with a point whatever the locale,
  // which is why the separator is swapped afterwards.
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, d);
  std::string s(buf, ec == std::errc() ? end : buf);
  for (char& c : s)
    if (c == '.') c = decimalSeparator_;
  return s;
}

std::string IdleHelper::FormatSeconds(int totalSeconds) {
  // A negative duration (a clock set back, a timer a frame over) reads as none left.
  const int t = totalSeconds < 0 ? 0 : totalSeconds;
  // Shows the two largest units at most and cuts off the rest: 90 reads "1m", 3725 reads "1h:02m"
  // and 90000 reads "1d:01h".
  if (t < 60) return std::to_string(t) + "s";
  if (t < 3600) return std::to_string(t / 60) + "m";
  if (t < 86400) return std::to_string(t / 3600) + "h:" + TwoDigits(t / 60 % 60) + "m";
  return std::to_string(t / 86400) + "d:" + TwoDigits(t / 3600 % 24) + "h";
}

std::string IdleHelper::FormatSeconds(double totalSeconds) {
  double t = std::trunc(Utils::MakeSane(totalSeconds));
  // Limited before the cast, because converting a double outside the int range is undefined.
  if (t > std::numeric_limits<int>::max()) t = std::numeric_limits<int>::max();
  if (t < 0) t = 0;
  return FormatSeconds(static_cast<int>(t));
}

namespace Tillwright::Core {

BankSpace::CurrencyType Helper::GetCurrencyForFieldResource(Field::FieldResourceType resource) {
  using BankSpace::CurrencyType;
  // Works on the numeric values, so a renumbered resource has to be followed here by hand. Stone
  // and wood count as coins; an unknown resource gives None, which the bank refuses.
  switch (static_cast<int>(resource)) {
    case 0: return CurrencyType::Crop;       // Crop
    case 1: return CurrencyType::Tomato;     // Tomato
    case 2: return CurrencyType::SunFlower;  // SunFlower
    case 3:                                  // Coin
    case 4:                                  // Stone
    case 5: return CurrencyType::Coin;       // Wood
    default: return CurrencyType::None;
  }
}

std::string Helper::GetCurrencyIconString(BankSpace::CurrencyType type) {
  using BankSpace::CurrencyType;
  switch (type) {
    case CurrencyType::Diamond: return "diamond";
    case CurrencyType::Sun: return "sun";
    case CurrencyType::FieldGoal: return "icon_sunflower";
    case CurrencyType::Tomato: return "icon_tomato";
    case CurrencyType::SunFlower: return "icon_sunflower";
    case CurrencyType::Crop: return "icon_crop";
    case CurrencyType::Egg: return "icon_egg";
    case CurrencyType::Apple: return "icon_apple";
    case CurrencyType::Peach: return "icon_peach";
    case CurrencyType::Lemon: return "icon_lemon";
    // Coin has no case of its own and lands here together with None and unnamed values.
    default: return "coin";
  }
}

std::string Helper::CleanString(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s)
    if (c != '\r') out.push_back(c);
  return out;
}

engine::Vec2 Helper::WorldToViewportPosition(const engine::RectTransform& canvasRect,
                                             engine::Vec3 worldPosition,
                                             const engine::Camera* camera) {
  if (!camera) camera = engine::Camera::main();
  if (!camera) {
    engine::Log::Warning("WorldToViewportPosition: no camera");
    return {0, 0};
  }
  const engine::Vec3 v = camera->WorldToViewportPoint(worldPosition);
  const engine::Vec2 size = canvasRect.size();
  // Viewport coordinates start at a corner and run from 0 to 1, while the result is measured from
  // the canvas centre. On a canvas 800 wide, 0.75 gives 600 minus 400, so 200, and 0.5 gives 0.
  return {size.x * v.x - size.x * 0.5f, size.y * v.y - size.y * 0.5f};
}

}  // namespace Tillwright::Core
