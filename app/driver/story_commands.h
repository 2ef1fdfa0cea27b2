#pragma once
// The story's part of the headless driver: the `state` member "story" and the command
// `story play ID | state`.
#include <string>
#include <vector>

#include "engine/json.h"

namespace Tillwright::Driver {

// {"loaded", "chapters": [{"id", "script", "trigger", "triggered"}], "queued": [ids],
//  "showing": null or {"chapter", "message" (index of the message shown), "messages",
//  "speaker" (null for the narrator or a picture), "text", "scrolling", "closing"}}
engine::Json StoryState();

// `args` are the words after "story". Answers {"ok": true, "frame": N, "story": StoryState()}.
//   play ID   plays chapter ID now (as its trigger would), unless it has been told
//   state     only answers
std::string StoryCommand(const std::vector<std::string>& args);

}  // namespace Tillwright::Driver
