// The save reader: whatever the bytes, reading never crashes, a file it accepts is written
// and read back to the same table, and the labels read off its text are the table's.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/save_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Json = nlohmann::ordered_json;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Json table;
  std::string reason;
  std::vector<std::string_view> labels;
  const bool plain = Tillwright::Save::SaveTextLabels(bytes, labels);
  if (!Tillwright::Save::ParseSaveText(bytes, table, &reason)) return 0;
  if (plain) {
    if (labels.size() != table.size()) std::abort();
    size_t i = 0;
    for (auto it = table.begin(); it != table.end(); ++it, ++i)
      if (labels[i] != it.key()) std::abort();
  }
  std::string text;
  if (!Tillwright::Save::WriteSaveText(table, &text, &reason)) std::abort();  // read, yet not writable
  Json again;
  if (!Tillwright::Save::ParseSaveText(text, again, &reason)) std::abort();  // written, yet not readable
  if (again != table) std::abort();
  return 0;
}
