/*
 * Each function keeps its hook in a local static, empty until assigned, so every caller shares one
 * object.
 */
#include "app/driver/screenshot_hook.h"
#include "app/driver/text_fit_hook.h"

namespace Tillwright::Driver {

ScreenshotFunction& ScreenshotHook() {
  static ScreenshotFunction hook;
  return hook;
}

TextFitFunction& TextFitHook() {
  static TextFitFunction hook;
  return hook;
}

}  // namespace Tillwright::Driver
