// The comma-separated table reader every table of the content goes through: any text gives
// records, each on the line it starts on, or a CsvError naming a line, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/csv.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    int previous = 0;
    for (const auto& r : engine::Csv::Parse(text, "fuzz.csv")) {
      if (r.line <= previous || r.fields.empty()) std::abort();
      previous = r.line;
    }
  } catch (const engine::CsvError& e) {
    if (e.Line() < 1) std::abort();
  }
  return 0;
}
