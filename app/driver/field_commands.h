#pragma once
// The field's part of the headless driver: the `state` member "field" and the commands
// `tap-cell X Y` and `drag-cell FX FY TX TY`, which aim the pointer at cells through the field
// camera (a cell's screen point is its world position projected by that camera).
#include <functional>

#include "engine/json.h"

namespace Tillwright::Driver {

// Runs that many frames of the game.
using FrameRunner = std::function<void(int frames)>;

// {"levelID", "running", "currentBoxID", "goal": {"progress", "target"}, "addons": [{"name",
// "type", "state", "level"}...], "cells": [[x, y]...], "objects": [{"name", "kind", "cell",
// "data", "health", "level", "target"}...]}; "target" is the cell a worker works on (null when
// idle), "reward" the payout of a collectable, "state" a chest's or an addon's state, "box" a
// box's ID.
engine::Json FieldState();

// The open login bonus popup: {"reward": {"currency", "amount"}, "passedTime",
// "maxPassedTime", "nextAdAmount", "nextIncomeAmount", "collected"}; null when none is open.
engine::Json LoginBonusState();

// Press and release on the cell: taps what stands there. Throws std::invalid_argument when
// there is no field or no such cell.
void TapCell(int x, int y, const FrameRunner& runFrames);
// Press on (fx, fy), move to (tx, ty) over 10 frames, release, 2 more frames.
void DragCell(int fx, int fy, int tx, int ty, const FrameRunner& runFrames);

}  // namespace Tillwright::Driver
