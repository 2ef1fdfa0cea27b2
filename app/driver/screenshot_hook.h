#pragma once
// A picture of the running game for the headless `screenshot FILE` command. The desktop
// binary installs it at start (it draws with SDL, which the driver never includes); when it
// is not set, screenshots are not available.
#include <functional>
#include <string>

namespace Tillwright::Driver {

// Draws the current Runtime's scene at its Screen size into a PNG file, through a colour
// blindness filter when one is named ("deuteranopia", "protanopia"); false with a message when
// that fails.
using ScreenshotFunction =
    std::function<bool(const std::string& file, const std::string& filter, std::string* error)>;

ScreenshotFunction& ScreenshotHook();

}  // namespace Tillwright::Driver
