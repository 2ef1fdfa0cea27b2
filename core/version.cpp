/*
 * Returns the text that the TW_VERSION macro holds at compile time.
 */
#include "core/version.h"

namespace Tillwright::Core {
const char* GameVersion() { return TW_VERSION; }
}  // namespace Tillwright::Core
