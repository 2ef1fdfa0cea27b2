// The level template reader: any text gives a template or an engine::Error, never a crash, a
// hang or a grid too large to play.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/error.h"
#include "field/level_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    Field::LevelTemplate t = Field::ParseLevelTemplate(text, "level_fuzz.json");
    if (t.Cells.size() > Field::kMaxLevelCells) std::abort();
  } catch (const engine::Error&) {
  }
  return 0;
}
