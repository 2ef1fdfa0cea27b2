#pragma once
// Comma-separated tables (RFC 4180): quoted fields may hold commas, doubled quotes and line
// breaks; records end with CRLF or LF (a lone CR is text). Blank lines are skipped unless the
// table gives them a meaning. A malformed record is reported with the line it starts on, so
// content authors can find it. The game's one reader of tables.
#include <string>
#include <string_view>
#include <vector>

#include "engine/content_error.h"

namespace engine {

class CsvError : public ContentError {
 public:
  // source may be empty (text parsed from memory); line is 1-based, 0 when not about a line.
  CsvError(std::string source, int line, std::string reason);
  const std::string& Source() const { return File(); }
};

// Tables whose rows are numbered by line keep a blank line as a record of one empty field, so
// that it can be named; the line break that ends the text opens no record.
enum class CsvBlankLines { Skip, Keep };

struct CsvRecord {
  int line = 0;  // the line the record starts on
  std::vector<std::string> fields;
};

class Csv {
 public:
  // Throws CsvError naming `source` and the line of the first malformed record.
  static std::vector<CsvRecord> Parse(std::string_view text, const std::string& source = "",
                                      CsvBlankLines blankLines = CsvBlankLines::Skip);
  // Reads and parses a whole file; an unreadable file is a CsvError on line 0.
  static std::vector<CsvRecord> ReadFile(const std::string& path);
};

}  // namespace engine
