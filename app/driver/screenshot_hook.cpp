#include "app/driver/screenshot_hook.h"

namespace Tillwright::Driver {

ScreenshotFunction& ScreenshotHook() {
  static ScreenshotFunction hook;
  return hook;
}

}  // namespace Tillwright::Driver
