#pragma once
// Keyboard play through the headless driver: the command `key NAME...` and the `state` member
// "keyboard".
#include <functional>
#include <string>
#include <vector>

#include "engine/json.h"

#include "engine/keyboard.h"

namespace Tillwright::Driver {

// {"used", "focus": the UI path of the focused button or null, "holding": a worker is held,
//  "world": "Field" / "Farm" / null (the cursor's world), "cursor": the cell [x, y] on the field,
//  the object's name on the farm, or null}
engine::Json KeyboardState();

// Presses the keys one after another, each as the window would, and runs frames until the game
// has acted on it (a tap is done, a camera focus has ended). An unknown name fails before any
// key is pressed. Answers {"ok": true, "frame": N, "keyboard": KeyboardState()}.
std::string KeyCommand(const std::vector<std::string>& names, const std::function<void(int)>& runFrames);

// One key, played until the game has acted on it (the window's recording uses it too, so its
// replay runs the same frames).
void PressKeyAndSettle(engine::Key key, const std::function<void(int)>& runFrames);

}  // namespace Tillwright::Driver
