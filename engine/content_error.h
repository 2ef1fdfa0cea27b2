#pragma once
// A fault of the content pack and where it is: the file, and a line or a JSON pointer in it.
// Loaders raise it so that whoever reports it (the content check) names the place without
// reading it back out of a message.
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/error.h"

namespace engine {

class ContentError : public Error {
 public:
  // `line` is 1-based, 0 when not known; `pointer` a JSON pointer ("/objects/3/cell") or empty.
  // The message is "file[:line]: reason".
  ContentError(std::string file, int line, std::string pointer, std::string reason);
  // With a message of the loader's own wording.
  ContentError(std::string file, int line, std::string pointer, std::string reason, const std::string& message);
  const std::string& File() const { return file_; }
  int Line() const { return line_; }
  const std::string& Pointer() const { return pointer_; }
  const std::string& Reason() const { return reason_; }

 private:
  std::string file_;
  int line_;
  std::string pointer_;
  std::string reason_;
};

// "/looks/a~1b/parts/0" from its parts, each escaped as JSON pointers are.
std::string JsonPointer(std::initializer_list<std::string_view> parts);
// "objects[3].cell" -> "/objects/3/cell" (names escaped as JSON pointers are).
std::string MemberPathPointer(std::string_view path);
// The 1-based line of byte `offset` of `text`.
int LineAt(std::string_view text, std::size_t offset);
// A JSON syntax error of `file` at byte `offset` (the parser's count), with the parser's message
// stripped of its own position.
ContentError JsonSyntaxError(const std::string& file, std::string_view text, std::size_t offset, std::string what);

}  // namespace engine
