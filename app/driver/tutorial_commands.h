#pragma once
// The driver's view of the tutorial, the `tutorial` member of the `state` snapshot.
#include <nlohmann/json.hpp>

namespace Tillwright::Driver {

// {"tutorialId", "stepId" (null when none), "bubble", "pointer", "pointerTargets" (names),
//  "pointerScreen" ([x, y] per target, reference pixels), "canvasShown", "loaded", "finished"}
nlohmann::ordered_json TutorialState();

}  // namespace Tillwright::Driver
