/*
 * Checks how CSV text becomes records, each with its fields and the line it starts on. Tables of
 * small texts cover quoting, line endings and blank lines, and the malformed ones must throw a
 * CsvError that names file and line. Line numbers are compared throughout, since a quoted field
 * can span lines and so a record's index does not give its line.
 */
#include "engine/csv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Drops the line numbers, so the fields can be compared as one nested list.
Rows Fields(const std::vector<engine::CsvRecord>& records) {
  Rows out;
  for (const auto& r : records) out.push_back(r.fields);
  return out;
}

struct ParseCase {
  const char* name;
  std::string text;
  Rows rows;
  std::vector<int> lines;  // the line each record starts on
};

TEST(Csv, ParsesRecords) {
  const ParseCase cases[] = {
      {"plain", "a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
      {"no final line break", "a,b\nc,d", {{"a", "b"}, {"c", "d"}}, {1, 2}},
      {"quoted comma", "k,\"one, two\"\n", {{"k", "one, two"}}, {1}},
      {"doubled quote", "k,\"say \"\"hi\"\"\"\n", {{"k", "say \"hi\""}}, {1}},
      {"embedded newline keeps later line numbers",
       "k,\"two\nlines\"\nnext,x\n",
       {{"k", "two\nlines"}, {"next", "x"}},
       {1, 3}},
      {"embedded CRLF reads as LF", "k,\"a\r\nb\"\r\n", {{"k", "a\nb"}}, {1}},
      {"CRLF records", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}, {1, 2}},
      {"empty fields", ",\na,,c\n\"\",x\n", {{"", ""}, {"a", "", "c"}, {"", "x"}}, {1, 2, 3}},
      {"trailing comma at end of text", "a,", {{"a", ""}}, {1}},
      {"blank lines are skipped", "a\n\n\r\nb\n", {{"a"}, {"b"}}, {1, 4}},
      {"spaces are kept", " a , b \n", {{" a ", " b "}}, {1}},
      {"a lone carriage return is text", "a\rb,c\r\nd\r", {{"a\rb", "c"}, {"d\r"}}, {1, 2}},
      {"byte-order mark", "\xEF\xBB\xBFkey,text\n", {{"key", "text"}}, {1}},
      {"empty text", "", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto records = engine::Csv::Parse(c.text);
    EXPECT_EQ(Fields(records), c.rows);
    std::vector<int> lines;
    for (const auto& r : records) lines.push_back(r.line);
    // Also fails when the number of records differs.
    EXPECT_EQ(lines, c.lines);
  }
}

// Tables whose rows are numbered by line name a blank line instead of passing over it.
TEST(Csv, KeepsBlankLinesAsOneEmptyFieldWhenAsked) {
  auto records = engine::Csv::Parse("Level,Box\r\n0,Worker_1,\r\n\r\n1,Farmer\r\n\n", "", engine::CsvBlankLines::Keep);
  EXPECT_EQ(Fields(records), (Rows{{"Level", "Box"}, {"0", "Worker_1", ""}, {""}, {"1", "Farmer"}, {""}}));
  std::vector<int> lines;
  for (const auto& r : records) lines.push_back(r.line);
  EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 4, 5}));
  // The break that ends the last record does not start a blank line of its own.
  EXPECT_EQ(Fields(engine::Csv::Parse("a\n", "", engine::CsvBlankLines::Keep)), (Rows{{"a"}}));
}

struct ErrorCase {
  const char* name;
  std::string text;
  int line;
};

TEST(Csv, ReportsTheLineOfAMalformedRecord) {
  const ErrorCase cases[] = {
      {"unterminated quote names the line it opened on", "a,b\nc,\"open\nmore\nstill", 2},
      {"text after a closing quote", "a,b\nc,d\n\"x\"y,z\n", 3},
      {"quote inside an unquoted field", "a,b\nsay \"hi\",x\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      engine::Csv::Parse(c.text, "strings/en/General.csv");
      ADD_FAILURE() << "no error";
    } catch (const engine::CsvError& e) {
      EXPECT_EQ(e.Line(), c.line);
      // A search that may only match at position 0 tests for a prefix: the message must begin with
      // file, line and colon.
      EXPECT_EQ(
          std::string(e.what()).rfind("strings/en/General.csv:" + std::to_string(c.line) + ": ", 0),
          0u)
          << e.what();
    }
  }
}

TEST(Csv, UnreadableFileIsAnError) {
  // A missing file must not read as an empty table, which Parse accepts without an error.
  EXPECT_THROW(engine::Csv::ReadFile(::testing::TempDir() + "/no/such/file.csv"), engine::CsvError);
}

}  // namespace
