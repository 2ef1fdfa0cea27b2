#pragma once
// The driver's view of the tutorial, the `tutorial` member of the `state` snapshot.
#include <nlohmann/json.hpp>

#include "engine/json.h"

namespace Tillwright::Driver {

// {"tutorialId", "stepId" (null when none), "bubble", "pointer", "pointerTargets" (names),
//  "pointerScreen" ([x, y] per target, reference pixels), "canvasShown", "loaded", "finished"}
engine::Json TutorialState();

}  // namespace Tillwright::Driver
