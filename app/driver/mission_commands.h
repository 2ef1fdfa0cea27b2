#pragma once
// The missions' part of the headless driver: the `state` member "missions" and the command
// `missions open | state`.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json.h"

namespace Tillwright::Driver {

// {"initialized", "board": [{"index", "items": [{"currency", "target", "current", "finished"}],
//  "reward": {"currency", "amount"}, "state", "progress"}], "lastAddedMissionFromArchive",
//  "archiveSize", "pointer", "boardOnFarm"}
engine::Json MissionsState();

// `args` are the words after "missions" (a leading "missions" is skipped too). Answers
// {"ok": true, "frame": N, "missions": MissionsState()} or {"ok": false, "error": ...}.
//   open    opens the missions popup as a tap on the board does (wherever the board is)
//   state   only answers
std::string MissionsCommand(const std::vector<std::string>& args);

}  // namespace Tillwright::Driver
