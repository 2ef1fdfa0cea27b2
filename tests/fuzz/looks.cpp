// The looks reader (palette and looks files): any text is read or reported, never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/model.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string text(reinterpret_cast<const char*>(data), size);
  engine::LookLibrary looks;
  looks.AddPalette(R"({"colors":{"red":"#ff0000"}})");
  looks.AddLooks(text, "fuzz.json");
  looks.AddPalette(text, "palette.json");
  return 0;
}
