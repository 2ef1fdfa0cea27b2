/*
 * Gives callers the version text without showing them its macro.
 */
#pragma once

namespace Tillwright::Core {
const char* GameVersion();
}
