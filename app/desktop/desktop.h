#pragma once
// The desktop front end: the game in a portrait window, and screenshots drawn off screen.
#include <string>

#include "app/driver/headless_driver.h"

namespace Tillwright::Desktop {

struct DesktopOptions {
  Driver::DriverOptions game;
  int width = 540;   // window (or screenshot) size in pixels
  int height = 960;
  std::string screenshotFile;  // set: draw `frames` frames off screen, write this PNG, quit
  int frames = 60;
  // Set ("deuteranopia", "protanopia"): the screenshot as a player with that colour blindness sees it.
  std::string colourFilter;
  // Set: the session's input is written to this file as headless driver commands (frames of
  // 1/60 s on a virtual clock, so `--headless --script FILE` replays it exactly).
  std::string recordFile;
  // Per drawn frame, a CSV line: frame, game tick, draw and present times in milliseconds.
  std::string frameStatsFile;
};

// Opens the window and plays until it is closed. Returns the exit code.
int RunDesktop(const DesktopOptions& options);
// Plays `frames` frames of 1/60 s on a virtual clock without a window and writes the last one
// as a PNG. Returns the exit code.
int RunScreenshot(const DesktopOptions& options);

// Lets the headless driver's `screenshot FILE` command draw and the content check measure texts;
// RemoveScreenshotHook frees what it made (call it before the process ends).
void InstallScreenshotHook();
void RemoveScreenshotHook();

}  // namespace Tillwright::Desktop
