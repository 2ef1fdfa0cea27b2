/*
 * Builds errors that carry their place in the content pack, along with the helpers that work that
 * place out. Byte offsets become line numbers through LineAt, and member paths or name parts
 * become JSON pointers sharing one escaping routine. JsonSyntaxError joins these up for parser
 * failures.
 */
#include "engine/content_error.h"

#include <algorithm>

namespace engine {

namespace {
std::string Where(const std::string& file, int line) {
  std::string where = file.empty() ? std::string("content") : file;
  if (line > 0) {
    // Appended piece by piece: GCC 12 sees a bogus overflow in `":" + std::to_string(line)`.
    where += ':';
    where += std::to_string(line);
  }
  return where;
}
}  // namespace

// file and reason are copied, not moved, since the message is built from them in the same call and
// arguments have no fixed order of evaluation. pointer plays no part in the message and can be
// moved.
ContentError::ContentError(std::string file, int line, std::string pointer, std::string reason)
    : ContentError(file, line, std::move(pointer), reason, Where(file, line) + ": " + reason) {}

ContentError::ContentError(std::string file, int line, std::string pointer, std::string reason,
                           const std::string& message)
    : Error(message), file_(std::move(file)), line_(line), pointer_(std::move(pointer)), reason_(std::move(reason)) {}

namespace {
void AppendPointerEscaped(std::string& out, std::string_view name) {
  // One pass over the input, so a "~" that was just written is not escaped again: "a/b~" becomes
  // "a~1b~0".
  for (char ch : name) out += ch == '~' ? std::string("~0") : ch == '/' ? std::string("~1") : std::string(1, ch);
}
}  // namespace

std::string JsonPointer(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (auto part : parts) {
    out += '/';
    AppendPointerEscaped(out, part);
  }
  return out;
}

std::string MemberPathPointer(std::string_view path) {
  std::string out;
  std::string name;
  auto flush = [&] {
    // Nothing is pending after a "]", so the dot in "objects[3].cell" adds no empty part.
    if (name.empty()) return;
    out += '/';
    AppendPointerEscaped(out, name);
    name.clear();
  };
  for (size_t i = 0; i < path.size(); ++i) {
    char ch = path[i];
    if (ch == '.') {
      flush();
    } else if (ch == '[') {
      flush();
      size_t close = path.find(']', i);
      // An unclosed bracket ends the walk; the parts found before it are still returned.
      if (close == std::string_view::npos) break;
      out += '/';
      out += path.substr(i + 1, close - i - 1);
      i = close;
    } else {
      name += ch;
    }
  }
  flush();
  return out;
}

int LineAt(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(offset), '\n'));
}

ContentError JsonSyntaxError(const std::string& file, std::string_view text, std::size_t offset, std::string what) {
  // "[json.exception.parse_error.101] parse error at line 36, column 23: syntax error ..."
  if (size_t at = what.find(": "); what.rfind("[json.exception", 0) == 0 && at != std::string::npos)
    what = what.substr(at + 2);
  // The parser counts the byte it stopped at from 1.
  int line = LineAt(text, offset > 0 ? offset - 1 : 0);
  return ContentError(file, line, "", "not valid JSON: " + what);
}

}  // namespace engine
