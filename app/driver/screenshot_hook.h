#pragma once
// A picture of the running game for the headless `screenshot FILE` command. The desktop
// binary installs it at start (it draws with SDL, which the driver never includes); when it
// is not set, screenshots are not available.
#include <functional>
#include <string>

namespace Tillwright::Driver {

// Draws the current Runtime's scene at its Screen size into a PNG file; false with a message
// when that fails.
using ScreenshotFunction = std::function<bool(const std::string& file, std::string* error)>;

ScreenshotFunction& ScreenshotHook();

}  // namespace Tillwright::Driver
