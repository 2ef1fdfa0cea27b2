#include "engine/csv.h"

#include <fstream>
#include <sstream>

namespace engine {

namespace {
std::string FormatCsvError(const std::string& source, int line, const std::string& reason) {
  std::string where = source.empty() ? std::string("CSV") : source;
  if (line > 0) where += ":" + std::to_string(line);
  return where + ": " + reason;
}
}  // namespace

CsvError::CsvError(std::string source, int line, std::string reason)
    : ContentError(source, line, "", reason, FormatCsvError(source, line, reason)) {}

std::vector<CsvRecord> Csv::Parse(std::string_view text, const std::string& source, CsvBlankLines blankLines) {
  // Tables saved by spreadsheet programs often start with a byte-order mark.
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

  std::vector<CsvRecord> records;
  CsvRecord record;
  std::string field;
  int line = 1;
  size_t i = 0;
  const size_t n = text.size();
  bool recordStarted = false;

  auto endField = [&] {
    record.fields.push_back(std::move(field));
    field.clear();
  };
  auto endRecord = [&] {
    endField();
    records.push_back(std::move(record));
    record = CsvRecord{};
    recordStarted = false;
  };
  auto atLineBreak = [&] { return i < n && (text[i] == '\n' || (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n')); };
  // Consumes a line break at i (CRLF or LF); true if there was one.
  auto takeLineBreak = [&]() -> bool {
    if (!atLineBreak()) return false;
    i += text[i] == '\r' ? 2 : 1;
    ++line;
    return true;
  };

  while (i < n) {
    if (!recordStarted) {
      // A line with nothing on it is not a record, unless the table numbers its rows by line.
      const int blankLine = line;
      if (takeLineBreak()) {
        if (blankLines == CsvBlankLines::Keep) records.push_back(CsvRecord{blankLine, {std::string()}});
        continue;
      }
      recordStarted = true;
      record.line = line;
    }
    // At the start of a field.
    if (text[i] == '"') {
      const int quoteLine = line;
      ++i;
      bool closed = false;
      while (i < n) {
        char c = text[i];
        if (c == '"') {
          if (i + 1 < n && text[i + 1] == '"') {
            field += '"';
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        if (takeLineBreak()) {
          // Line breaks inside quotes belong to the field; keep CRLF as LF so texts match
          // whatever the file's line ending.
          field += '\n';
          continue;
        }
        field += c;
        ++i;
      }
      if (!closed) throw CsvError(source, quoteLine, "unterminated quoted field (a \" is missing)");
      if (i >= n) {
        endRecord();
        break;
      }
      if (text[i] == ',') {
        ++i;
        endField();
        if (i >= n) endRecord();  // a trailing comma ends with one more empty field
        continue;
      }
      if (takeLineBreak()) {
        endRecord();
        continue;
      }
      throw CsvError(source, line,
                     std::string("unexpected character '") + text[i] + "' after a closing quote");
    }
    // An unquoted field runs to the next comma or line break.
    while (i < n && text[i] != ',' && !atLineBreak()) {
      if (text[i] == '"')
        throw CsvError(source, line, "quote inside an unquoted field (quote the whole field)");
      field += text[i];
      ++i;
    }
    if (i >= n) {
      endRecord();
      break;
    }
    if (text[i] == ',') {
      ++i;
      endField();
      if (i >= n) endRecord();
      continue;
    }
    takeLineBreak();
    endRecord();
  }
  return records;
}

std::vector<CsvRecord> Csv::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CsvError(path, 0, "cannot be read");
  std::ostringstream ss;
  ss << in.rdbuf();
  if (in.bad()) throw CsvError(path, 0, "cannot be read");
  return Parse(ss.str(), path);
}

}  // namespace engine
