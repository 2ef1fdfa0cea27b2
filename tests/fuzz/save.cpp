// The save reader: whatever the bytes, reading never crashes, and a file it accepts is written
// and read back to the same table.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/save_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using Json = nlohmann::ordered_json;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  Json table;
  std::string reason;
  if (!Tillwright::Save::ParseSaveText(bytes, table, &reason)) return 0;
  std::string text;
  if (!Tillwright::Save::WriteSaveText(table, &text, &reason)) std::abort();  // read, yet not writable
  Json again;
  if (!Tillwright::Save::ParseSaveText(text, again, &reason)) std::abort();  // written, yet not readable
  if (again != table) std::abort();
  return 0;
}
