/*
 * Turns save text into a JSON table and back, refusing what breaks the limits. ParseSaveText
 * checks size, then nesting with a plain scan, then lets Reader build a tree from the parser's
 * events, and last tests the rules that AddRecordRules gathered in a shared list; a rule must be
 * registered before a read for that read to apply it. WriteSaveText measures depth on the table
 * and size on the finished text. SaveTextLabels stands apart and scans for top-level names without
 * building anything.
 */
#include "core/save_text.h"

#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json.h"

namespace Tillwright::Save {

using engine::Json;

namespace {
// Thrown from inside Reader to leave the parser at once. It is no Json exception, so ParseSaveText
// needs a handler of its own for it.
struct Refused {
  std::string reason;
};

struct Rule {
  std::vector<std::string> path;
  MemberKind kind;
  std::string text;  // as written, for messages
};

// Built on the first call, so a registration that runs during static initialization finds the list
// ready whatever the order of the source files.
std::vector<std::pair<std::string, std::vector<Rule>>>& Rules() {
  static std::vector<std::pair<std::string, std::vector<Rule>>> rules;
  return rules;
}

const char* KindName(MemberKind kind) {
  switch (kind) {
    case MemberKind::Object: return "an object";
    case MemberKind::List: return "a list";
    case MemberKind::Items: return "a list with an element";
    case MemberKind::Whole: return "a whole number";
    case MemberKind::Count: return "a whole number of 0 or more";
    case MemberKind::Text: return "a text";
  }
  return "";
}

bool Fits(const Json& v, MemberKind kind) {
  auto whole = [&](long long lo) {
    if (!v.is_number_integer()) return false;
    // The parser holds a number without a minus sign as unsigned. Comparing it as 64-bit unsigned
    // keeps 18446744073709551615 from turning into -1 and passing as Whole. The lower bound can be
    // skipped because both callers pass 0 or less.
    if (v.is_number_unsigned()) return v.get<std::uint64_t>() <= 2147483647u;
    auto n = v.get<std::int64_t>();
    return n >= lo && n <= 2147483647;
  };
  switch (kind) {
    case MemberKind::Object: return v.is_object();
    case MemberKind::List: return v.is_array();
    case MemberKind::Items: return v.is_array() && !v.empty();
    case MemberKind::Whole: return whole(-2147483648LL);
    case MemberKind::Count: return whole(0);
    case MemberKind::Text: return v.is_string();
  }
  return false;
}

// Follows path[i..] below `v`; the first place that breaks the rule, or empty.
std::string Broken(const Json& v, const Rule& rule, size_t i, const std::string& where) {
  if (i == rule.path.size())
    return Fits(v, rule.kind) ? "" : where + " is not " + KindName(rule.kind);
  const std::string& step = rule.path[i];
  if (step == "*") {
    if (!v.is_array()) return where + " is not a list";
    // Stops at the first bad element; an empty list passes. If the third entry of a list lacks its
    // Amount, the result reads like "BankSaveData.BankSaveDatas[2].Amount is missing".
    for (size_t k = 0; k < v.size(); ++k) {
      std::string b = Broken(v[k], rule, i + 1, where + "[" + std::to_string(k) + "]");
      if (!b.empty()) return b;
    }
    return "";
  }
  if (!v.is_object()) return where + " is not an object";
  auto it = v.find(step);
  if (it == v.end()) return where + "." + step + " is missing";
  return Broken(*it, rule, i + 1, where + "." + step);
}

// Builds the table as the text is read and refuses what the game never writes: a member name
// twice in one object (damage, not a choice between two values) and a number too large to read.
// An object finds its members by name as each is added, so a repeat costs nothing more to see.
class Reader {
 public:
  explicit Reader(Json& root) : root_(root) {}
  bool null() { return Put(nullptr); }
  bool boolean(bool v) { return Put(v); }
  bool number_integer(Json::number_integer_t v) { return Put(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return Put(v); }
  bool number_float(Json::number_float_t v, const std::string&) {
    if (!std::isfinite(v)) throw Refused{"holds a number too large to read"};
    return Put(v);
  }
  bool string(std::string& v) { return Put(std::move(v)); }
  bool binary(Json::binary_t& v) { return Put(Json::binary(std::move(v))); }
  bool start_object(std::size_t) {
    open_.push_back(Place(Json::value_t::object));
    return true;
  }
  bool key(std::string& name) {
    Json::object_t& members = open_.back()->get_ref<Json::object_t&>();
    const std::size_t before = members.size();
    // The lookup adds an entry only for a new name, so an unchanged size means a repeat: in
    // {"A":1,"A":2} the second A leaves the size at 1.
    member_ = &members[name];
    if (members.size() == before) throw Refused{"names the member '" + name + "' twice in one object"};
    return true;
  }
  bool end_object() {
    open_.pop_back();
    return true;
  }
  bool start_array(std::size_t) {
    open_.push_back(Place(Json::value_t::array));
    return true;
  }
  bool end_array() {
    open_.pop_back();
    return true;
  }
  template <typename Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& e) {
    // Throwing carries the parser's message to the handler in ParseSaveText; returning false would
    // end the parse with no reason to report.
    throw e;
  }

