/*
 * Turns one protocol line into a checked CommandLine before any command runs. The line is tested
 * for UTF-8, cut into words and looked up in a table that gives the argument count and, for
 * numeric commands, the allowed range. A line that fails a check leaves as std::invalid_argument,
 * whose message FailAnswer can wrap as JSON.
 */
#include "app/driver/command_line.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/json.h"

namespace Tillwright::Driver {

namespace {

enum class Arg { Number, Text };

// One range, both ends included, covers all the numbers of a command; Text rows leave lo and hi
// unused.
struct CommandRule {
  const char* name;
  size_t min, max;  // arguments
  const char* usage;
  Arg kind;
  double lo, hi;  // numbers
};

// Still a real limit: 1001 arguments get the usage message.
constexpr size_t kAny = 1000;
// The limit for seconds is the frame limit at 60 frames a second: 216000 / 60 = 3600.
constexpr CommandRule kCommands[] = {
    {"frames", 1, 1, "frames N", Arg::Number, 0, kMaxFramesPerCommand},
    {"seconds", 1, 1, "seconds S", Arg::Number, 0, kMaxFramesPerCommand / 60},
    {"until-ready", 0, 1, "until-ready [N]", Arg::Number, 0, kMaxFramesPerCommand},
    {"press", 2, 2, "press X Y", Arg::Number, -kMaxCoordinate, kMaxCoordinate},
    {"move", 2, 2, "move X Y", Arg::Number, -kMaxCoordinate, kMaxCoordinate},
    {"tap", 2, 2, "tap X Y", Arg::Number, -kMaxCoordinate, kMaxCoordinate},
    {"tap-cell", 2, 2, "tap-cell X Y", Arg::Number, -kMaxCoordinate, kMaxCoordinate},
    {"drag-cell", 4, 4, "drag-cell FX FY TX TY", Arg::Number, -kMaxCoordinate, kMaxCoordinate},
    {"clock", 1, 1, "clock S", Arg::Number, -kMaxClockSeconds, kMaxClockSeconds},
    {"release", 0, 0, "release", Arg::Text, 0, 0},
    {"ui", 0, 0, "ui", Arg::Text, 0, 0},
    {"pause", 0, 0, "pause", Arg::Text, 0, 0},
    {"resume", 0, 0, "resume", Arg::Text, 0, 0},
    {"restart", 0, 0, "restart", Arg::Text, 0, 0},
    {"state", 0, 0, "state", Arg::Text, 0, 0},
    {"quit", 0, 0, "quit", Arg::Text, 0, 0},
    {"click", 1, kAny, "click PATH", Arg::Text, 0, 0},
    {"screenshot", 1, 2, "screenshot FILE [deuteranopia|protanopia]", Arg::Text, 0, 0},
    {"tap-object", 1, 1, "tap-object NAME", Arg::Text, 0, 0},
    {"key", 1, kAny, "key NAME...", Arg::Text, 0, 0},
    // These answer their own usage.
    {"ads", 0, kAny, "ads ...", Arg::Text, 0, 0},
    {"missions", 0, kAny, "missions ...", Arg::Text, 0, 0},
    {"story", 0, kAny, "story ...", Arg::Text, 0, 0},
};

std::string NumberText(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}

double Number(const std::string& word, const CommandRule& rule) {
  const std::string cmd = rule.name;
  size_t used = 0;
  double v = 0;
  try {
    v = std::stod(word, &used);
  } catch (const std::out_of_range&) {
    throw std::invalid_argument(cmd + ": out of range: " + word);
  } catch (...) {
    // Text that doesn't start with a number ends here; 0 can't equal the size of a word, so the
    // next test rejects it.
    used = 0;
  }
  // Comparing sizes catches trailing text: "12abc" stops after 2 of 5 characters. The finite test
  // is needed because stod accepts "nan", which would pass both range comparisons below.
  if (used != word.size() || !std::isfinite(v)) throw std::invalid_argument(cmd + ": not a number: " + word);
  if (v < rule.lo || v > rule.hi)
    throw std::invalid_argument(cmd + ": out of range: " + word + " (from " + NumberText(rule.lo) + " to " +
                                NumberText(rule.hi) + ")");
  return v;
}

// A fixed ASCII set, independent of the locale and fine with negative chars, which std::isspace
// must not be given.
bool Space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

bool IsUtf8(std::string_view s) {
  // Smallest code point that needs n continuation bytes, which exposes overlong forms: C0 AF
  // decodes to 0x2F, below 0x80.
  static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    size_t n = 0;
    if (c < 0x80) n = 0;
    else if ((c >> 5) == 0x6) n = 1;
    else if ((c >> 4) == 0xE) n = 2;
    else if ((c >> 3) == 0x1E) n = 3;
    else return false;
    // A sequence cut off by the end of the text fails here, before its missing bytes are read.
    if (s.size() - i - 1 < n) return false;
    // The shift leaves the lead byte's payload: 0x1F for n = 1, 0x0F for 2, 0x07 for 3.
    uint32_t cp = n == 0 ? c : (c & (0x3Fu >> n));
    for (size_t k = 1; k <= n; ++k) {
      unsigned char d = static_cast<unsigned char>(s[i + k]);
      if ((d >> 6) != 0x2) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    if (cp < kMin[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += n + 1;
  }
  return true;
}

std::string FailAnswer(const std::string& error) {
  engine::Json j;
  j["ok"] = false;
  j["error"] = error;
  // By default dump throws on invalid UTF-8; replacing the bad bytes lets any message be answered.
  return j.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
}

CommandLine ParseCommandLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Bad bytes never reach the game: the names, placements and paths it keeps are text.
  if (!IsUtf8(line)) throw std::invalid_argument("the line is not valid UTF-8");
  CommandLine c;
  std::vector<std::string> words;
  size_t restFrom = std::string_view::npos;
  for (size_t i = 0; i < line.size();) {
    while (i < line.size() && Space(line[i])) ++i;
    size_t from = i;
    while (i < line.size() && !Space(line[i])) ++i;
    if (i > from) {
      // Marks where the second word starts. The rest is cut from the line itself, so inner spaces
      // survive: "click a  b" has the words "a" and "b" but the rest "a  b".
      if (words.size() == 1) restFrom = from;
      words.emplace_back(line.substr(from, i - from));
    }
  }
  // Only a first word starting with # makes a comment; further on it is an ordinary argument.
  if (words.empty() || words[0][0] == '#') return c;
  c.name = words[0];
  c.words.assign(words.begin() + 1, words.end());
  if (restFrom != std::string_view::npos) {
    std::string_view rest = line.substr(restFrom);
    while (!rest.empty() && Space(rest.back())) rest.remove_suffix(1);
    c.rest = std::string(rest);
  }
  const CommandRule* rule = nullptr;
  for (const auto& s : kCommands)
    if (c.name == s.name) rule = &s;
  // A command this table doesn't know is the driver's to answer (or to call unknown).
  if (!rule) return c;
  if (c.words.size() < rule->min || c.words.size() > rule->max)
    throw std::invalid_argument(std::string("usage: ") + rule->usage);
  // For a numeric command, numbers[i] belongs to words[i]; for the others numbers stays empty.
  if (rule->kind == Arg::Number)
    for (const auto& w : c.words) c.numbers.push_back(Number(w, *rule));
  return c;
}

}  // namespace Tillwright::Driver
