#pragma once
// The farm's part of the headless driver: the `state` member "farm" and the command
// `tap-object NAME`, which taps the centre of a named scene object as the camera of the world
// on show sees it (farm buildings by their BuildingID, later the mission board and litter).
#include <functional>
#include <string>

#include "engine/json.h"

namespace Tillwright::Driver {

// {"shown", "initialized", "hasBuildingsReady", "focus": [x, y, z], "buildings": [{"id", "type",
// "state", "skin", "model", "produces", "production", "secondsLeft", "product", "pointer",
// "affordable", "skins": [{"skin", "name", "state", "cost"}...]}...], "litter": [{"id", "name",
// "state", "cost", "trigger", "building", "panel"}...] (identifier order), "blockers": [{"id",
// "name", "fog", "state", "cost", "timerBlocked", "countdown", "hiding", "alpha",
// "lockedShown"}...]}; null when there is no farm.
engine::Json FarmState();

// {"goods": {currency: amount} of every good held (money and progress excluded), "open",
// "tiles": {currency: amount shown} of the open bucket popup, else null}.
engine::Json BucketState();

// The screen point of the object's centre: the middle of its collider when it has one, else
// its position. Throws std::invalid_argument when there is no such active object or it lies
// off screen.
void TapObject(const std::string& name, const std::function<void(int frames)>& runFrames);

}  // namespace Tillwright::Driver
