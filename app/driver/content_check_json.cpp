// Line numbers for JSON content: the game's JSON reader doesn't keep positions, so the check
// walks the text once more to map every JSON pointer to the line it starts on.
#include <cctype>
#include <cstdint>

#include "app/driver/content_check_internal.h"

namespace Tillwright::Driver::Check {

namespace {

// Maps JSON pointers to line numbers, so that a fault known by its pointer can be shown at its
// line. JsonLines gives the text to a Scanner, which walks it once by recursive descent, with one
// position, one line counter and one ok flag shared by its methods, and writes straight into the
// map. Keys are escaped the same way while scanning and in the pointers that callers build, and a
// lookup matches only because of that.
std::string Escape(std::string_view part) {
  std::string out;
  for (char ch : part) {
    if (ch == '~') out += "~0";
    else if (ch == '/') out += "~1";
    else out += ch;
  }
  return out;
}

void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

class Scanner {
 public:
  Scanner(std::string_view text, std::unordered_map<std::string, int>& out) : s_(text), out_(out) {}

  bool Run() {
    Value("", 0);
    Skip();
    return ok_ && i_ == s_.size();
  }

 private:
  void Skip() {
    while (i_ < s_.size()) {
      char ch = s_[i_];
      if (ch == '\n') {
        ++line_;
        ++i_;
      } else if (ch == ' ' || ch == '\t' || ch == '\r') {
        ++i_;
      } else {
        break;
      }
    }
  }

  bool Expect(char ch) {
    Skip();
    if (i_ >= s_.size() || s_[i_] != ch) return ok_ = false;
    ++i_;
    return true;
  }

  std::string String() {
    std::string r;
    ++i_;  // the opening quote
    while (i_ < s_.size() && s_[i_] != '"') {
      char ch = s_[i_++];
      if (ch != '\\') {
        if (ch == '\n') ++line_;
        r += ch;
        continue;
      }
      if (i_ >= s_.size()) break;
      char e = s_[i_++];
      switch (e) {
        case 'n': r += '\n'; break;
        case 't': r += '\t'; break;
        case 'r': r += '\r'; break;
        case 'b': r += '\b'; break;
        case 'f': r += '\f'; break;
        case 'u': {
          uint32_t cp = 0;
          for (int k = 0; k < 4 && i_ < s_.size(); ++k, ++i_) {
            char h = s_[i_];
            cp = cp * 16 + static_cast<uint32_t>(std::isdigit(static_cast<unsigned char>(h)) ? h - '0'
                                                  : (std::tolower(static_cast<unsigned char>(h)) - 'a' + 10));
          }
          AppendUtf8(r, cp);
          break;
        }
        default: r += e; break;
      }
    }
    // When the closing quote is absent, the step below leaves the index one past the size; the
    // bounds tests in Skip and Value therefore compare with < and >=.
    if (i_ >= s_.size()) ok_ = false;
    ++i_;  // the closing quote
    return r;
  }

  void Value(const std::string& pointer, int depth) {
    Skip();
    out_.emplace(pointer, line_);  // a member keeps the line of its key
    // The depth limit bounds the recursion, so very deep nesting fails here instead of using up
    // the stack.
    if (i_ >= s_.size() || depth > 256) {
      ok_ = false;
      return;
    }
    char ch = s_[i_];
    if (ch == '{') {
      ++i_;
      Skip();
      if (i_ < s_.size() && s_[i_] == '}') {
        ++i_;
        return;
      }
      while (ok_) {
        Skip();
        if (i_ >= s_.size() || s_[i_] != '"') {
          ok_ = false;
          return;
        }
        // Taken before String() runs, because a raw line break inside the key would move line_ on.
        int keyLine = line_;
        std::string child = pointer + "/" + Escape(String());
        // Plain assignment, so of two equal keys in one object the later one's line stays.
        out_[child] = keyLine;
        if (!Expect(':')) return;
        Value(child, depth + 1);
        Skip();
        if (i_ < s_.size() && s_[i_] == ',') {
          ++i_;
          continue;
        }
        Expect('}');
        return;
      }
    } else if (ch == '[') {
      ++i_;
      Skip();
      if (i_ < s_.size() && s_[i_] == ']') {
        ++i_;
        return;
      }
      for (size_t n = 0; ok_; ++n) {
        Value(pointer + "/" + std::to_string(n), depth + 1);
        Skip();
        if (i_ < s_.size() && s_[i_] == ',') {
          ++i_;
          continue;
        }
        Expect(']');
        return;
      }
    } else if (ch == '"') {
      String();
    } else {
      size_t from = i_;
      while (i_ < s_.size() && std::string_view(",]} \t\r\n").find(s_[i_]) == std::string_view::npos) ++i_;
      // An empty run means there is no value: in [1,] the second element meets the bracket at once
      // and fails. Otherwise the spelling of the number or word is not checked.
      if (i_ == from) ok_ = false;
    }
  }

  std::string_view s_;
  std::unordered_map<std::string, int>& out_;
  size_t i_ = 0;
  int line_ = 1;
  bool ok_ = true;
};

}  // namespace

JsonLines::JsonLines(std::string_view text) {
  // With the byte order mark left on, the whole start of the text would pass for a bare word and
  // no member would be mapped.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  Scanner scanner(text, lines_);
  if (!scanner.Run()) {
    // Keep what was read before the problem: better a line for the first members than none.
  }
}

int JsonLines::Line(const std::string& pointer) const {
  auto it = lines_.find(pointer);
  return it == lines_.end() ? 0 : it->second;
}

// The parts "looks" and "a/b" give /looks/a~1b; no parts give the empty pointer, which names the
// root value.
std::string Pointer(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto p : parts) out += "/" + Escape(p);
  return out;
}

std::string PointerAppend(const std::string& pointer, std::string_view part) { return pointer + "/" + Escape(part); }

}  // namespace Tillwright::Driver::Check