 private:
  template <typename V>
  bool Put(V&& v) {
    Place(std::forward<V>(v));
    return true;
  }
  template <typename V>
  Json* Place(V&& v) {
    if (open_.empty()) {
      root_ = Json(std::forward<V>(v));
      return &root_;
    }
    if (Json* array = open_.back(); array->is_array()) {
      array->get_ref<Json::array_t&>().emplace_back(std::forward<V>(v));
      return &array->get_ref<Json::array_t&>().back();
    }
    *member_ = Json(std::forward<V>(v));
    return member_;
  }
  Json& root_;
  // Pointers into arrays hold good because only the innermost container gains elements; an outer
  // one cannot reallocate until the inner one is popped.
  std::vector<Json*> open_;  // the objects and arrays being read, innermost last
  Json* member_ = nullptr;    // where the value after the last name goes
};
}  // namespace

// The result is true in every case, so that a static variable can be initialized by the call. A
// second call for a label adds to its rules, since both entries are checked.
bool AddRecordRules(const std::string& label, std::initializer_list<RequiredMember> members) {
  std::vector<Rule> rules;
  for (const auto& m : members) {
    Rule r{{}, m.kind, m.path};
    std::string_view p = m.path;
    // In "LevelSaveData/LevelID" the slash is at 13, so the second step starts at 14 and runs to
    // the end.
    for (size_t from = 0; from <= p.size();) {
      size_t at = p.find('/', from);
      r.path.emplace_back(p.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
      if (at == std::string_view::npos) break;
      from = at + 1;
    }
    rules.push_back(std::move(r));
  }
  Rules().emplace_back(label, std::move(rules));
  return true;
}

std::string BrokenRecordRule(const Json& table) {
  for (const auto& [label, rules] : Rules()) {
    auto record = table.find(label);
    if (record == table.end()) continue;  // an absent record is the owner's defaults
    for (const auto& rule : rules) {
      std::string b = Broken(*record, rule, 0, label);
      if (!b.empty()) return "breaks a rule of its records: " + b;
    }
  }
  return "";
}

int JsonDepth(std::string_view text, int limit) {
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char ch : text) {
    // Brackets inside a text are not nesting: {"a":"[["} has depth 1.
    if (inString) {
      if (escaped) escaped = false;
      else if (ch == '\\') escaped = true;
      else if (ch == '"') inString = false;
      continue;
    }
    if (ch == '"') {
      inString = true;
    } else if (ch == '[' || ch == '{') {
      // With a limit of 16 the seventeenth level returns 17 at once, which is all the caller's
      // comparison needs.
      if (++depth > deepest && (deepest = depth) > limit) return deepest;
    } else if ((ch == ']' || ch == '}') && depth > 0) {
      --depth;
    }
  }
  return deepest;
}

bool ParseSaveText(std::string_view bytes, Json& table, std::string* reason) {
  auto refuse = [&](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  if (bytes.size() > kMaxSaveBytes)
    return refuse("is " + std::to_string(bytes.size()) + " bytes, far larger than any save (at most " +
                  std::to_string(kMaxSaveBytes) + ")");
  // The parser and the writer recurse: a deep file is refused before either sees it.
  if (JsonDepth(bytes, kMaxSaveDepth) > kMaxSaveDepth)
    return refuse("is nested more than " + std::to_string(kMaxSaveDepth) + " levels deep");
  // Built aside, so that `table` keeps its old content on every refusal.
  Json parsed;
  try {
    Reader reader(parsed);
    Json::sax_parse(bytes.begin(), bytes.end(), &reader);
  } catch (const Refused& r) {
    return refuse(r.reason);
  } catch (const engine::Json::exception& e) {
    return refuse(std::string("is not valid JSON: ") + e.what());
  }
  if (!parsed.is_object()) return refuse("is not a JSON object");
  for (auto it = parsed.begin(); it != parsed.end(); ++it)
    if (!it.value().is_object()) return refuse("record '" + it.key() + "' is not a JSON object");
  if (std::string broken = BrokenRecordRule(parsed); !broken.empty()) return refuse(broken);
  table = std::move(parsed);
  return true;
}

// Labels are appended as views into `text`, which must outlive them. A false result may leave some
// already added.
bool SaveTextLabels(std::string_view text, std::vector<std::string_view>& labels) {
  const size_t n = text.size();
  size_t i = 0;
  auto blanks = [&](size_t& k) {
    while (k < n && (text[k] == ' ' || text[k] == '\t' || text[k] == '\n' || text[k] == '\r')) ++k;
  };
  blanks(i);
  if (i == n || text[i] != '{') return false;
  ++i;
  int depth = 1;
  while (i < n) {
    const char ch = text[i];
    if (ch == '"') {
      const size_t from = ++i;
      bool escaped = false;
      while (i < n && text[i] != '"') {
        // Steps over the escaped character too, so an escaped quote does not end the text.
        if (text[i] == '\\') {
          escaped = true;
          ++i;
        }
        ++i;
      }
      if (i >= n) return false;
      const size_t to = i++;
      // In the top object a text followed by a colon is a record's label.
      if (depth == 1) {
        // A text value at this depth has no colon after it and is passed by. In {"A":{"B":1}} A is
        // taken, while B sits at depth 2 and is not.
        size_t k = i;
        blanks(k);
        if (k < n && text[k] == ':') {
          if (escaped) return false;
          labels.push_back(text.substr(from, to - from));
        }
      }
      continue;
    }
    if (ch == '{' || ch == '[') {
      ++depth;
    } else if (ch == '}' || ch == ']') {
      if (--depth == 0) return true;
    }
    ++i;
  }
  return false;
}

bool WriteSaveText(const Json& table, std::string* out, std::string* reason) {
  auto refuse = [&](std::string why) {
    if (reason) *reason = std::move(why);
    return false;
  };
  // Depth first: writing a deep value would recurse as deep.
  std::vector<std::pair<const Json*, int>> stack{{&table, 1}};
  while (!stack.empty()) {
    // The table itself is level 1, as its opening brace is in JsonDepth, so writing and reading
    // hold the same count against kMaxSaveDepth.
    auto [j, depth] = stack.back();
    stack.pop_back();
    if (!j->is_structured()) continue;
    if (depth > kMaxSaveDepth)
      return refuse("the table is nested more than " + std::to_string(kMaxSaveDepth) + " levels deep");
    for (const auto& child : *j)
      if (child.is_structured()) stack.emplace_back(&child, depth + 1);
  }
  // Texts that are not UTF-8 are written with replacement characters rather than not at all.
  std::string text = table.dump(-1, ' ', false, engine::Json::error_handler_t::replace);
  // Measured after the dump, because escapes and replacement characters change the length.
  if (text.size() > kMaxSaveBytes)
    return refuse("the table is " + std::to_string(text.size()) + " bytes, more than a save may hold");
  *out = std::move(text);
  return true;
}

}  // namespace Tillwright::Save
